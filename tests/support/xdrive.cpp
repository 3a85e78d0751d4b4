// gtest before the X headers, whose None and Bool macros it cannot take.
#include <gtest/gtest.h>

#include "support/xdrive.h"

#include <X11/StringDefs.h>
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace velo_test {
namespace {

// Windows of other clients may vanish while we walk the tree.
std::atomic<int> ignored_errors{0};
// Xlib's default handler ends the process on an error; this one counts it and lets the failed
// request simply report failure.
int IgnoreErrors(Display *, XErrorEvent *) {
  ++ignored_errors;
  return 0;
}

// The error handler is the process's: threads that look at windows of
// their own servers at once share one trap, which the last to leave takes
// down.
std::mutex trap_lock;
int trap_depth = 0;
XErrorHandler trap_old = nullptr;

}  // namespace

// The sync comes first so that errors of requests made before the trap are delivered before start_
// is taken, and do not count as this trap's own. Traps may nest: only the one that finds the depth
// at 0 saves the handler it replaces.
XErrorTrap::XErrorTrap(Display *display) : display_(display) {
  XSync(display_, False);
  start_ = ignored_errors;
  std::lock_guard<std::mutex> hold(trap_lock);
  if (trap_depth++ == 0) trap_old = XSetErrorHandler(IgnoreErrors);
}

// Errors arrive asynchronously, so the sync fetches those still on their way before counting. The
// counter is the process's: errors caught meanwhile for other open traps are in the difference
// too.
int XErrorTrap::errors() const {
  XSync(display_, False);
  return ignored_errors - start_;
}

// Late errors must still meet IgnoreErrors, hence the sync before the old handler can come back.
XErrorTrap::~XErrorTrap() {
  XSync(display_, False);
  std::lock_guard<std::mutex> hold(trap_lock);
  if (--trap_depth == 0) XSetErrorHandler(trap_old);
}

namespace {

// Walks the tree depth first, a window before its children, and returns the first match that is
// viewable, or 0. A match that is not viewable does not end the walk: its children are still
// searched. A window that vanished fails XQueryTree and counts as no match.
template <typename Match>
Window Search(Display *display, Window window, const Match &match) {
  if (match(window) && WindowViewable(display, window)) return window;
  Window root_return, parent_return, *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, window, &root_return, &parent_return, &children, &count)) return 0;
  Window found = 0;
  for (unsigned int i = 0; i < count && found == 0; ++i) found = Search(display, children[i], match);
  if (children != nullptr) XFree(children);
  return found;
}

// Searches afresh from the root at each look, since windows come and go between looks. A timeout
// of 0 still gives one look, and a timeout is the caller's to judge: the answer is then 0.
template <typename Match>
Window Poll(Display *display, int timeout_ms, const Match &match) {
  Window found = 0;
  Wait("a window", timeout_ms).quiet().until([&] {
    XErrorTrap trap(display);  // a window may go while the tree is walked
    return (found = Search(display, DefaultRootWindow(display), match)) != 0;
  });
  return found;
}

// The keycode of `keysym`; one the keyboard lacks (Multi_key, eacute on a
// US layout) is given a spare keycode, as a layout with that key would.
KeyCode KeycodeFor(Display *display, KeySym keysym) {
  KeyCode code = XKeysymToKeycode(display, keysym);
  if (code != 0) return code;
  // The server's map as it is now: this client's copy does not follow the
  // keys given earlier.
  int min = 0, max = 0, per = 0;
  XDisplayKeycodes(display, &min, &max);
  KeySym *map = XGetKeyboardMapping(display, static_cast<KeyCode>(min), max - min + 1, &per);
  if (map == nullptr) return 0;
  // The map holds per keysyms for each keycode, starting at min: with min 8 and per 7, keycode 10
  // starts at index 14. A key given earlier is found here and used again, so that repeated typing
  // does not eat up the spare keycodes.
  for (int k = max; k >= min && code == 0; --k)
    if (map[(k - min) * per] == keysym) code = static_cast<KeyCode>(k);
  // Runs only when the first search found nothing. A keycode is spare when none of its levels has
  // a keysym; with none left, code stays 0 and the caller types nothing.
  for (int k = max; k >= min && code == 0; --k) {
    const KeySym *syms = map + (k - min) * per;
    if (std::all_of(syms, syms + per, [](KeySym s) { return s == NoSymbol; })) {
      KeySym both[2] = {keysym, keysym};  // the same with Shift
      XChangeKeyboardMapping(display, k, 2, both, 1);
      XSync(display, False);
      code = static_cast<KeyCode>(k);
    }
  }
  XFree(map);
  return code;
}

