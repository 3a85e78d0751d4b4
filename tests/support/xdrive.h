// Driving X programs in tests as a person would: find a window or widget,
// click and type through XTest, and run steps while a modal loop waits.
#pragma once

#include <X11/Intrinsic.h>
#include <X11/Xlib.h>

#include <functional>
#include <string>
#include <vector>

#include "support/process.h"

namespace velo_test {

// While it lives, X errors on any display of this process are ignored
// rather than failing the test: for looks at windows of other clients,
// which may go, or be cut off at the screen's edge, at any moment. Threads
// share it; the last to leave puts the handler back. Each end waits for
// the server, so that errors land on the side they belong to. errors():
// how many were ignored since it began, for a test that expects none.
class XErrorTrap {
 public:
  explicit XErrorTrap(Display *display);
  ~XErrorTrap();
  XErrorTrap(const XErrorTrap &) = delete;
  XErrorTrap &operator=(const XErrorTrap &) = delete;
  int errors() const;

 private:
  Display *display_;
  int start_;
};

// Top-level windows (children of the root and their descendants) whose
// WM_NAME is exactly `name`, or whose WM_CLASS instance is `instance`;
// waits up to timeout_ms for a viewable one. 0 when none appears.
Window FindWindowByName(Display *display, const std::string &name, int timeout_ms = kHangMs);
Window FindWindowByClass(Display *display, const std::string &instance, int timeout_ms = kHangMs);
bool WindowViewable(Display *display, Window window);
std::string WindowName(Display *display, Window window);

// The first widget named `name` at or below `root`, pop-up children
// included (XtNameToWidget with "*name"). null when there is none.
Widget FindWidget(Widget root, const std::string &name);

// Where a window, widget or gadget is, as the server has it: root
// coordinates, and a gadget through its parent's window.
struct ScreenRect {
  int x = 0, y = 0, width = 0, height = 0;
};
ScreenRect WindowRect(Display *display, Window window);
ScreenRect WidgetRect(Widget widget);
// The window that frames a top-level window: its ancestor that is a child
// of the root (the window itself when nothing reparented it).
Window FrameOf(Display *display, Window window);

// A window as it covers the screen: its outer corner and size, border
// included.
ScreenRect OuterRect(Display *display, Window window);

// Whether all of `rect` lies on the default screen.
bool OnScreen(Display *display, const ScreenRect &rect);

// Waits up to timeout_ms until a viewable window shows what its client drew
// on it: more than one colour where the screen shows it, and the same
// pixels in two looks in a row (the server paints a background alone; text
// and shadows come from the client). False when it never did.
bool WaitUntilDrawn(Display *display, Window window, int timeout_ms = kHangMs);

// A window below `top` that shows in part, cut off at its parent's edge
// (the content of a scrolled view: a tall prompt), and that parent, as
// the server has them.
struct Overflow {
  Window content = 0, view = 0;
};
std::vector<Overflow> Overflows(Display *display, Window top);

// Pointer and keyboard through XTest. Coordinates are relative to `window`.
void MovePointer(Display *display, Window window, int x, int y);
// Several clicks go to the server at once, so that it stamps them within
// the double-click time however long this process waits between them.
void ClickAt(Display *display, Window window, int x, int y, unsigned button = 1,
             int clicks = 1);
// Presses `button` at (from_x, y), moves along the row to (to_x, y) and
// releases it there: a drag.
void DragWith(Display *display, Window window, int from_x, int to_x, int y, unsigned button);
// Whether this process has taken in every event the server holds for it
// and has no timer due: only then does a gadget, or a row of a list,
// stand where the toolkit will look for it as a click arrives (a pending
// resize or refit moves it, and the click finds nothing there).
bool LaidOut(Widget widget);
// Clicks the centre of a widget or gadget (gadgets through their parent's
// window). False when it is not realised and viewable, or, for a gadget,
// not yet laid out (LaidOut): a step tries again.
bool ClickWidget(Widget widget);
// Sets the keyboard focus on the window, as a window manager would.
void FocusWindow(Display *display, Window window);
// Types printable ASCII text; '\n' presses Return.
void TypeText(Display *display, const std::string &text);
// Presses and releases one key by its keysym name ("Return", "BackSpace"),
// with Shift or Control held when asked. A keysym no key has ("Multi_key",
// "eacute") is first given a key of its own.
void PressKey(Display *display, const std::string &keysym_name, bool shift = false,
              bool control = false);

// Asks the owner of `selection` for it as `target` and waits for the
// answer, until timeout_ms: true once one came, with the text given
// (empty for a refusal) in *text. An owner answers only after the events
// it had before the request. With `owner`, stops waiting once another
// window owns the selection (the one that lost it may drop the request).
bool ConvertSelection(Display *display, Atom selection, const char *target, int timeout_ms,
                      std::string *text, Window owner = None);

// Waits until a window of `window`'s top-level owns `selection` (a field of
// a dialog takes it as keys reach it) and returns that owner; None once
// `window` is gone or at `deadline` (monotonic_ms()).
Window SelectionOwnedWithin(Display *display, Atom selection, Window window, long deadline);

// The text of the PRIMARY selection as its owner converts it to `target`;
// the empty text when there is no owner or no answer in time. With
// `owned_within`, first waits until a window of its top-level owns it: keys just
// sent that make a field select are then handled before the conversion,
// which reaches the field after them, and no earlier owner answers.
std::string PrimarySelection(Display *display, int timeout_ms = kHangMs,
                             const char *target = "STRING", Window owned_within = None);

// Has another client (xclip) own `selection` ("clipboard" or "primary")
// with `bytes`, offered as `target` when one is given; true once it owns
// it. The owner stays until another takes the selection or the server ends.
bool OfferSelection(Display *display, const std::string &selection, const std::string &bytes,
                    const std::string &target = "");

// Steps run from Xt timers, so they run inside any modal loop of the
// process. A step returns false to be tried again 20 ms later (waiting for
// a dialog to appear, say). A step that is still not done after
// timeout_ms, or a wait that goes on timeout_ms after the last step, fails
// the test and ends the process, since the loop that waits would never
// return. Destroy the Steps once the wait has ended.
class Steps {
 public:
  explicit Steps(XtAppContext app, int timeout_ms = kHangMs);
  ~Steps();
  Steps &Then(std::function<bool()> step, const std::string &what = "");
  // Starts the first step after delay_ms.
  void Start(unsigned long delay_ms = 50);
  bool Done() const { return next_ >= steps_.size(); }

 private:
  static void Tick(XtPointer self, XtIntervalId *);
  static void Overdue(XtPointer self, XtIntervalId *);
  void Schedule(unsigned long delay_ms);
  XtAppContext app_;
  int timeout_ms_;
  struct Step {
    std::function<bool()> run;
    std::string what;
  };
  std::vector<Step> steps_;
  size_t next_ = 0;
  long waited_ms_ = 0;
  XtIntervalId timer_ = 0;
};

// Sends WM_PROTOCOLS/WM_DELETE_WINDOW to a top-level window, as a window
// manager does when the user closes it.
void SendDeleteWindow(Display *display, Window window);

// Runs an X program as run_program does, meanwhile waits up to
// window_timeout_ms for its top-level window named window_name and, once it
// has drawn (WaitUntilDrawn), lets look(window) examine it, then focuses it
// and answers it with Return.
// Fails the test when no such window appears. What the program did.
RunResult RunAndAnswer(Display *display, const std::string &path,
                       const std::vector<std::string> &args, const RunOptions &options,
                       const std::string &window_name, int window_timeout_ms,
                       const std::function<void(Window)> &look);

}  // namespace velo_test
