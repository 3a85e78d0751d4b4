// querant's dialogs where a window manager frames them (twm, which
// reparents and places them as a desktop does) and where none does: each
// dialog kind, with a short question, a 60-line one and long contents, on
// a small and a common screen, many times under the window manager, which
// answers at its own pace. Each kind and screen is a test of its own, with
// a server of its own, so that they run side by side. Read from the server
// as soon as it is so (waited for, never a fixed time): the dialog is
// framed (its window reparented, WM_STATE Normal) having been mapped once,
// its frame lies whole on the screen and centred, it is as wide as its
// contents ask, everything in it is laid out inside its window, and a tall
// question shows its last line. The file dialog stays where it is after
// every change of directory (moved only as far as it must to stay whole,
// never smaller, so that keys follow the pointer that entered it), and
// shows names that start alike by their ends.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <sys/select.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "querant.h"
#include "querant_dialog.h"
#include "querant_run.h"
#include "support/process.h"
#include "support/screenshot.h"
#include "support/skip.h"
#include "support/tempdir.h"
#include "support/wait.h"
#include "support/window_manager.h"
#include "support/xdrive.h"
#include "support/xvfb.h"

namespace {

// Runs of each dialog kind under the window manager on each screen (20
// of each kind in all); one list dialog in ten went unframed, and the
// manager's pace varies.
constexpr int kRunsUnderWindowManager = 10;
// How far from the centre a frame may be: halves round, and a frame's
// sides may differ by a pixel or two.
constexpr int kCentreSlack = 3;
// How long a dialog may take to come to its place: only a fault takes
// that long.
constexpr long kPlacedWithinMs = velo_test::kHangMs;

struct PlacedQuestion {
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

// Wider than two thirds of either screen: the list as wide as it may be.
std::string LongItems() {
  std::string items;
  for (int i = 1; i <= 200; ++i)
    items += (i > 1 ? "," : "") + ("branch-" + std::to_string(i) + "-" + std::string(200, 'x'));
  return items;
}

// A kind's questions: short and tall, and those with long contents.
std::vector<PlacedQuestion> QuestionsOf(const std::string &kind) {
  const std::string tall = TallPrompt();
  const std::string wide_question =
      "Every file below the build directory will be removed, the caches emptied and the "
      "views of all the streams that still point there dropped: do you want to go on with "
      "the cleaning of the whole tree now?";
  const std::string long_path = "/srv/" + std::string(240, 'd') + "/answer.txt";
  const std::map<std::string, std::pair<std::vector<std::string>, const char *>> kinds = {
      {"text", {{"text"}, "Tarsel Prompt"}},
      {"multi_line", {{"text", "-multi_line"}, "Tarsel Prompt"}},
      {"password", {{"password"}, "Tarsel Prompt"}},
      {"file", {{"file"}, "Tarsel"}},
      {"list", {{"list", "-items", "alpha,beta,gamma"}, "Tarsel Prompt"}},
      {"list_choices", {{"list", "-choices", "-items", "alpha,beta,gamma"}, "Tarsel Prompt"}},
      {"proceed", {{"proceed"}, "Tarsel"}},
      {"yes_no", {{"yes_no"}, "Tarsel"}},
  };
  const auto &[words, title] = kinds.at(kind);
  std::vector<PlacedQuestion> questions;
  for (bool is_tall : {false, true}) {
    std::vector<std::string> args = words;
    args.insert(args.end(), {"-prompt", is_tall ? tall : "Go on?"});
    questions.push_back({args, title, is_tall});
  }
  const std::string items = LongItems();
  if (kind == "list") {
    questions.push_back({{"list", "-prompt", "Branch?", "-items", items}, title, false, true});
    questions.push_back({{"list", "-prompt", tall, "-items", items}, title, true, true});
  } else if (kind == "list_choices") {
    questions.push_back(
        {{"list", "-choices", "-prompt", "Branches?", "-items", items}, title, false, true});
  } else if (kind == "file") {
    questions.push_back({{"file", "-prompt", "Where?", "-default", long_path}, title, false, true});
  } else if (kind == "text") {
    questions.push_back(
        {{"text", "-prompt", wide_question, "-default", long_path}, title, false, false});
  } else if (kind == "yes_no") {
    questions.push_back({{"yes_no", "-prompt", wide_question}, title, false, false});
  }
  return questions;
}

// What the server tells of the top-level windows from the moment it is
// made: each window's unmaps (a dialog withdrawn, by itself or as the
// toolkit takes it down, and then shown again may go unframed), and a
// wake-up for each change the test waits on.
class Watch {
 public:
  explicit Watch(Display *display) : display_(display) {
    XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
    // What windows of earlier runs told (their numbers come again) is
    // not this run's.
    XSync(display_, True);
  }
  ~Watch() {
    XSelectInput(display_, DefaultRootWindow(display_), NoEventMask);
    XSync(display_, False);
  }
  // Takes what has come, and waits up to ms for more.
  void Wait(int ms) {
    Take();
    fd_set read;
    FD_ZERO(&read);
    FD_SET(ConnectionNumber(display_), &read);
    timeval limit = {0, ms * 1000};
    select(ConnectionNumber(display_) + 1, &read, nullptr, nullptr, &limit);
    Take();
  }
  int Unmaps(Window window) const {
    auto found = unmaps_.find(window);
    return found == unmaps_.end() ? 0 : found->second;
  }