// Presses the modifiers, then the key, and releases in reverse order, so that the key goes down
// and up with them held. For "A" on a US layout level 0 is "a" and level 1 is "A", so Shift is
// added even if the caller did not ask for it.
void FakeKey(Display *display, KeySym keysym, bool shift, bool control) {
  KeyCode code = KeycodeFor(display, keysym);
  if (code == 0) return;
  // Keysyms that sit on the shifted level need Shift.
  if (XkbKeycodeToKeysym(display, code, 0, 0) != keysym &&
      XkbKeycodeToKeysym(display, code, 0, 1) == keysym)
    shift = true;
  KeyCode shift_code = XKeysymToKeycode(display, XK_Shift_L);
  KeyCode control_code = XKeysymToKeycode(display, XK_Control_L);
  if (shift) XTestFakeKeyEvent(display, shift_code, True, CurrentTime);
  if (control) XTestFakeKeyEvent(display, control_code, True, CurrentTime);
  XTestFakeKeyEvent(display, code, True, CurrentTime);
  XTestFakeKeyEvent(display, code, False, CurrentTime);
  if (control) XTestFakeKeyEvent(display, control_code, False, CurrentTime);
  if (shift) XTestFakeKeyEvent(display, shift_code, False, CurrentTime);
  // No reply is awaited here, so without a flush the events could stay in Xlib's buffer.
  XFlush(display);
}

}  // namespace

// IsViewable asks that the ancestors be mapped too, so a mapped child of a hidden dialog does not
// pass. A window already gone gives false.
bool WindowViewable(Display *display, Window window) {
  XErrorTrap trap(display);
  XWindowAttributes attributes;
  return XGetWindowAttributes(display, window, &attributes) &&
         attributes.map_state == IsViewable;
}

// Reads WM_NAME; a window without a name and one that has gone both give an empty string.
std::string WindowName(Display *display, Window window) {
  XErrorTrap trap(display);
  char *name = nullptr;
  std::string result;
  if (XFetchName(display, window, &name) && name != nullptr) {
    result = name;
    XFree(name);
  }
  return result;
}

Window FindWindowByName(Display *display, const std::string &name, int timeout_ms) {
  return Poll(display, timeout_ms,
              [&](Window w) { return WindowName(display, w) == name; });
}

// Compares the instance part of WM_CLASS, not the class part: for a window with the pair "xterm",
// "XTerm" the name to ask for is "xterm".
Window FindWindowByClass(Display *display, const std::string &instance, int timeout_ms) {
  return Poll(display, timeout_ms, [&](Window w) {
    XErrorTrap trap(display);
    XClassHint hint = {nullptr, nullptr};
    if (!XGetClassHint(display, w, &hint)) return false;
    bool match = hint.res_name != nullptr && instance == hint.res_name;
    XFree(hint.res_name);
    XFree(hint.res_class);
    return match;
  });
}

// The leading "*" lets XtNameToWidget match at any depth, but it looks only below root, so root's
// own name is compared first.
Widget FindWidget(Widget root, const std::string &name) {
  if (root == nullptr) return nullptr;
  if (name == XtName(root)) return root;
  return XtNameToWidget(root, ("*" + name).c_str());
}

