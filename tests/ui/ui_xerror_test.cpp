// X error printing: the exact text of a failed request, request names by
// opcode (shared and extension codes included), and how the fatal handler
// ends the process for each ZEP_DUMP setting.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/xvfb.h"
#include "ui_util.h"

namespace {

// What uiUtlXPrintError writes to standard error.
std::string Printed(Display *display, XErrorEvent *event) {
  // Text already buffered must leave through the real standard error before the descriptor is
  // switched, or it would end up in the capture.
  std::fflush(stderr);
  FILE *capture = std::tmpfile();
  int saved = dup(2);
  dup2(fileno(capture), 2);
  uiUtlXPrintError(display, event);
  // Pushes out what the printer left in the buffer while descriptor 2 still points at the
  // temporary file.
  std::fflush(stderr);
  dup2(saved, 2);
  close(saved);
  std::string text;
  // Descriptor 2 was a duplicate of this file's and shared its offset, which now stands after the
  // printed text.
  std::rewind(capture);
  // c is an int because EOF must stay distinct from the byte 0xff.
  for (int c; (c = std::fgetc(capture)) != EOF;) text += static_cast<char>(c);
  std::fclose(capture);
  return text;
}

TEST(XError, PrintsTheFailedRequest) {
  velo_test::Xvfb x;
  ASSERT_TRUE(x.ok());
  Display *display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  XErrorEvent event = {};
  event.type = 0;
  event.display = display;
  event.error_code = BadWindow;
  event.request_code = 75;
  event.minor_code = 0;
  event.resourceid = 0x1234;
  event.serial = 42;
  // Taken before printing, so the comparison also requires that the printer sends no request of
  // its own. The resource id is expected in decimal: 0x1234 is 4660.
  std::string next = std::to_string(NextRequest(display));
  EXPECT_EQ(Printed(display, &event),
            "X Error of failed request:  BadWindow (invalid Window parameter)\n"
            "Major opcode of failed request:  75  X_PolyText\n"
            "Minor opcode of failed request:  0\n"
            "Resource id in failed request:  4660\n"
            "Serial number of failed request:  42\n"
            "Next serial number to be used:  " + next + "\n");

  // Neighbouring codes such as 74 and 75 share one name. Codes beyond the table, such as 128, get
  // the text of row 0.
  struct {
    unsigned char code;
    const char *name;
  } names[] = {{1, "X_CreateWindow"}, {74, "X_PolyText"}, {76, "X_ImageText"},
               {77, "X_ImageText"}, {119, "X_GetModifierMapping"}, {120, "X_NoOperation"},
               {128, "Oops, invalid request code!"}, {130, "Oops, invalid request code!"}};
  for (const auto &n : names) {
    event.request_code = n.code;
    std::string text = Printed(display, &event);
    EXPECT_NE(text.find("Major opcode of failed request:  " + std::to_string(n.code) + "  " +
                        n.name + "\n"),
              std::string::npos)
        << text;
  }
  XCloseDisplay(display);
}

TEST(XError, RequestCodeTableHasAllRows) {
  EXPECT_STREQ(UiUtlRequestCodes[0], "Oops, invalid request code!");
  EXPECT_STREQ(UiUtlRequestCodes[2], "X_ChangeWindowAttributes");
  EXPECT_STREQ(UiUtlRequestCodes[75], "X_PolyText");
  // The table has rows 0 to 120. Row 0 holds the fallback text, so the "X_" prefix is required
  // only from row 1.
  for (int i = 0; i < 121; ++i) {
    ASSERT_NE(UiUtlRequestCodes[i], nullptr) << i;
    if (i > 0) {
      EXPECT_EQ(std::string(UiUtlRequestCodes[i]).rfind("X_", 0), 0u) << i;
    }
  }
}

// Runs a child that makes a real BadWindow with the fatal handler installed.
int ChildStatus(const char *zep_dump) {
  pid_t pid = fork();
  if (pid == 0) {
    // An abort is an expected result here and should leave no core file behind.
    rlimit none = {0, 0};
    setrlimit(RLIMIT_CORE, &none);
    if (zep_dump != nullptr) setenv("ZEP_DUMP", zep_dump, 1);
    else unsetenv("ZEP_DUMP");
    int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 2);
    Display *display = XOpenDisplay(nullptr);
    if (display == nullptr) _exit(99);
    XSetErrorHandler(uiUtlXErrorHandler);
    // The id names no existing window. Xlib only queues the request, and XSync waits for the
    // server's answer, so the handler runs inside that call.
    XMapWindow(display, 0x7ffffff);
    XSync(display, False);
    // 98 and 99 differ from the handler's exit code 1, so a missing error or a failed connection
    // cannot pass for it. _exit also skips the exit handlers inherited from the test program.
    _exit(98);  // the handler never returns
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

TEST(XError, HandlerAbortsOrExitsByZepDump) {
  velo_test::Xvfb x;
  ASSERT_TRUE(x.ok());
  // The number decides, not the spelling: "000" aborts like "0", "01" exits like "1", and an empty
  // value counts as zero. An unset variable exits.
  struct {
    const char *value;
    bool aborts;
  } cases[] = {{"0", true}, {"", true}, {"000", true}, {"1", false}, {"01", false},
               {nullptr, false}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.value != nullptr ? c.value : "(unset)");
    int status = ChildStatus(c.value);
    if (c.aborts) {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT) << status;
    } else {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    }
  }
}

}  // namespace