 private:
  void Take() {
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type == CreateNotify && !event.xcreatewindow.override_redirect)
        XSelectInput(display_, event.xcreatewindow.window,
                     StructureNotifyMask | PropertyChangeMask);
      else if (event.type == UnmapNotify)
        ++unmaps_[event.xunmap.window];
    }
  }
  Display *display_;
  std::map<Window, int> unmaps_;
};

long WmState(Display *display, Window window) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char *data = nullptr;
  long state = -1;
  Atom wm_state = XInternAtom(display, "WM_STATE", False);
  if (XGetWindowProperty(display, window, wm_state, 0, 2, False, wm_state, &type, &format, &count,
                         &after, &data) == Success &&
      data != nullptr && format == 32 && count >= 1)
    state = reinterpret_cast<long *>(data)[0];
  if (data != nullptr) XFree(data);
  return state;
}

std::string Text(const velo_test::ScreenRect &rect) {
  return std::to_string(rect.width) + "x" + std::to_string(rect.height) + "+" +
         std::to_string(rect.x) + "+" + std::to_string(rect.y);
}

// What is wrong with where a dialog is now; nothing when it is right:
// centred, or (`was`: where its frame was before a change) where it was
// as far as it lies whole on the screen.
std::string Misplaced(Display *display, Window client, bool framed, bool tall, bool wide,
                      const velo_test::ScreenRect *was = nullptr) {
  const int screen_width = DisplayWidth(display, DefaultScreen(display));
  const int screen_height = DisplayHeight(display, DefaultScreen(display));
  const Window frame_window = velo_test::FrameOf(display, client);
  const velo_test::ScreenRect frame = velo_test::OuterRect(display, frame_window);
  const velo_test::ScreenRect own = velo_test::OuterRect(display, client);
  std::string wrong;
  if (framed && frame_window == client) wrong += " not framed (a child of the root);";
  if (framed && WmState(display, client) != NormalState)
    wrong += " WM_STATE " + std::to_string(WmState(display, client)) + ";";
  if (!velo_test::OnScreen(display, frame)) wrong += " not whole on the screen;";
  if (was != nullptr) {
    const int x = std::max(std::min(was->x, screen_width - frame.width), 0);
    const int y = std::max(std::min(was->y, screen_height - frame.height), 0);
    if (std::abs(frame.x - x) > 1 || std::abs(frame.y - y) > 1)
      wrong += " moved from " + Text(*was) + ";";
    if (frame.width < was->width || frame.height < was->height) wrong += " smaller;";
  } else if (std::abs(frame.x + frame.width / 2 - screen_width / 2) > kCentreSlack ||
             std::abs(frame.y + frame.height / 2 - screen_height / 2) > kCentreSlack) {
    wrong += " not centred;";
  }
  // Laid out inside its window: nothing cut off at an edge but the
  // scrolled question inside its view, which shows the question's end
  // and is as wide as the question.
  std::vector<velo_test::Overflow> overflows = velo_test::Overflows(display, client);
  for (const velo_test::Overflow &overflow : overflows) {
    velo_test::ScreenRect content = velo_test::WindowRect(display, overflow.content);
    velo_test::ScreenRect view = velo_test::WindowRect(display, overflow.view);
    if (!tall || overflows.size() > 1 || content.y + content.height > view.y + view.height ||
        content.y + content.height < view.y + view.height / 2 || content.width > view.width ||
        content.x < view.x)
      wrong += " " + Text(content) + " cut off in " + Text(view) + ";";
  }
  if (tall && overflows.empty()) wrong += " no scrolled question;";
  // As wide as its contents ask, as without a window manager: their
  // share, about two thirds of the screen, and all around them besides.
  if (wide && own.width < screen_width * 2 / 3) wrong += " narrow;";
  if (!wrong.empty()) wrong = "frame " + Text(frame) + ", window " + Text(own) + ":" + wrong;
  return wrong;
}