// x and y are relative to window, while XTest moves in root coordinates: 10, 5 in a window whose
// origin is at 100, 50 becomes 110, 55.
void MovePointer(Display *display, Window window, int x, int y) {
  int root_x = 0, root_y = 0;
  Window child;
  XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &root_x, &root_y,
                        &child);
  XTestFakeMotionEvent(display, DefaultScreen(display), root_x, root_y, CurrentTime);
  XFlush(display);
}

// The last argument of the XTest calls is a delay, and CurrentTime is 0: the clicks follow one
// another at once, so that clicks = 2 can pass for a double click.
void ClickAt(Display *display, Window window, int x, int y, unsigned button, int clicks) {
  MovePointer(display, window, x, y);
  for (int i = 0; i < clicks; ++i) {
    XTestFakeButtonEvent(display, button, True, CurrentTime);
    XTestFakeButtonEvent(display, button, False, CurrentTime);
  }
  XFlush(display);
}

void DragWith(Display *display, Window window, int from_x, int to_x, int y, unsigned button) {
  MovePointer(display, window, from_x, y);
  XTestFakeButtonEvent(display, button, True, CurrentTime);
  // In steps, as a hand moves: a toolkit starts a drag once the pointer
  // has gone a few pixels.
  const int step = to_x > from_x ? 4 : -4;
  // Stops short of to_x, and the move after the loop lands on it exactly: from 10 to 20 the
  // pointer goes to 14, 18, 20; from 20 to 10 it goes to 16, 12, 10.
  for (int x = from_x + step; (step > 0 ? x < to_x : x > to_x); x += step)
    MovePointer(display, window, x, y);
  MovePointer(display, window, to_x, y);
  XTestFakeButtonEvent(display, button, False, CurrentTime);
  XFlush(display);
}

// The origin is the window's inside corner on the root, and the size leaves out the border;
// OuterRect counts the border in. No trap is set here: a caller whose window may vanish must hold
// one, as WaitUntilDrawn does.
ScreenRect WindowRect(Display *display, Window window) {
  ScreenRect rect;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) return rect;
  Window child;
  XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &rect.x, &rect.y,
                        &child);
  rect.width = attributes.width;
  rect.height = attributes.height;
  return rect;
}

// A gadget has no window of its own: its x and y are relative to the window of the ancestor that
// draws it, which XtWindowOfObject finds, and are translated from there. A widget must be
// realized, or there is no window to ask about.
ScreenRect WidgetRect(Widget widget) {
  Display *display = XtDisplayOfObject(widget);
  if (XtIsWidget(widget)) return WindowRect(display, XtWindow(widget));
  ScreenRect rect;
  // Xt writes each value in the resource's own type, so these must be Position and Dimension and
  // are copied into the rectangle's fields afterwards.
  Position x = 0, y = 0;
  Dimension width = 0, height = 0;
  XtVaGetValues(widget, XtNx, &x, XtNy, &y, XtNwidth, &width, XtNheight, &height, nullptr);
  Window child;
  XTranslateCoordinates(display, XtWindowOfObject(widget), DefaultRootWindow(display), x, y,
                        &rect.x, &rect.y, &child);
  rect.width = width;
  rect.height = height;
  return rect;
}

// Climbs from parent to parent up to the child of the root: the window manager's frame if the
// window was reparented, else the window itself. If a query fails on the way, the window reached
// so far is the answer.
Window FrameOf(Display *display, Window window) {
  XErrorTrap trap(display);
  const Window root_window = DefaultRootWindow(display);
  for (;;) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) return window;
    if (children != nullptr) XFree(children);
    if (parent == root_window || parent == 0) return window;
    window = parent;
  }
}

ScreenRect OuterRect(Display *display, Window window) {
  XErrorTrap trap(display);
  ScreenRect rect;
  Window root = 0, child = 0;
  int x = 0, y = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  if (!XGetGeometry(display, window, &root, &x, &y, &width, &height, &border, &depth)) return rect;
  XTranslateCoordinates(display, window, root, 0, 0, &rect.x, &rect.y, &child);
  // The translated origin lies inside the border, so the border comes off once here and is added
  // twice to the size: an inside of 300x200 at 102, 52 with border 2 gives 304x204 at 100, 50.
  rect.x -= static_cast<int>(border);
  rect.y -= static_cast<int>(border);
  rect.width = static_cast<int>(width + 2 * border);
  rect.height = static_cast<int>(height + 2 * border);
  return rect;
}

