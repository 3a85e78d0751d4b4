// A Coop member for tests: one X client that takes commands on standard input
// and reports results and received messages on standard output, one line each.
//
//   join CLASS | joinso CLASS          -> "join STATUS WINDOW"   (window in hex, 0 when refused)
//   send CLASS VALUE KIND [ARGS]        -> "sent STATUS"         (never starts a member)
//   sendb CLASS VALUE KIND [ARGS]       -> "sent STATUS", then "blocked" once every sent
//                                          message was taken (no event runs in between)
//   bcast VALUE KIND [ARGS]             -> "bcast STATUS"
//   block                               -> "blocked"             (every sent message taken)
//   break                               -> "broke"
//   exit                                   ends at once, still listed (a dead member)
// A received message prints "recv KIND VALUE =ARGS", or "recv KIND VALUE -" without arguments.
#include <unistd.h>

#include <X11/Intrinsic.h>
#include <X11/Shell.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "coop.h"

static XtAppContext g_app;
static Widget g_top;
static std::string g_pending;

static int OnMessage(XClientMessageEvent *event, const char *kind, const char *args) {
  std::printf("recv %s %ld %s%s\n", kind, event->data.l[2], args ? "=" : "-", args ? args : "");
  std::fflush(stdout);
  return 0;
}

static void Reply(const std::string &line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

static void Run(const std::string &line) {
  std::istringstream in(line);
  std::string cmd;
  in >> cmd;
  // Everything after "KIND " is the argument text, spaces included.
  auto split_kind = [&](std::string &kind, bool &has_args, std::string &args) {
    in >> kind;
    has_args = in.peek() == ' ';
    if (has_args) {
      in.get();
      std::getline(in, args);
    }
  };
  if (cmd == "join" || cmd == "joinso") {
    std::string cls;
    in >> cls;
    Widget comm = nullptr;
    CoopStatus st = cmd == "join" ? CoopJoin(g_top, &comm, cls.c_str(), nullptr)
                                  : CoopJoinSendOnly(g_top, &comm, cls.c_str(), nullptr);
    char buf[64];
    std::snprintf(buf, sizeof buf, "join %d %lx", st, st == 0 && comm ? XtWindow(comm) : 0UL);
    Reply(buf);
  } else if (cmd == "send" || cmd == "sendb") {
    std::string cls, kind, args;
    int value = 0;
    bool has_args = false;
    in >> cls >> value;
    split_kind(kind, has_args, args);
    CoopMember member = {None, cls.c_str()};
    CoopStatus st = CoopSendMessage(&member, kind.c_str(), has_args ? args.c_str() : nullptr,
                                    value, nullptr, 0);
    Reply("sent " + std::to_string(st));
    if (cmd == "sendb") {
      CoopBlockTillReceived(g_app);
      Reply("blocked");
    }
  } else if (cmd == "bcast") {
    std::string kind, args;
    int value = 0;
    bool has_args = false;
    in >> value;
    split_kind(kind, has_args, args);
    CoopStatus st = CoopBroadcast(kind.c_str(), has_args ? args.c_str() : nullptr, value);
    Reply("bcast " + std::to_string(st));
  } else if (cmd == "block") {
    CoopBlockTillReceived(g_app);
    Reply("blocked");
  } else if (cmd == "break") {
    CoopBreak();
    Reply("broke");
  } else if (cmd == "exit") {
    _exit(0);
  } else {
    Reply("error unknown command " + cmd);
  }
}

static void OnInput(XtPointer, int *fd, XtInputId *) {
  char buf[4096];
  ssize_t n = read(*fd, buf, sizeof buf);
  if (n <= 0) _exit(0);  // the test went away
  g_pending.append(buf, size_t(n));
  size_t nl;
  while ((nl = g_pending.find('\n')) != std::string::npos) {
    std::string line = g_pending.substr(0, nl);
    g_pending.erase(0, nl + 1);
    Run(line);
  }
}

int main(int argc, char **argv) {
  g_top = XtOpenApplication(&g_app, "CoopMember", nullptr, 0, &argc, argv, nullptr,
                            applicationShellWidgetClass, nullptr, 0);
  static const CoopMessageEntry kinds[] = {
      {"OPEN", OnMessage},          {"HELLO", OnMessage},           {"MSG", OnMessage},
      // What the help viewer and the abort tool are sent.
      {"HELP_REQUEST", OnMessage},  {"HELP_CATALOG", OnMessage},    {"HELP_MAN", OnMessage},
      {"REGISTER_EXEC", OnMessage}, {"UNREGISTER_EXEC", OnMessage}, {"REGISTER_ABORT", OnMessage},
      {"UNREGISTER_ABORT", OnMessage}, {nullptr, nullptr}};
  CoopRegisterMessages(kinds);
  XtAppAddInput(g_app, 0, reinterpret_cast<XtPointer>(XtInputReadMask), OnInput, nullptr);
  Reply("ready");
  XtAppMainLoop(g_app);
  return 0;
}
