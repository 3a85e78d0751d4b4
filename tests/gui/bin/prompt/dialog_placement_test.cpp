// querant's dialogs where a window manager frames them (twm, which
// reparents and places them as a desktop does) and where none does: every
// dialog kind, with a short question, a 60-line one and long contents, on
// a small and a common screen, run many times, since the manager answers
// at its own pace. Read from the server once the dialog has come to rest,
// its frame lies whole on the screen and centred, as wide as its contents
// ask, everything in the dialog is laid out inside its window, and a tall
// question shows its last line.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "querant.h"
#include "support/process.h"
#include "support/screenshot.h"
#include "support/skip.h"
#include "support/tempdir.h"
#include "support/window_manager.h"
#include "support/xdrive.h"
#include "support/xvfb.h"

namespace {

// Runs of each dialog under the window manager; a dialog's place was
// wrong in about half the runs before it was settled after the manager
// took it.
constexpr int kRunsUnderWindowManager = 4;
constexpr int kRunsAlone = 1;
// How far from the centre a frame may be: halves round, and a frame's
// sides may differ by a pixel or two.
constexpr int kCentreSlack = 3;

struct Question {
  const char *name;
  std::vector<std::string> args;  // -prefer_gui and an -outfile added
  const char *title;
  bool tall;           // the question scrolls
  bool wide = false;   // its contents ask for at least half the screen's width
};

std::string TallPrompt() {
  std::string prompt;
  for (int i = 1; i <= 60; ++i) prompt += "  /srv/build/output/file-" + std::to_string(i) + ".o\n";
  return prompt + "Delete all 60 files listed above?";
}

std::string LongItems() {
  std::string items;
  for (int i = 1; i <= 200; ++i)
    items += (i > 1 ? "," : "") + ("branch-" + std::to_string(i) + "-" + std::string(90, 'x'));
  return items;
}

std::vector<Question> Questions() {
  const std::string tall = TallPrompt();
  const std::string wide_question =
      "Every file below the build directory will be removed, the caches emptied and the "
      "views of all the streams that still point there dropped: do you want to go on with "
      "the cleaning of the whole tree now?";
  const std::string long_path = "/srv/" + std::string(240, 'd') + "/answer.txt";
  std::vector<Question> questions;
  struct Kind {
    const char *name;
    std::vector<std::string> args;
    const char *title;
  } const kinds[] = {
      {"text", {"text"}, "Tarsel Prompt"},
      {"multi_line", {"text", "-multi_line"}, "Tarsel Prompt"},
      {"password", {"password"}, "Tarsel Prompt"},
      {"file", {"file"}, "Tarsel"},
      {"list", {"list", "-items", "alpha,beta,gamma"}, "Tarsel Prompt"},
      {"list_choices", {"list", "-choices", "-items", "alpha,beta,gamma"}, "Tarsel Prompt"},
      {"proceed", {"proceed"}, "Tarsel"},
      {"yes_no", {"yes_no"}, "Tarsel"},
  };
  for (const Kind &kind : kinds) {
    for (bool is_tall : {false, true}) {
      std::vector<std::string> args = kind.args;
      args.insert(args.end(), {"-prompt", is_tall ? tall : "Go on?"});
      questions.push_back({kind.name, args, kind.title, is_tall});
    }
  }
  const std::string items = LongItems();
  questions.push_back({"list_long_items", {"list", "-prompt", "Branch?", "-items", items},
                       "Tarsel Prompt", false, true});
  questions.push_back({"list_choices_long_items",
                       {"list", "-choices", "-prompt", "Branches?", "-items", items},
                       "Tarsel Prompt", false, true});
  questions.push_back({"list_tall_long_items", {"list", "-prompt", tall, "-items", items},
                       "Tarsel Prompt", true, true});
  questions.push_back({"file_long_default", {"file", "-prompt", "Where?", "-default", long_path},
                       "Tarsel", false, true});
  questions.push_back({"text_long_default",
                       {"text", "-prompt", wide_question, "-default", long_path},
                       "Tarsel Prompt", false});
  questions.push_back({"yes_no_wide", {"yes_no", "-prompt", wide_question}, "Tarsel", false});
  return questions;
}

// What the server shows of a dialog: its frame (the window itself when
// nothing frames it) and its own window.
struct Placed {
  velo_test::ScreenRect frame, client;
  bool operator==(const Placed &other) const {
    auto same = [](const velo_test::ScreenRect &a, const velo_test::ScreenRect &b) {
      return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    };
    return same(frame, other.frame) && same(client, other.client);
  }
};

Placed Where(Display *display, Window client) {
  return {velo_test::OuterRect(display, velo_test::FrameOf(display, client)),
          velo_test::OuterRect(display, client)};
}

// Where the dialog comes to rest: unchanged for a while, or as it is after
// some seconds (a dialog that keeps moving fails on its place anyway).
Placed AtRest(Display *display, Window client) {
  Placed last = Where(display, client);
  const long deadline = velo_test::monotonic_ms() + 5000;
  long still_since = velo_test::monotonic_ms();
  while (velo_test::monotonic_ms() - still_since < 300 && velo_test::monotonic_ms() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Placed now = Where(display, client);
    if (!(now == last)) still_since = velo_test::monotonic_ms();
    last = now;
  }
  return last;
}

std::string Text(const velo_test::ScreenRect &rect) {
  return std::to_string(rect.width) + "x" + std::to_string(rect.height) + "+" +
         std::to_string(rect.x) + "+" + std::to_string(rect.y);
}

// What is wrong with where a dialog came to rest; nothing when it is right.
std::string Misplaced(Display *display, Window client, const Question &question) {
  const int screen_width = DisplayWidth(display, DefaultScreen(display));
  const int screen_height = DisplayHeight(display, DefaultScreen(display));
  const Placed placed = AtRest(display, client);
  const velo_test::ScreenRect &frame = placed.frame;
  std::string wrong;
  if (!velo_test::OnScreen(display, frame)) wrong += " not whole on the screen;";
  if (std::abs(frame.x + frame.width / 2 - screen_width / 2) > kCentreSlack ||
      std::abs(frame.y + frame.height / 2 - screen_height / 2) > kCentreSlack)
    wrong += " not centred;";
  // Laid out inside its window: nothing cut off at an edge but the
  // scrolled question inside its view, which shows the question's end
  // and is as wide as the question.
  std::vector<velo_test::Overflow> overflows = velo_test::Overflows(display, client);
  for (const velo_test::Overflow &overflow : overflows) {
    velo_test::ScreenRect content = velo_test::WindowRect(display, overflow.content);
    velo_test::ScreenRect view = velo_test::WindowRect(display, overflow.view);
    if (!question.tall || overflows.size() > 1 ||
        content.y + content.height > view.y + view.height ||
        content.y + content.height < view.y + view.height / 2 || content.width > view.width ||
        content.x < view.x)
      wrong += " " + Text(content) + " cut off in " + Text(view) + ";";
  }
  if (question.tall && overflows.empty()) wrong += " no scrolled question;";
  // As wide as its contents ask, as without a window manager.
  if (question.wide && placed.client.width < screen_width / 2) wrong += " narrow;";
  if (!wrong.empty())
    wrong = "frame " + Text(frame) + ", window " + Text(placed.client) + ":" + wrong;
  return wrong;
}

struct Setting {
  const char *screen;
  bool window_manager;
};

void PrintTo(const Setting &setting, std::ostream *out) {
  *out << setting.screen << (setting.window_manager ? " under twm" : " alone");
}

class QuerantPlacement : public ::testing::TestWithParam<Setting> {};

TEST_P(QuerantPlacement, EveryDialogWholeAndCentred) {
  const Setting setting = GetParam();
  velo_test::Xvfb x(setting.screen);
  ASSERT_TRUE(x.ok());
  std::unique_ptr<velo_test::WindowManager> manager;
  if (setting.window_manager) {
    manager = std::make_unique<velo_test::WindowManager>();
    if (!manager->ok()) VELO_SKIP(window_manager) << manager->why_not();
  }
  Display *display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  ASSERT_EQ(velo_test::WindowManagerRuns(display), setting.window_manager);
  velo_test::TempDir dir;
  const int runs = setting.window_manager ? kRunsUnderWindowManager : kRunsAlone;
  for (const Question &question : Questions()) {
    const std::string name = std::string(question.name) + (question.tall ? "_tall" : "");
    int wrong_runs = 0;
    std::string first_wrong;
    for (int run = 0; run < runs; ++run) {
      std::vector<std::string> args = question.args;
      if (args[0] != "proceed" && args[0] != "yes_no")
        args.insert(args.end(), {"-outfile", dir.file("answer")});
      args.push_back("-prefer_gui");
      velo_test::RunOptions options;
      options.timeout_ms = 30000;
      velo_test::RunResult result;
      std::atomic<bool> ended(false);
      std::thread querant([&] {
        result = velo_test::run_program(QUERANT_PATH, args, options);
        ended = true;
      });
      Window client = 0;
      while (client == 0 && !ended)
        client = velo_test::FindWindowByName(display, question.title, 500);
      std::string wrong = client != 0 ? Misplaced(display, client, question) : "no dialog";
      if (!wrong.empty() && wrong_runs++ == 0) {
        first_wrong = "run " + std::to_string(run) + ": " + wrong;
        velo_test::Screenshot(display, DefaultRootWindow(display),
                              "placement_" + name + "_" + setting.screen);
      }
      if (client != 0) velo_test::SendDeleteWindow(display, client);
      querant.join();
      EXPECT_EQ(result.status, PROMPT_EXIT_ABORT) << name << ": " << result.err;
    }
    EXPECT_EQ(wrong_runs, 0) << name << " wrong in " << wrong_runs << " of " << runs
                             << " runs; " << first_wrong;
  }
  XCloseDisplay(display);
}

INSTANTIATE_TEST_SUITE_P(, QuerantPlacement,
                         ::testing::Values(Setting{"640x480x24", true},
                                           Setting{"1024x768x24", true},
                                           Setting{"640x480x24", false},
                                           Setting{"1024x768x24", false}),
                         [](const ::testing::TestParamInfo<Setting> &info) {
                           std::string screen = info.param.screen;
                           return screen.substr(0, screen.rfind('x')) +
                                  (info.param.window_manager ? "_twm" : "_alone");
                         });

}  // namespace