// A rectangle may touch the edges: on a screen 1024 wide, x 724 with width 300 ends at 1024 and
// passes, x 725 does not. An empty rectangle is never on screen.
bool OnScreen(Display *display, const ScreenRect &rect) {
  int screen = DefaultScreen(display);
  return rect.width > 0 && rect.height > 0 && rect.x >= 0 && rect.y >= 0 &&
         rect.x + rect.width <= DisplayWidth(display, screen) &&
         rect.y + rect.height <= DisplayHeight(display, screen);
}

// Takes a window as drawn when two looks in a row show the same pixels, of more than one colour.
// It thus needs at least two looks, and a window showing just its plain background goes on being
// waited for.
bool WaitUntilDrawn(Display *display, Window window, int timeout_ms) {
  std::vector<unsigned long> last;
  return Wait("a drawn window", timeout_ms).quiet().until([&] {
    std::vector<unsigned long> pixels;
    bool several = false;
    {
      XErrorTrap trap(display);  // the window may go meanwhile
      XWindowAttributes attributes;
      const int screen = DefaultScreen(display);
      if (XGetWindowAttributes(display, window, &attributes) &&
          attributes.map_state == IsViewable) {
        // From the root, as the screen shows it: a window partly off the
        // screen cannot be read whole.
        ScreenRect rect = WindowRect(display, window);
        // Clipped to the screen, as XGetImage fails on an area that reaches beyond it: a window at
        // x -20 with width 300 is read from 0 to 280. A window wholly outside gives no image and
        // so does not count as drawn.
        const int left = std::max(rect.x, 0), top = std::max(rect.y, 0);
        const int right = std::min(rect.x + rect.width, DisplayWidth(display, screen));
        const int bottom = std::min(rect.y + rect.height, DisplayHeight(display, screen));
        XImage *image =
            right > left && bottom > top
                ? XGetImage(display, DefaultRootWindow(display), left, top,
                            unsigned(right - left), unsigned(bottom - top), AllPlanes, ZPixmap)
                : nullptr;
        if (image != nullptr) {
          pixels.reserve(size_t(image->width) * size_t(image->height));
          for (int y = 0; y < image->height; ++y)
            for (int x = 0; x < image->width; ++x) pixels.push_back(XGetPixel(image, x, y));
          XDestroyImage(image);
          several = std::any_of(pixels.begin(), pixels.end(),
                                [&](unsigned long p) { return p != pixels[0]; });
        }
      }
    }
    // Without several, two looks at a missing or hidden window would match as two empty lists.
    if (several && pixels == last) return true;
    last = std::move(pixels);
    return false;
  });
}

// Compares the viewable children of top with top's own size, then does the same below each of
// them. An entry pairs a child with its direct parent, so a window can fit its parent here and
// still have a child reported.
std::vector<Overflow> Overflows(Display *display, Window top) {
  std::vector<Overflow> found;
  XErrorTrap trap(display);
  Window root, parent, *children = nullptr;
  unsigned count = 0;
  XWindowAttributes outer;
  if (!XGetWindowAttributes(display, top, &outer) ||
      !XQueryTree(display, top, &root, &parent, &children, &count))
    return found;
  for (unsigned i = 0; i < count; ++i) {
    XWindowAttributes inner;
    if (!XGetWindowAttributes(display, children[i], &inner) || inner.map_state != IsViewable)
      continue;
    // A window wholly outside its parent shows nothing (a scrolled
    // window keeps a scroll bar it does not need there).
    const int left = inner.x, right = inner.x + inner.width + 2 * inner.border_width;
    const int upper = inner.y, lower = inner.y + inner.height + 2 * inner.border_width;
    // A child's x and y are those of its border's outer corner, so the border counts twice toward
    // the far edge. In a parent 200 wide, a child at 150 with width 40 and border 1 ends at 192
    // and fits; with width 60 it ends at 212 and is reported; one at 200 is wholly outside and is
    // not.
    const bool inside = left >= 0 && upper >= 0 && right <= outer.width && lower <= outer.height;
    const bool outside = right <= 0 || lower <= 0 || left >= outer.width || upper >= outer.height;
    if (!inside && !outside) found.push_back({children[i], top});
    std::vector<Overflow> below = Overflows(display, children[i]);
    found.insert(found.end(), below.begin(), below.end());
  }
  if (children != nullptr) XFree(children);
  return found;
}

