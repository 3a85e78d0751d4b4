// Request and response files: what the requestor writes, how it waits (under
// a fake sleep, so 300-second waits run at once), which replies it accepts,
// which files it leaves, and a real exchange with a second process.
#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <grp.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fileutl.h"
#include "ireq.h"
#include "ireq_elements.h"
#include "stg.h"
#include "support/child_process.h"
#include "support/imsg_capture.h"
#include "support/process.h"
#include "support/scoped_env.h"
#include "support/second_account.h"
#include "support/skip.h"
#include "support/tempdir.h"
#include "support/wait.h"

namespace {

using ireq_test::parse;

using velo_test::TempDir;

const char k_keepalive[] = "MsgProtocol=PROTOCOL_KEEPALIVE\nMsgVersion=1.0\n";

void replace(std::string &text, const std::string &from, const std::string &to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

class IreqRequest : public testing::Test {
 protected:
  void SetUp() override {
    request = dir.file("req.msg");
    // Whatever a test sets of these, TearDown puts back.
    for (const char *name : {"IREQ_REQUEST_FILENAME", "IREQ_REQUEST_TIMEOUT",
                             "IREQ_REQUEST_TIMEOUT_DELTA", "IREQ_REQUEST_KEEPALIVE",
                             "IMSG_VERBOSITY", "IMSG_TRACE", "TMPDIR"})
      saved_env.push_back(std::make_unique<velo_test::ScopedEnv>(name, std::getenv(name)));
    setenv("IREQ_REQUEST_FILENAME", request.c_str(), 1);
    for (const char *name : {"IREQ_REQUEST_TIMEOUT", "IREQ_REQUEST_TIMEOUT_DELTA",
                             "IREQ_REQUEST_KEEPALIVE", "IMSG_VERBOSITY", "IMSG_TRACE"})
      unsetenv(name);
    ireq_set_sleep_proc(&IreqRequest::fake_sleep, this);
    area = stg_create_area(0);
  }
  void TearDown() override {
    ireq_set_sleep_proc(nullptr, nullptr);
    ireq_requestor_set_callback(nullptr, nullptr);
    stg_delete_area(&area);
    while (!saved_env.empty()) saved_env.pop_back();  // newest first
  }

  static void fake_sleep(void *context, unsigned seconds) {
    auto *self = static_cast<IreqRequest *>(context);
    self->slept += int(seconds);
    if (self->on_sleep) self->on_sleep(self->slept);
  }

  // The request as the remote client sees it now.
  std::map<std::string, std::string> current_request() { return parse(TempDir::read(request)); }

  // A reply text with %SEQ% standing for the request's sequence id.
  std::string reply_text(std::string body) {
    replace(body, "%SEQ%", current_request()["MsgSeqID"]);
    return body;
  }

  // Answers as the client does: the reply goes to the request's connection.
  void respond(const std::string &body) {
    std::string connection = current_request()["MsgConnection"];
    ASSERT_FALSE(connection.empty());
    std::string text = reply_text(body);
    if (text.empty()) {
      FILE *f = std::fopen(connection.c_str(), "w");
      ASSERT_NE(f, nullptr);
      std::fclose(f);
    } else {
      ASSERT_EQ(ireq_response_send(text.c_str(), connection.c_str()), 0);
    }
  }

  // Sends a small text question and waits with the given caller's time-out.
  int send(int timeout, ireq_msg_t **reply = nullptr) {
    ireq_msg_t *m = ireq_msg_create(area, "Querant", "1.0", 10);
    ireq_msg_add_element(m, "kind", "text");
    ireq_msg_t *ignored = nullptr;
    return ireq_request_send("Querant", "1.0", area, m, reply ? reply : &ignored, timeout);
  }

  TempDir dir;
  std::string request;
  stg_area_t area = 0;
  int slept = 0;
  std::function<void(int)> on_sleep;
  velo_test::ImsgCapture capture;
  std::vector<std::unique_ptr<velo_test::ScopedEnv>> saved_env;
};

// The count of the sequence id "<pid>:<count>" of a request.
int SeqCount(const std::string &seq) {
  EXPECT_EQ(seq.rfind(std::to_string(getpid()) + ":", 0), 0u) << seq;
  return std::atoi(seq.substr(seq.find(':') + 1).c_str());
}

TEST_F(IreqRequest, WritesTheRequestWithItsConnectionInTheChannelDirectory) {
  std::map<std::string, std::string> seen;
  std::string raw;
  on_sleep = [&](int) {
    if (raw.empty()) raw = TempDir::read(request);
  };
  EXPECT_EQ(send(1), 1);
  seen = parse(raw);
  std::string connection = seen["MsgConnection"];
  EXPECT_EQ(connection.rfind(dir.path() + "/xwbr_ireq", 0), 0u) << connection;
  EXPECT_EQ(connection.substr(connection.size() - 4), ".msg");
  EXPECT_NE(access(connection.c_str(), F_OK), 0);  // no file of that name
  // The count is the process's: earlier tests in this process sent some.
  std::string seq = seen["MsgSeqID"];
  SeqCount(seq);
  std::string head = "MsgProtocol=Querant\nMsgVersion=1.0\nkind=text\nMsgConnection=" +
                     connection + "\nMsgSeqID=" + seq + "\nTimeOut=1\n";
  EXPECT_EQ(raw, head);
  EXPECT_EQ(access((request + "_temp").c_str(), F_OK), -1);
}

TEST_F(IreqRequest, CountsRequestsIncludingFailedOnes) {
  EXPECT_EQ(send(0), 1);
  int first = SeqCount(current_request()["MsgSeqID"]);
  EXPECT_EQ(ireq_request_send("Querant", "1.0", area, nullptr, nullptr, 1), 1);
  EXPECT_TRUE(capture.contains("No request message provided\n"));
  EXPECT_EQ(send(0), 1);
  EXPECT_EQ(SeqCount(current_request()["MsgSeqID"]), first + 2);
  EXPECT_EQ(send(0), 1);
  EXPECT_EQ(SeqCount(current_request()["MsgSeqID"]), first + 3);
}

TEST_F(IreqRequest, TimeOutSettings) {
  struct Case {
    const char *timeout;
    const char *delta;
    int caller;
    const char *sent;
    int sleeps;
  } cases[] = {
      {"5", nullptr, 300, "5", 5},      {"5", "2", 300, "5,2", 9},
      {"0", nullptr, 7, "7", 7},        {"-3", nullptr, 7, "7", 7},
      {"soon", "0", 7, "7", 7},         {nullptr, "-1", 3, "3", 3},
      {nullptr, "1", 0, "0,1", 2},
  };
  for (const Case &c : cases) {
    c.timeout ? setenv("IREQ_REQUEST_TIMEOUT", c.timeout, 1) : unsetenv("IREQ_REQUEST_TIMEOUT");
    c.delta ? setenv("IREQ_REQUEST_TIMEOUT_DELTA", c.delta, 1)
            : unsetenv("IREQ_REQUEST_TIMEOUT_DELTA");
    slept = 0;
    capture.clear();
    EXPECT_EQ(send(c.caller), 1);
    EXPECT_EQ(current_request()["TimeOut"], c.sent);
    EXPECT_EQ(slept, c.sleeps) << c.sent;
    EXPECT_EQ(capture.text(), "velo: Error: Timed out - no user response received within " +
                                  std::to_string(c.sleeps) + " seconds\n");
  }
}

// Keepalives replace the request after every silent minute; the test removes
// each one it sees so that the next rewrite shows.
TEST_F(IreqRequest, KeepalivesEveryMinuteUntilTheLimit) {
  struct Case {
    const char *setting;
    std::vector<int> seen;
  } cases[] = {
      {nullptr, {61, 121, 181, 241}}, {"1", {61, 121, 181, 241}},
      {"0", {}},                      {"no", {}},
  };
  for (const Case &c : cases) {
    c.setting ? setenv("IREQ_REQUEST_KEEPALIVE", c.setting, 1)
              : unsetenv("IREQ_REQUEST_KEEPALIVE");
    slept = 0;
    std::vector<int> seen;
    on_sleep = [&](int second) {
      if (TempDir::read(request) == k_keepalive) {
        seen.push_back(second);
        unlink(request.c_str());
      }
    };
    capture.clear();
    EXPECT_EQ(send(300), 1);
    EXPECT_EQ(seen, c.seen) << (c.setting ? c.setting : "unset");
    EXPECT_EQ(slept, 300);
    EXPECT_TRUE(capture.contains("within 300 seconds\n"));
    if (c.seen.empty()) {
      EXPECT_EQ(current_request()["kind"], "text");
    } else {
      EXPECT_NE(access(request.c_str(), F_OK), 0);  // none at the limit itself
    }
  }
}

// Replies written by the client at given seconds of the wait.
TEST_F(IreqRequest, RepliesAcceptedAndRefused) {
  const std::string ok = "MsgSeqID=%SEQ%\nMsgType=Message\nMsgVersion=1.0\nResponse=proceed\n";
  struct Case {
    const char *what;
    std::vector<std::pair<int, std::string>> replies;
    int result;
    int sleeps;
    std::string message;  // printed text expected (empty: nothing printed)
    bool file_left;
  } cases[] = {
      {"message", {{1, ok}}, 0, 1, "", false},
      {"keepalive, then message",
       {{1, "MsgSeqID=%SEQ%\nMsgType=KeepAlive\nMsgVersion=1.0\n"}, {3, ok}}, 0, 3, "", false},
      {"other type", {{2, "MsgSeqID=%SEQ%\nMsgType=Bogus\nMsgVersion=1\n"}}, 0, 2, "", false},
      {"wrong sequence id", {{1, "MsgSeqID=1:0\nMsgType=Message\nMsgVersion=1.0\n"}}, 1, 1,
       "Client message had wrong sequence id: Expected %SEQ% received 1:0\n", false},
      {"no MsgType", {{1, "MsgSeqID=%SEQ%\nMsgVersion=1.0\n"}}, 1, 1,
       "Response message is missing required field MsgType\n", false},
      {"no MsgSeqID", {{1, "MsgType=Message\n"}}, 1, 1,
       "Response message is missing required field MsgSeqID\n", false},
      {"error without text", {{1, "MsgSeqID=%SEQ%\nMsgType=Error\nMsgVersion=1\n"}}, 1, 1,
       "Client message reported error: ()\n", false},
      {"error", {{1, "MsgSeqID=%SEQ%\nMsgType=Error\nMsgVersion=1\nErrorMessage=disk full\n"}},
       1, 1, "Client message reported error: disk full\n", false},
      {"empty file, then nothing", {{1, ""}}, 1, 5,
       "Timed out - no user response received within 5 seconds\n", false},
      {"empty file, then message", {{1, ""}, {2, ok}}, 0, 2, "", false},
      {"unparsable", {{1, "MsgSeqID=%SEQ%\nno equals sign\n"}}, 1, 1,
       "Client message was not parsed correctly\n", true},
  };
  setenv("IREQ_REQUEST_TIMEOUT", "5", 1);
  for (const Case &c : cases) {
    slept = 0;
    std::string connection;
    on_sleep = [&](int second) {
      connection = current_request()["MsgConnection"];
      for (const auto &reply : c.replies)
        if (reply.first == second) respond(reply.second);
    };
    capture.clear();
    ireq_msg_t *reply = nullptr;
    EXPECT_EQ(send(300, &reply), c.result) << c.what;
    EXPECT_EQ(slept, c.sleeps) << c.what;
    EXPECT_EQ(reply != nullptr, c.result == 0) << c.what;
    std::string expected = c.message.empty() ? "" : "velo: Error: " + reply_text(c.message);
    EXPECT_TRUE(capture.contains(expected)) << c.what << ": " << capture.text();
    if (c.message.empty()) {
      EXPECT_EQ(capture.text(), "") << c.what;
    }
    EXPECT_EQ(access(connection.c_str(), F_OK) == 0, c.file_left) << c.what;
    unlink(connection.c_str());
  }
}

TEST_F(IreqRequest, MultibyteTextArrivesWhole) {
  const std::string chars = "\xe2\x82\xac\xe2\x82\xac\xf0\x9f\x98\x80\xf0\x9f\x98\x80";
  const std::string text = chars + " two\nlines";
  on_sleep = [&](int) {
    respond("MsgSeqID=%SEQ%\nMsgType=Message\nMsgVersion=1.0\nInputText=" + chars +
            " two\\nlines\n");
  };
  ireq_msg_t *reply = nullptr;
  ASSERT_EQ(send(5, &reply), 0);
  const char *value = nullptr;
  ASSERT_EQ(ireq_msg_get_element(reply, "InputText", &value), 1);
  EXPECT_EQ(std::string(value), text);
}

// Anything but a regular file of our own at the response path is not read:
// a link is removed (its target kept) and the wait goes on.
TEST_F(IreqRequest, ALinkAtTheResponsePathIsNotRead) {
  std::string decoy = dir.write("decoy", "");
  std::string connection;
  on_sleep = [&](int second) {
    if (second != 1) return;
    connection = current_request()["MsgConnection"];
    std::FILE *f = std::fopen(decoy.c_str(), "w");
    std::fputs(reply_text("MsgSeqID=%SEQ%\nMsgType=Message\nMsgVersion=1\n").c_str(), f);
    std::fclose(f);
    ASSERT_EQ(symlink(decoy.c_str(), connection.c_str()), 0);
  };
  EXPECT_EQ(send(3), 1);
  EXPECT_EQ(slept, 3);
  EXPECT_TRUE(capture.contains("within 3 seconds"));
  struct stat st;
  EXPECT_NE(lstat(connection.c_str(), &st), 0);
  EXPECT_EQ(lstat(decoy.c_str(), &st), 0);
}

TEST_F(IreqRequest, AResponseThatCannotBeDeletedFails) {
  std::string connection;
  on_sleep = [&](int) {
    connection = current_request()["MsgConnection"];
    // A directory with an entry: removal takes empty directories only.
    ASSERT_EQ(mkdir(connection.c_str(), 0700), 0);
    std::FILE *f = std::fopen((connection + "/entry").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
  };
  EXPECT_EQ(send(5), 1);
  EXPECT_EQ(slept, 1);
  EXPECT_EQ(capture.text(), "velo: Error: Unable to delete message file " + connection + "\n");
  unlink((connection + "/entry").c_str());
  rmdir(connection.c_str());
}

TEST_F(IreqRequest, RequestFileSettingsThatCannotBeWritten) {
  std::string base = dir.path() + "/";
  std::string longest = base + std::string(255 - base.size(), 'r');  // "_temp" still fits
  std::string too_long = longest + "r";
  struct Case {
    const char *what;
    const char *value;  // null: unset
    std::string message;
  } cases[] = {
      {"unset", nullptr, "Unable to write message file (NULL)\n"},
      {"empty", "", "Unable to write message file \n"},
      {"too long for _temp", too_long.c_str(), "Unable to write message file " + too_long + "\n"},
      {"missing directory", "/nonexistent/dir/req.msg",
       "Unable to allocate a temporary filename for message\n"},
  };
  for (const Case &c : cases) {
    c.value ? setenv("IREQ_REQUEST_FILENAME", c.value, 1) : unsetenv("IREQ_REQUEST_FILENAME");
    capture.clear();
    slept = 0;
    EXPECT_EQ(send(5), 1) << c.what;
    EXPECT_EQ(slept, 0) << c.what;
    EXPECT_EQ(capture.text(), "velo: Error: " + c.message) << c.what;
  }
  setenv("IREQ_REQUEST_FILENAME", longest.c_str(), 1);
  EXPECT_EQ(send(0), 1);
  EXPECT_EQ(parse(TempDir::read(longest))["kind"], "text");
}

// Whatever stands at the old fixed temporary sibling is not the request's:
// a link there is neither written through nor touched.
TEST_F(IreqRequest, APlantedTempLinkIsNotWrittenThrough) {
  std::string victim = dir.write("victim", "precious");
  ASSERT_EQ(symlink(victim.c_str(), (request + "_temp").c_str()), 0);
  EXPECT_EQ(send(0), 1);
  EXPECT_EQ(TempDir::read(victim), "precious");
  EXPECT_EQ(current_request()["kind"], "text");
  struct stat st;
  ASSERT_EQ(lstat(request.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  ASSERT_EQ(lstat((request + "_temp").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
}

struct Delivered {
  std::vector<std::string> texts;
  static void callback(const char *text, void *data) {
    static_cast<Delivered *>(data)->texts.push_back(text);
  }
};

// In-process mode: request and keepalives go to the callback, the reply still
// comes through the response file; traces show at verbosity 4.
TEST_F(IreqRequest, CallbackModeDeliversRequestAndKeepalives) {
  unsetenv("IREQ_REQUEST_FILENAME");
  setenv("TMPDIR", dir.path().c_str(), 1);
  setenv("IMSG_VERBOSITY", "4", 1);
  setenv("IMSG_TRACE", "XWBR:4", 1);
  Delivered delivered;
  ireq_requestor_set_callback(&Delivered::callback, &delivered);
  on_sleep = [&](int second) {
    if (second != 70) return;
    std::map<std::string, std::string> sent = parse(delivered.texts.at(0));
    std::string body = "MsgSeqID=" + sent["MsgSeqID"] + "\nMsgType=Message\nMsgVersion=1\n";
    ASSERT_EQ(ireq_response_send(body.c_str(), sent["MsgConnection"].c_str()), 0);
  };
  ASSERT_EQ(send(300), 0);
  ASSERT_EQ(delivered.texts.size(), 2u);
  EXPECT_EQ(parse(delivered.texts[0])["kind"], "text");
  // Without a channel directory: the process's private directory below TMPDIR.
  std::string connection = parse(delivered.texts[0])["MsgConnection"];
  EXPECT_EQ(connection.rfind(std::string(fileutl_tmpdir()) + "/xwbr_ireq", 0), 0u) << connection;
  EXPECT_EQ(connection.rfind(dir.path() + "/", 0), 0u) << connection;
  EXPECT_EQ(delivered.texts[1], k_keepalive);
  EXPECT_EQ(access(request.c_str(), F_OK), -1);
  EXPECT_EQ(capture.text(),
            "Entering ireq_requestor:ireq_request_send\n"
            "ireq_request_send: In-process message sent\n"
            "ireq_request_send: In-process keepalive message sent\n"
            "Entering ireq_requestor:ireq_response_send\n"
            "Exiting ireq_requestor:ireq_response_send\n"
            "Exiting ireq_requestor:ireq_request_send\n");

  // Level 3 shows the entry and exit, not the in-process lines.
  setenv("IMSG_VERBOSITY", "3", 1);
  capture.clear();
  slept = 0;
  on_sleep = nullptr;
  EXPECT_EQ(send(1), 1);
  EXPECT_EQ(capture.text(),
            "Entering ireq_requestor:ireq_request_send\n"
            "velo: Error: Timed out - no user response received within 1 seconds\n"
            "Exiting ireq_requestor:ireq_request_send\n");
}

// A storage area for one test, emptied however the test ends.
struct Area {
  Area() : id(stg_create_area(0)) {}
  ~Area() { stg_delete_area(&id); }
  stg_area_t id;
};

// The client's reply elements; a null value is copied from the request.
const char *const k_reply[][2] = {
    {"MsgSeqID", nullptr}, {"MsgType", "Message"}, {"MsgVersion", "1.0"}, {"Response", "yes"}};

TEST(IreqFiles, HelpersOnAbsentAndPresentFiles) {
  TempDir dir;
  std::string path = dir.file("f");
  Area scope;
  stg_area_t area = scope.id;
  char *text = reinterpret_cast<char *>(1);
  EXPECT_EQ(ireq_read_file(path.c_str(), area, &text), 0);
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(ireq_file_exists(path.c_str()), 0);
  EXPECT_EQ(ireq_delete_file(path.c_str()), 0);
  EXPECT_EQ(ireq_write_file(path.c_str(), "a=b\n"), 0);
  EXPECT_NE(ireq_file_exists(path.c_str()), 0);
  EXPECT_EQ(ireq_read_file(path.c_str(), 0, &text), 1);
  EXPECT_EQ(ireq_read_file(path.c_str(), area, &text), 0);
  EXPECT_STREQ(text, "a=b\n");
  EXPECT_EQ(ireq_delete_file(path.c_str()), 0);
  EXPECT_EQ(ireq_file_exists(path.c_str()), 0);
  EXPECT_EQ(ireq_response_send("", path.c_str()), 1);
  EXPECT_EQ(ireq_response_send("a=b\n", ""), 1);
  EXPECT_EQ(ireq_response_send(nullptr, path.c_str()), 1);
}

// A request past the file-size limit (ulimit -f 4) fails as any failed
// write does: no SIGXFSZ ends the process, and nothing is left, neither a
// part of the request nor a file beside it.
TEST(IreqFiles, ARequestPastTheSizeLimitFailsAndLeavesNothing) {
  TempDir dir;
  std::string path = dir.file("req.msg");
  for (bool old_request : {false, true}) {
    SCOPED_TRACE(old_request ? "over an old request" : "none there");
    if (old_request) dir.write("req.msg", "old\n");
    velo_test::ChildResult r = velo_test::run_in_child([&path] {
      struct rlimit small = {4096, RLIM_INFINITY};
      if (setrlimit(RLIMIT_FSIZE, &small) != 0) _exit(90);
      std::string question = "MsgProtocol=Querant\nprompt=" + std::string(10000, 'q') + "\n";
      printf("%d", ireq_write_file(path.c_str(), question.c_str()));
    });
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.out, "1");
    std::vector<std::string> names;
    for (const auto &e : std::filesystem::directory_iterator(dir.path()))
      names.push_back(e.path().filename());
    EXPECT_EQ(names, old_request ? std::vector<std::string>{"req.msg"} : std::vector<std::string>{});
    if (old_request) {
      EXPECT_EQ(TempDir::read(path), "old\n");
    }
  }
}

// Another account's file beside a request, or at its name, written by an
// account that is not root (so that no new file can be given that owner):
// at the name the request's new file takes before its rename, in a folder
// anybody may write, it never stops the request, which takes a name of its
// own; at the request's own name, in a team's folder (a colleague's file
// the group may write), the request is written into it in place, its owner
// kept; in a folder anybody may write, such a file may be a plant, and the
// request is refused, the file as it was (by root too, whose new file
// would be handed that account as its owner).
TEST(IreqFiles, ARequestBesideAnotherAccountsFile) {
  velo_test::Account other;
  std::string why;
  if (!velo_test::second_account(&other, &why)) VELO_SKIP(second_account) << why;
  const struct {
    const char *name;
    mode_t folder;
    const char *theirs;  // their file's name
    const char *out;     // the two requests' answers
    std::vector<std::string> names;
    bool root = false;   // written by root
  } cases[] = {
      {"at its new name, a folder anybody may write", 01777, ".req.msg.~new~", "00",
       {".req.msg.~new~", "req.msg"}},
      {"at its name, a team's folder", 02770, "req.msg", "00", {"req.msg"}},
      {"at its name, a folder anybody may write", 01777, "req.msg", "11", {"req.msg"}},
      {"at its name, a folder anybody may write, by root", 01777, "req.msg", "11", {"req.msg"},
       true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    ASSERT_EQ(chown(dir.path().c_str(), 0, other.gid), 0);
    ASSERT_EQ(chmod(dir.path().c_str(), c.folder), 0);
    velo_test::RunResult planted = velo_test::run_as(
        other, "printf theirs > \"$0/$1\" && chmod 0660 \"$0/$1\"", {dir.path(), c.theirs});
    ASSERT_EQ(planted.status, 0) << planted.err;
    const std::string path = dir.file("req.msg");
    velo_test::ChildResult r = velo_test::run_in_child([&path, &other, &c] {
      if (!c.root && (setgroups(0, nullptr) != 0 || setresgid(other.gid, other.gid, other.gid) != 0 ||
                      setresuid(65534, 65534, 65534) != 0))
        _exit(90);
      for (const char *text : {"first=1\n", "second=2\n"}) printf("%d", ireq_write_file(path.c_str(), text));
    });
    EXPECT_EQ(r.out, c.out) << r.err;
    const bool written = c.out[0] == '0';
    EXPECT_EQ(TempDir::read(path), written ? "second=2\n" : "theirs");
    EXPECT_EQ(TempDir::read(dir.file(c.theirs)), written && std::string(c.theirs) == "req.msg" ? "second=2\n" : "theirs");
    struct stat st;
    ASSERT_EQ(stat(dir.file(c.theirs).c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, other.uid);
    std::vector<std::string> names;
    for (const auto &e : std::filesystem::directory_iterator(dir.path()))
      names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, c.names);
  }
}

// The remote client as a second process: it waits for the request file,
// answers through the response path, and the requestor polls in real time.
TEST(IreqExchange, ASecondProcessAnswersTheRequest) {
  TempDir dir;
  std::string request = dir.file("req.msg");
  velo_test::ScopedEnv file("IREQ_REQUEST_FILENAME", request.c_str());
  velo_test::ScopedEnv timeout("IREQ_REQUEST_TIMEOUT", nullptr);
  pid_t client = fork();
  ASSERT_GE(client, 0);
  if (client == 0) {
    std::map<std::string, std::string> got;
    // In the child a timeout shows as its status.
    if (!velo_test::Wait("the request").every(50).quiet().until([&] {
          return (got = parse(TempDir::read(request))).count("MsgSeqID") > 0;
        }))
      _exit(4);
    Area mine;
    ireq_msg_t *answer = ireq_msg_from_string(mine.id, "");
    for (const char *const *e : {k_reply[0], k_reply[1], k_reply[2], k_reply[3]})
      ireq_msg_add_element(answer, e[0], e[1] ? e[1] : got[e[0]].c_str());
    ireq_msg_add_element(answer, "Echo", got["prompt"].c_str());
    char *body = nullptr;
    ireq_msg_to_string(answer, mine.id, &body);
    _exit(ireq_response_send(body, got["MsgConnection"].c_str()) == 0 ? 0 : 3);
  }
  Area scope;
  stg_area_t area = scope.id;
  ireq_msg_t *m = ireq_msg_create(area, "Querant", "1.0", 10);
  ireq_msg_add_element(m, "prompt", "Go on?\nReally?");
  ireq_msg_t *reply = nullptr;
  EXPECT_EQ(ireq_request_send("Querant", "1.0", area, m, &reply, velo_test::kHangMs / 1000), 0);
  int status = 0;
  ASSERT_EQ(waitpid(client, &status, 0), client);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  ASSERT_NE(reply, nullptr);
  const char *value = nullptr;
  EXPECT_EQ(ireq_msg_get_element(reply, "Response", &value), 1);
  EXPECT_STREQ(value, "yes");
  EXPECT_EQ(ireq_msg_get_element(reply, "Echo", &value), 1);
  EXPECT_STREQ(value, "Go on?\nReally?");
  // Only the request file is left in the channel directory.
  std::vector<std::string> left;
  if (DIR *d = opendir(dir.path().c_str())) {
    while (dirent *e = readdir(d))
      if (e->d_name[0] != '.') left.push_back(e->d_name);
    closedir(d);
  }
  EXPECT_EQ(left, std::vector<std::string>{"req.msg"});
}

}  // namespace