// Waits until the dialog is right, as the server tells each change;
// what is wrong when it is not within kPlacedWithinMs.
std::string AwaitPlaced(Display *display, Watch &watch, Window client, bool framed, bool tall,
                        bool wide, const velo_test::ScreenRect *was = nullptr) {
  std::string wrong;
  velo_test::Wait("the dialog placed", kPlacedWithinMs)
      .every(50)
      .pausing([&](int ms) { watch.Wait(ms); })
      .quiet()
      .until([&] { return (wrong = Misplaced(display, client, framed, tall, wide, was)).empty(); });
  return wrong;
}

// A private server, with twm on it when asked.
class ServerWith {
 public:
  ServerWith(const std::string &screen, bool window_manager) : x_(screen + "x24") {
    if (!x_.ok()) return;
    if (window_manager) {
      manager_ = std::make_unique<velo_test::WindowManager>();
      if (!manager_->ok()) why_not_ = manager_->why_not();
    }
    display_ = XOpenDisplay(x_.display().c_str());
  }
  ~ServerWith() {
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  bool ok() const { return x_.ok() && display_ != nullptr; }
  const std::string &why_not() const { return why_not_; }  // of a missing window manager
  Display *display() const { return display_; }

 private:
  velo_test::Xvfb x_;
  std::unique_ptr<velo_test::WindowManager> manager_;
  std::string why_not_;
  Display *display_ = nullptr;
};

struct Setting {
  const char *kind;
  const char *screen;
  bool window_manager;
};

void PrintTo(const Setting &setting, std::ostream *out) {
  *out << setting.kind << " on " << setting.screen
       << (setting.window_manager ? " under twm" : " alone");
}

class QuerantPlacement : public ::testing::TestWithParam<Setting> {};

TEST_P(QuerantPlacement, DialogFramedWholeAndCentred) {
  const Setting setting = GetParam();
  ServerWith server(setting.screen, setting.window_manager);
  ASSERT_TRUE(server.ok());
  if (!server.why_not().empty()) VELO_SKIP(window_manager) << server.why_not();
  Display *display = server.display();
  ASSERT_EQ(velo_test::WindowManagerRuns(display), setting.window_manager);
  // The test's looks at windows of other clients, which may go at any
  // time, fail quietly while it runs.
  velo_test::XErrorTrap quiet(display);
  velo_test::TempDir dir;
  const std::vector<PlacedQuestion> questions = QuestionsOf(setting.kind);
  const int runs =
      setting.window_manager ? kRunsUnderWindowManager : static_cast<int>(questions.size());
  for (int run = 0; run < runs; ++run) {
    const PlacedQuestion &question = questions[static_cast<size_t>(run) % questions.size()];
    SCOPED_TRACE("run " + std::to_string(run) + (question.tall ? ", tall" : "") +
                 (question.wide ? ", wide" : ""));
    std::vector<std::string> args = question.args;
    if (args[0] != "proceed" && args[0] != "yes_no")
      args.insert(args.end(), {"-outfile", dir.file("answer")});
    args.push_back("-prefer_gui");
    velo_test::RunOptions options;
    options.set_env = {std::string("DISPLAY=") + DisplayString(display)};
    options.timeout_ms = kPlacedWithinMs + 10000;
    Watch watch(display);
    querant_test::Beside querant(args, options);
    Window client = 0;
    while (client == 0 && !querant.ended())
      client = velo_test::FindWindowByName(display, question.title, 500);
    std::string wrong = "no dialog";
    if (client != 0) {
      wrong = AwaitPlaced(display, watch, client, setting.window_manager, question.tall,
                          question.wide);
      if (watch.Unmaps(client) != 0) wrong += " withdrawn and shown again;";
      if (!wrong.empty())
        velo_test::Screenshot(display, DefaultRootWindow(display),
                              std::string("placement_") + setting.kind + "_" + setting.screen);
      velo_test::SendDeleteWindow(display, client);
    }
    const velo_test::RunResult &result = querant.result();
    EXPECT_EQ(wrong, "");
    EXPECT_EQ(result.status, PROMPT_EXIT_ABORT) << result.err;
  }
}

std::vector<Setting> Settings() {
  std::vector<Setting> settings;
  for (bool window_manager : {true, false})
    for (const char *screen : {"640x480", "1024x768"})
      for (const char *kind : {"text", "multi_line", "password", "file", "list", "list_choices",
                               "proceed", "yes_no"})
        settings.push_back({kind, screen, window_manager});
  return settings;
}

INSTANTIATE_TEST_SUITE_P(, QuerantPlacement, ::testing::ValuesIn(Settings()),
                         [](const ::testing::TestParamInfo<Setting> &info) {
                           return std::string(info.param.kind) + "_" + info.param.screen +
                                  (info.param.window_manager ? "_twm" : "_alone");
                         });

// ---------------------------------------------------------------- the file dialog's changes

// The file dialog under twm on a screen, on a directory, with a watch on
// its windows.
class FileDialogUnderTwm : public ::testing::TestWithParam<const char *> {
 protected:
  void SetUp() override {
    server_ = std::make_unique<ServerWith>(GetParam(), true);
    ASSERT_TRUE(server_->ok());
    if (!server_->why_not().empty()) VELO_SKIP(window_manager) << server_->why_not();
    display_ = server_->display();
    quiet_ = std::make_unique<velo_test::XErrorTrap>(display_);
    watch_ = std::make_unique<Watch>(display_);
  }
  void TearDown() override {
    // A test that stopped early leaves no dialog waiting.
    if (querant_) {
      if (!querant_->ended() && client_ != 0) velo_test::SendDeleteWindow(display_, client_);
      querant_.reset();
    }
  }
  // Asks for a file in `directory`; the dialog's window, or 0.
  Window Open(const std::string &directory) {
    velo_test::RunOptions options;
    // In the product's fonts, which draw names wider than Motif's own.
    options.set_env = {std::string("DISPLAY=") + DisplayString(display_),
                       "SCHEMESEARCHPATH=" + std::string(VELO_SOURCE_DIR) + "/ui/config/%T/%N%S"};
    options.timeout_ms = 120000;
    querant_ = std::make_unique<querant_test::Beside>(
        std::vector<std::string>{"file", "-prompt", "File?", "-directory", directory, "-outfile",
                                 answers_.file("answer"), "-prefer_gui"},
        options);
    while (client_ == 0 && !querant_->ended()) client_ = velo_test::FindWindowByName(display_, "Tarsel", 500);
    return client_;
  }
  // What is wrong with the dialog once it has had its time to come right
  // (`wide`: as wide as long names ask).
  std::string Placed(Window client, const std::string &step, bool wide,
                     const velo_test::ScreenRect *was = nullptr) {
    std::string wrong = AwaitPlaced(display_, *watch_, client, true, false, wide, was);
    if (watch_->Unmaps(client) != 0) wrong += " withdrawn and shown again;";
    if (!wrong.empty()) {
      velo_test::Screenshot(display_, DefaultRootWindow(display_),
                            std::string("file_dialog_") + step + "_" + GetParam());
      wrong = step + ": " + wrong;
    }
    return wrong;
  }
  // The pixels of `window` from pixel row `from` up to `to` (-1: its end).
  std::vector<unsigned long> Pixels(Window window, int from, int to) {
    XWindowAttributes at;
    std::vector<unsigned long> pixels;
    if (!XGetWindowAttributes(display_, window, &at)) return pixels;
    if (to < 0) to = at.height;
    XImage *image = XGetImage(display_, window, 0, from, static_cast<unsigned>(at.width),
                              static_cast<unsigned>(to - from), AllPlanes, ZPixmap);
    if (image == nullptr) return pixels;
    for (int y = 0; y < to - from; ++y)
      for (int x = 0; x < at.width; ++x) pixels.push_back(XGetPixel(image, x, y));
    XDestroyImage(image);
    return pixels;
  }
  // Waits until the pixel rows from `from` up to `to` of `window` differ
  // from `before`; false when they do not within the bound.
  bool Changed(Window window, int from, int to, const std::vector<unsigned long> &before) {
    return velo_test::Wait("the rows redrawn", kPlacedWithinMs).quiet().until([&] {
      return Pixels(window, from, to) != before;
    });
  }
  // Escape, and the abort it answers.
  void Close() {
    querant_test::PressKeys(display_, "Escape");
    const velo_test::RunResult &result = querant_->result();
    EXPECT_EQ(result.status, PROMPT_EXIT_ABORT) << result.err;
  }