// Looks without dispatching: the sync brings in what the server has sent, and any X event or due
// timer still waiting may yet move things. It must therefore be asked again after the
// application's loop has run.
bool LaidOut(Widget widget) {
  XSync(XtDisplayOfObject(widget), False);
  return (XtAppPending(XtWidgetToApplicationContext(widget)) & (XtIMXEvent | XtIMTimer)) == 0;
}

// Clicks the middle of the widget, or answers false without touching the pointer while it cannot
// be clicked yet. That makes it usable as a step of Steps, which tries a false step again.
bool ClickWidget(Widget widget) {
  if (widget == nullptr || !XtIsRealized(widget) || !XtIsManaged(widget)) return false;
  // A widget's own window takes the click wherever it is; a gadget is found
  // in its parent's by where it was last laid out.
  if (!XtIsWidget(widget) && !LaidOut(widget)) return false;
  Display *display = XtDisplayOfObject(widget);
  Window window = XtWindowOfObject(widget);
  if (!WindowViewable(display, window)) return false;
  Position x = 0, y = 0;
  Dimension width = 0, height = 0;
  XtVaGetValues(widget, XtNwidth, &width, XtNheight, &height, nullptr);
  // For a widget x and y stay 0, as its own window is the origin. A gadget's place within the
  // parent's window is added: at 30, 10 with size 80x20 the click goes to 70, 20.
  if (!XtIsWidget(widget)) XtVaGetValues(widget, XtNx, &x, XtNy, &y, nullptr);
  ClickAt(display, window, x + width / 2, y + height / 2);
  return true;
}

void FocusWindow(Display *display, Window window) {
  XErrorTrap trap(display);  // the window may be gone already
  // The server refuses the focus to a window that is not viewable; the trap swallows that error.
  // The trap's closing sync also means the request has been handled when this returns.
  XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
}

// Latin-1 characters have keysyms equal to their codes, so a byte serves as its own keysym; the
// cast through unsigned char keeps bytes above 127 from turning negative. A UTF-8 sequence would
// be typed as several separate characters.
void TypeText(Display *display, const std::string &text) {
  for (char c : text) {
    if (c == '\n') FakeKey(display, XK_Return, false, false);
    else FakeKey(display, static_cast<KeySym>(static_cast<unsigned char>(c)), false, false);
  }
}

// Takes Xlib's names without the XK_ prefix, such as "Return"; an unknown name presses nothing.
void PressKey(Display *display, const std::string &keysym_name, bool shift, bool control) {
  KeySym keysym = XStringToKeysym(keysym_name.c_str());
  if (keysym != NoSymbol) FakeKey(display, keysym, shift, control);
}

// True means that the owner answered, even with a refusal or with data that is not in bytes: text
// is then empty. The owner argument, unless None, ends the wait early once the selection belongs
// to another.
bool ConvertSelection(Display *display, Atom selection, const char *target, int timeout_ms,
                      std::string *text, Window owner) {
  // A new window for each call: an answer that comes late for an earlier request is addressed to
  // that request's window and cannot be taken for this one.
  Window requestor = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  Atom property = XInternAtom(display, "VELO_TEST_SELECTION", False);
  XConvertSelection(display, selection, XInternAtom(display, target, False), property, requestor,
                    CurrentTime);
  XFlush(display);
  text->clear();
  bool answered = false;
  XEvent event;
  Wait("the selection's owner's answer", timeout_ms).every(10).quiet().until([&] {
    // Takes just this window's SelectionNotify and leaves other events in the queue for whoever
    // handles them.
    answered = XCheckTypedWindowEvent(display, requestor, SelectionNotify, &event);
    return answered || (owner != None && XGetSelectionOwner(display, selection) != owner);
  });
  // An owner that cannot convert to the target answers with property None.
  if (answered && event.xselection.property != None) {
    Atom type;
    int format;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    // The length counts 32-bit units, so 1 << 20 reads at most 4 MiB; True deletes the property
    // once it has been read whole.
    if (XGetWindowProperty(display, requestor, property, 0, 1 << 20, True, AnyPropertyType, &type,
                           &format, &count, &after, &data) == Success &&
        data != nullptr && format == 8)
      text->assign(reinterpret_cast<char *>(data), count);
    if (data != nullptr) XFree(data);
  }
  XDestroyWindow(display, requestor);
  return answered;
}

// deadline is a moment on the clock of monotonic_ms, not a duration. The owner may be any window
// of the same top level, so both are compared by their frames; None comes back on a timeout or
// when window has gone.
Window SelectionOwnedWithin(Display *display, Atom selection, Window window, long deadline) {
  XErrorTrap trap(display);  // the window may go meanwhile
  Window found = None;
  bool gone = false;
  // A deadline already past gives 0, which still allows one look.
  const int left = int(std::max(0L, deadline - monotonic_ms()));
  Wait("a selection owned", left).every(10).quiet().until([&] {
    XWindowAttributes at;
    // Returning true only ends the wait: found is still None, so the caller learns at once that
    // nothing can come.
    if (!XGetWindowAttributes(display, window, &at)) return gone = true;
    const Window owner = XGetSelectionOwner(display, selection);
    if (owner != None && FrameOf(display, owner) == FrameOf(display, window)) found = owner;
    return found != None;
  });
  return found;
}

std::string PrimarySelection(Display *display, int timeout_ms, const char *target,
                             Window owned_within) {
  // One deadline covers both waits: of 1000 ms, an owner that appears after 300 leaves 700 for the
  // conversion.
  const long deadline = monotonic_ms() + timeout_ms;
  if (owned_within != None &&
      SelectionOwnedWithin(display, XA_PRIMARY, owned_within, deadline) == None)
    return "";
  std::string text;
  ConvertSelection(display, XA_PRIMARY, target,
                   static_cast<int>(std::max(0L, deadline - monotonic_ms())), &text);
  return text;
}