  std::unique_ptr<ServerWith> server_;
  Display *display_ = nullptr;
  std::unique_ptr<velo_test::XErrorTrap> quiet_;
  std::unique_ptr<Watch> watch_;
  velo_test::TempDir tree_, answers_;
  std::unique_ptr<querant_test::Beside> querant_;
  Window client_ = 0;
};

// Waits until the list draws otherwise than `before`: the dialog has
// listed anew. False when it has not within the bound.
bool ListedAnew(Display *display, Window list, const std::vector<querant_test::Row> &before) {
  auto same = [&](const std::vector<querant_test::Row> &now) {
    if (now.size() != before.size()) return false;
    for (size_t i = 0; i < now.size(); ++i)
      if (now[i].pixels != before[i].pixels) return false;
    return true;
  };
  return velo_test::Wait("the list drawn anew", kPlacedWithinMs).quiet().until([&] {
    return !same(querant_test::ListRows(display, list));
  });
}

// A walk down a tree of long names, a directory at a time, and back up:
// it opens centred, and after each step the dialog is whole on the
// screen, framed, as wide as its names ask (up to about two thirds of the
// screen) and where it was, as far as it fits there.
TEST_P(FileDialogUnderTwm, StaysWholeAndInPlaceWalkingATreeOfLongNames) {
  constexpr int kDepth = 4;
  std::string path = tree_.path();
  for (int level = 1; level <= kDepth; ++level) {
    path += "/level_" + std::to_string(level) + "_" + std::string(90 + 20 * level, 'd');
    ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
    tree_.write(path.substr(tree_.path().size() + 1) + "/file_at_level_" + std::to_string(level) +
                    "_" + std::string(60, 'f'),
                "");
  }
  const Window client = Open(tree_.path());
  ASSERT_NE(client, 0u);
  std::vector<std::string> wrong;
  velo_test::ScreenRect was;
  auto check = [&](const std::string &step) {
    std::string now = Placed(client, step, true, step == "opened" ? nullptr : &was);
    if (!now.empty()) wrong.push_back(now);
    was = velo_test::OuterRect(display_, velo_test::FrameOf(display_, client));
  };
  check("opened");
  velo_test::FocusWindow(display_, client);
  // Into the one directory below (the last row, after . and ..), then
  // back up (the second row), from the keyboard in the list of
  // directories.
  for (int step = 0; step < 2 * kDepth; ++step) {
    const bool down = step < kDepth;
    std::vector<querant_test::Part> lists = querant_test::FileLists(display_, client);
    ASSERT_EQ(lists.size(), 2u);
    const std::vector<querant_test::Row> before = querant_test::ListRows(display_, lists[1].window);
    velo_test::ClickAt(display_, lists[0].window, 20, 10);
    querant_test::PressKeys(display_, down ? "ctrl+End Return" : "ctrl+Home Down Return");
    ASSERT_TRUE(ListedAnew(display_, lists[1].window, before)) << "step " << step;
    check(std::string(down ? "down " : "up ") + std::to_string(step));
  }
  Close();
  EXPECT_TRUE(wrong.empty()) << ::testing::PrintToString(wrong);
}

// Where the window under the pointer has the focus (twm's way), keys go
// on to the dialog after a change of directory: the pointer that entered
// it is still inside it. The dialog opens wide for a long name, and the
// directory of that name holds only short ones.
TEST_P(FileDialogUnderTwm, KeysStayWithThePointerAfterAChange) {
  const std::string long_name = "wide_" + std::string(120, 'w');
  ASSERT_EQ(mkdir((tree_.path() + "/" + long_name).c_str(), 0755), 0);
  ASSERT_EQ(mkdir((tree_.path() + "/" + long_name + "/s").c_str(), 0755), 0);
  tree_.write(long_name + "/f", "");
  const Window client = Open(tree_.path());
  ASSERT_NE(client, 0u);
  ASSERT_EQ(Placed(client, "opened", true), "");
  std::vector<querant_test::Part> lists = querant_test::FileLists(display_, client);
  ASSERT_EQ(lists.size(), 2u);
  const velo_test::ScreenRect was = velo_test::OuterRect(display_, velo_test::FrameOf(display_, client));
  // Its row double-clicked near the dialog's left edge, the pointer left
  // there; twm gives the dialog the focus as the pointer enters it.
  const std::vector<querant_test::Row> before = querant_test::ListRows(display_, lists[1].window);
  ASSERT_TRUE(querant_test::ClickRow(display_, lists[0], 2, 2));
  ASSERT_TRUE(ListedAnew(display_, lists[1].window, before)) << "not entered";
  EXPECT_EQ(Placed(client, "entered", false, &was), "");
  Window root = 0, child = 0;
  int root_x = 0, root_y = 0, x = 0, y = 0;
  unsigned mask = 0;
  XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &root_x, &root_y, &x, &y,
                &mask);
  EXPECT_EQ(child, velo_test::FrameOf(display_, client)) << "the pointer is outside the dialog";
  querant_test::PressKeys(display_, "Escape");
  velo_test::Wait("querant's end").quiet().until([&] { return querant_->ended(); });
  EXPECT_TRUE(querant_->ended()) << "Escape went elsewhere";
  if (!querant_->ended()) velo_test::SendDeleteWindow(display_, client);
  const velo_test::RunResult &result = querant_->result();
  EXPECT_EQ(result.status, PROMPT_EXIT_ABORT) << result.err;
}