// Feeds bytes to xclip, which goes to the background to serve them once it has read its input.
// Success is judged by the selection's owner, not by xclip's exit status.
bool OfferSelection(Display *display, const std::string &selection, const std::string &bytes,
                    const std::string &target) {
  Atom atom = XInternAtom(display, selection == "primary" ? "PRIMARY" : "CLIPBOARD", False);
  // Noted before xclip starts, so that an owner already there is not mistaken for the new one.
  Window before = XGetSelectionOwner(display, atom);
  std::vector<std::string> args = {"xclip", "-selection", selection, "-i"};
  if (!target.empty()) args.insert(args.end(), {"-t", target});
  std::vector<char *> argv;
  // argv points into the strings of args, which must not change from here until the spawn; env and
  // envp are bound in the same way.
  for (std::string &arg : args) argv.push_back(&arg[0]);
  argv.push_back(nullptr);
  RunOptions options;
  options.set_env = {std::string("DISPLAY=") + DisplayString(display)};
  std::vector<std::string> env = child_environment(options);
  std::vector<char *> envp;
  for (std::string &entry : env) envp.push_back(&entry[0]);
  envp.push_back(nullptr);
  // xclip stays behind to serve the selection: it must hold no pipe of
  // ours, or a reader of that pipe would wait for it.
  int in[2];
  if (pipe2(in, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The copy made by dup2 does not carry close-on-exec, so xclip keeps the read end as its input,
  // while the original ends close in it.
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  int spawned = posix_spawnp(&pid, "xclip", &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  // write may take only part of the bytes, so the loop goes on from where it stopped.
  for (size_t done = 0; spawned == 0 && done < bytes.size();) {
    ssize_t n = write(in[1], bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  // The end of input tells xclip that the data is complete. It must come before waitpid, or the
  // two would wait for each other.
  close(in[1]);
  if (spawned != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return Wait("xclip owning the selection").every(10).quiet().until([&] {
    Window owner = XGetSelectionOwner(display, atom);
    return owner != None && owner != before;
  });
}

Steps::Steps(XtAppContext app, int timeout_ms) : app_(app), timeout_ms_(timeout_ms) {}

// Tick and Overdue come through timers; one left pending would call Tick with a pointer to a
// destroyed object.
Steps::~Steps() {
  if (timer_ != 0) XtRemoveTimeOut(timer_);
}

Steps &Steps::Then(std::function<bool()> step, const std::string &what) {
  steps_.push_back({std::move(step), what});
  return *this;
}

void Steps::Start(unsigned long delay_ms) { Schedule(delay_ms); }

void Steps::Schedule(unsigned long delay_ms) {
  timer_ = XtAppAddTimeOut(app_, delay_ms, Tick, this);
}

// Runs at most one step, from the application's own event loop, so that the toolkit can handle
// events between steps. A step that returns false is tried again 20 ms later, so it must bear
// being repeated.
void Steps::Tick(XtPointer data, XtIntervalId *) {
  auto *self = static_cast<Steps *>(data);
  // An Xt timer fires once and its id is then spent; 0 keeps the destructor from removing it.
  self->timer_ = 0;
  if (self->Done()) return;
  Step &step = self->steps_[self->next_];
  if (step.run()) {
    ++self->next_;
    self->waited_ms_ = 0;
    if (!self->Done()) self->Schedule(20);
    // The loop that waits must end soon after the last step.
    else self->timer_ = XtAppAddTimeOut(self->app_, static_cast<unsigned long>(self->timeout_ms_),
                                        Overdue, self);
    return;
  }
  // Counts tries at 20 ms each, not the time spent inside the step: with a timeout of 100 the
  // sixth failed try gives up, at 120.
  self->waited_ms_ += 20;
  if (self->waited_ms_ > self->timeout_ms_) {
    std::fprintf(stderr, "test step %zu (%s) never completed\n", self->next_ + 1,
                 step.what.c_str());
    std::fflush(stderr);
    _exit(3);
  }
  self->Schedule(20);
}

// Reached only if the Steps object still lives timeout_ms_ after its last step; destroying it in
// time cancels this timer.
void Steps::Overdue(XtPointer, XtIntervalId *) {
  std::fprintf(stderr, "the wait did not end after the last test step\n");
  std::fflush(stderr);
  _exit(3);
}

// Asks as a window manager's close button does: the program itself decides what to do. With an
// empty event mask the server delivers the message to the client that created the window.
void SendDeleteWindow(Display *display, Window window) {
  XEvent event = {};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  XFlush(display);
}

RunResult RunAndAnswer(Display *display, const std::string &path,
                       const std::vector<std::string> &args, const RunOptions &options,
                       const std::string &window_name, int window_timeout_ms,
                       const std::function<void(Window)> &look) {
  RunResult result;
  // The program runs on a thread of its own, so that this one can find and answer its window
  // meanwhile; result must not be read before the join.
  std::thread program([&] { result = run_program(path, args, options); });
  Window window = FindWindowByName(display, window_name, window_timeout_ms);
  if (window == 0) {
    ADD_FAILURE() << "no window \"" << window_name << "\" from " << path;
  } else {
    EXPECT_TRUE(WaitUntilDrawn(display, window)) << window_name << " from " << path;
    look(window);
    // The keys reach the window after the focus: the server sends the
    // program FocusIn before them.
    FocusWindow(display, window);
    PressKey(display, "Return");
  }
  // Also reached when no window came: nothing was pressed then, and the join waits until
  // run_program returns by itself.
  program.join();
  return result;
}

}  // namespace velo_test