// 5,000 names that start alike for longer than the dialog first showed
// of them: each row the list shows reads otherwise, and the dialog is
// whole, centred and framed.
TEST_P(FileDialogUnderTwm, ShowsManyNamesThatStartAlikeApart) {
  for (int i = 1; i <= 5000; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "file_%04d.c", i);
    tree_.write(name, "");
  }
  const Window client = Open(tree_.path());
  ASSERT_NE(client, 0u);
  EXPECT_EQ(Placed(client, "opened", false), "");
  std::vector<querant_test::Part> lists = querant_test::FileLists(display_, client);
  ASSERT_EQ(lists.size(), 2u);
  // As drawn once the dialog has come to rest: waited for under a bound.
  std::string alike = "no rows";
  velo_test::Wait("the rows drawn apart", kPlacedWithinMs).quiet().until([&] {
    std::vector<querant_test::Row> rows = querant_test::ListRows(display_, lists[1].window);
    alike = rows.size() < 2 ? "fewer than two rows" : "";
    for (size_t a = 0; a < rows.size() && alike.empty(); ++a)
      for (size_t b = a + 1; b < rows.size() && alike.empty(); ++b)
        if (rows[a].pixels == rows[b].pixels)
          alike = "rows " + std::to_string(a) + " and " + std::to_string(b) + " alike";
    return alike.empty();
  });
  if (!alike.empty())
    velo_test::Screenshot(display_, DefaultRootWindow(display_),
                          std::string("file_dialog_names_alike_") + GetParam());
  EXPECT_EQ(alike, "");
  // Whole: the list shows their ends already. Scrolled to the ends of its
  // lines (End), what it shows below the rows the selection moves over
  // stays as it was; the selection moved (Down) tells that the keys have
  // been taken.
  const std::vector<querant_test::Row> rows = querant_test::ListRows(display_, lists[1].window);
  ASSERT_GE(rows.size(), 4u);
  // The keys go where the first row is clicked, once it shows selected.
  velo_test::FocusWindow(display_, client);
  const std::vector<unsigned long> first_before = Pixels(lists[1].window, rows[0].y, rows[1].y);
  ASSERT_TRUE(querant_test::ClickRow(display_, lists[1], 0));
  ASSERT_TRUE(Changed(lists[1].window, rows[0].y, rows[1].y, first_before)) << "no row selected";
  const std::vector<unsigned long> second_before = Pixels(lists[1].window, rows[1].y, rows[2].y);
  const std::vector<unsigned long> below_before = Pixels(lists[1].window, rows[3].y, -1);
  querant_test::PressKeys(display_, "End Down");
  EXPECT_TRUE(Changed(lists[1].window, rows[1].y, rows[2].y, second_before))
      << "the next row not selected";
  EXPECT_TRUE(Pixels(lists[1].window, rows[3].y, -1) == below_before)
      << "the names' ends were cut off";
  Close();
}

INSTANTIATE_TEST_SUITE_P(, FileDialogUnderTwm, ::testing::Values("640x480", "1024x768"),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                           return std::string(info.param);
                         });

}  // namespace
