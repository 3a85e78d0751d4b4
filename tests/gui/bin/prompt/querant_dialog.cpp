// gtest before the X headers, whose None and Bool macros it cannot take.
#include <gtest/gtest.h>

#include "querant_dialog.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <sstream>
#include <thread>

#include <X11/extensions/Xge.h>

#include "querant_run.h"

#include "support/wait.h"
#include "support/xdrive.h"
#include "support/xvfb.h"

namespace querant_test {

Dialog AskInDialog(Display *display, const std::vector<std::string> &args,
                   const std::vector<std::string> &env, const std::string &title,
                   const std::function<void(Window)> &act, int timeout_ms) {
  std::vector<std::string> all = args;
  all.push_back("-prefer_gui");
  velo_test::RunOptions options;
  options.set_env = env;
  options.set_env.push_back(std::string("DISPLAY=") + DisplayString(display));
  options.timeout_ms = timeout_ms;
  Dialog dialog;
  // The dialog of a querant that has just ended may still be up for a
  // moment: it must not be taken for this one's.
  velo_test::Wait("the last dialog titled " + title + " to go").until(
      [&] { return velo_test::FindWindowByName(display, title, 0) == 0; });
  Beside querant(all, options);
  Window window = velo_test::FindWindowByName(display, title);
  dialog.shown = window != 0;
  if (dialog.shown) {
    // Keys sent from here on reach the dialog in order, once it takes
    // them; clicks land where the server has it.
    velo_test::FocusWindow(display, window);
    XSync(display, False);
    act(window);
  }
  dialog.result = querant.result();
  return dialog;
}

void PressKeys(Display *display, const std::string &keys) {
  std::istringstream words(keys);
  for (std::string key; words >> key;) {
    bool shift = false, control = false;
    for (;;) {
      if (key.compare(0, 6, "shift+") == 0 && key.size() > 6) {
        shift = true;
        key.erase(0, 6);
      } else if (key.compare(0, 5, "ctrl+") == 0 && key.size() > 5) {
        control = true;
        key.erase(0, 5);
      } else {
        break;
      }
    }
    velo_test::PressKey(display, key, shift, control);
  }
  XSync(display, False);
}

namespace {

// Where each window of a top-level window is, in the tree's order: its
// place in its parent, size and whether it is mapped; the top's place on
// the screen first.
using Layout = std::vector<std::array<long, 5>>;
void ReadLayout(Display *display, Window window, Layout *layout) {
  XWindowAttributes at;
  if (!XGetWindowAttributes(display, window, &at)) return;
  layout->push_back({static_cast<long>(window), at.x, at.y, at.width * 65536L + at.height,
                     at.map_state});
  Window root, parent, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, window, &root, &parent, &children, &count)) return;
  for (unsigned i = 0; i < count; ++i) ReadLayout(display, children[i], layout);
  if (children != nullptr) XFree(children);
}

// True once querant has handled every event sent to it before this call:
// it answers a request for its destination selection (which the dialog's
// text fields hold from the start) only after them, and after the
// timeouts due by then. A field that takes the selection from another
// drops a request still on its way to that one: the request goes again.
// False when the dialog is gone or no answer comes.
bool QuerantAnswered(Display *display, Window dialog, long deadline) {
  const Atom destination = XInternAtom(display, "_MOTIF_DESTINATION", False);
  for (;;) {
    const Window owner = velo_test::SelectionOwnedWithin(display, destination, dialog, deadline);
    if (owner == None) return false;
    const int left = static_cast<int>(deadline - velo_test::monotonic_ms());
    if (left <= 0) return false;
    std::string targets;
    if (velo_test::ConvertSelection(display, destination, "TARGETS", left, &targets, owner))
      return true;
  }
}

}  // namespace

bool Settle(Display *display, Window window) {
  const long deadline = velo_test::monotonic_ms() + velo_test::kHangMs;
  velo_test::XErrorTrap trap(display);  // the dialog may go meanwhile
  Layout last, now;
  for (bool first = true; QuerantAnswered(display, window, deadline); first = false) {
    now.clear();
    const Window top = velo_test::FrameOf(display, window);
    Window child;
    int x = 0, y = 0;
    XTranslateCoordinates(display, top, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    now.push_back({0, x, y, 0, 0});
    ReadLayout(display, top, &now);
    if (!first && now == last) return true;
    last.swap(now);
  }
  return false;
}

std::vector<Part> DialogParts(Display *display, Window dialog) {
  Settle(display, dialog);
  velo_test::XErrorTrap trap(display);  // the dialog may go meanwhile
  std::vector<Part> parts;
  Window root, parent, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, dialog, &root, &parent, &children, &count)) return parts;
  Window form = count == 1 ? children[0] : 0;
  if (children != nullptr) XFree(children);
  children = nullptr;
  if (form == 0 || !XQueryTree(display, form, &root, &parent, &children, &count)) return parts;
  for (unsigned i = 0; i < count; ++i) {
    XWindowAttributes at;
    if (!XGetWindowAttributes(display, children[i], &at) || at.map_state != IsViewable) continue;
    Window *below = nullptr;
    unsigned below_count = 0;
    XQueryTree(display, children[i], &root, &parent, &below, &below_count);
    if (below != nullptr) XFree(below);
    parts.push_back({children[i], at.x, at.y, at.width, at.height, below_count > 0});
  }
  if (children != nullptr) XFree(children);
  return parts;
}

Part AnswerField(Display *display, Window dialog) {
  std::vector<Part> parts = DialogParts(display, dialog);
  int width = 0;
  for (const Part &part : parts) width = std::max(width, part.width);
  Part field = {0, 0, -1, 0, 0, false};
  for (const Part &part : parts)
    if (2 * part.width >= width && part.height >= 20 && part.y > field.y) field = part;
  return field;
}

Part FilterField(Display *display, Window dialog) {
  const Part answer = AnswerField(display, dialog);
  Part filter = answer;
  for (const Part &part : DialogParts(display, dialog))
    if (!part.has_children && part.width == answer.width && part.height == answer.height &&
        part.y < filter.y)
      filter = part;
  return filter;
}

std::vector<Part> FileLists(Display *display, Window dialog) {
  velo_test::XErrorTrap trap(display);
  std::vector<Part> lists;
  for (const Part &part : DialogParts(display, dialog)) {
    if (!part.has_children) continue;
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    XQueryTree(display, part.window, &root, &parent, &children, &count);
    Part list = {0, part.x, 0, 0, 0, false};
    for (unsigned i = 0; i < count; ++i) {
      XWindowAttributes at;
      if (XGetWindowAttributes(display, children[i], &at) &&
          at.width * at.height > list.width * list.height)
        list = {children[i], part.x, part.y, at.width, at.height, false};
    }
    if (children != nullptr) XFree(children);
    if (list.window != 0) lists.push_back(list);
  }
  std::sort(lists.begin(), lists.end(), [](const Part &a, const Part &b) { return a.x < b.x; });
  return lists;
}

std::vector<Row> ListRows(Display *display, Window list) {
  XWindowAttributes at;
  std::vector<Row> rows;
  XImage *image = nullptr;
  {
    // None while the list is gone, unmapped or cut off at the screen's
    // edge (it cannot be read then): the caller waits on.
    velo_test::XErrorTrap trap(display);
    if (!XGetWindowAttributes(display, list, &at)) return rows;
    image = XGetImage(display, list, 0, 0, static_cast<unsigned>(at.width),
                      static_cast<unsigned>(at.height), AllPlanes, ZPixmap);
  }
  if (image == nullptr) return rows;
  const int inset = 6;  // the list's shadow and focus border
  // Ink a pixel row or two below a row's letters (an underscore) is the
  // same row's; the rows of a list are further apart.
  const int most_within_row = 2;
  const unsigned long background = XGetPixel(image, at.width - inset, at.height - inset);
  for (int y = inset; y < at.height - inset; ++y) {
    std::vector<unsigned long> line;
    int right = -1;
    for (int x = inset; x < at.width - inset; ++x) {
      line.push_back(XGetPixel(image, x, y));
      if (line.back() != background) right = x;
    }
    if (right < 0) continue;
    if (rows.empty() || y - (rows.back().y + rows.back().height) > most_within_row)
      rows.push_back({y, 0, right, {}});
    Row &row = rows.back();
    row.right = std::max(row.right, right);
    // The blank pixel rows within it, then this one.
    for (int blank = row.y + row.height; blank < y; ++blank)
      row.pixels.insert(row.pixels.end(), line.size(), background);
    row.height = y - row.y + 1;
    row.pixels.insert(row.pixels.end(), line.begin(), line.end());
  }
  XDestroyImage(image);
  return rows;
}

bool ClickRow(Display *display, const Part &list, size_t row, int clicks) {
  // Once the list has drawn the row.
  std::vector<Row> rows;
  velo_test::Wait("row " + std::to_string(row) + " drawn").quiet().until([&] {
    Settle(display, list.window);
    return (rows = ListRows(display, list.window)).size() > row;
  });
  if (row >= rows.size()) return false;
  velo_test::ClickAt(display, list.window, 20, rows[row].y + rows[row].height / 2, 1, clicks);
  XSync(display, False);
  return true;
}

void ClickFileOk(Display *display, Window dialog) {
  // OK is the first button, at the field's left edge, one row of
  // buttons below it.
  const Part field = AnswerField(display, dialog);
  velo_test::ClickAt(display, dialog, field.x + 20, field.y + field.height + 42);
  XSync(display, False);
}

std::string DialogTitle(const std::string &kind) {
  return kind == "proceed" || kind == "yes_no" || kind == "file" ? "Tarsel" : "Tarsel Prompt";
}

Servers::Servers(int count, const std::string &screen) {
  for (int i = 0; i < count; ++i) servers_.push_back(std::make_unique<velo_test::Xvfb>(screen));
}

Servers::~Servers() {
  // Each put back the DISPLAY it found: the last made goes first.
  while (!servers_.empty()) servers_.pop_back();
}

bool Servers::ok() const {
  for (const auto &server : servers_)
    if (!server->ok()) return false;
  return !servers_.empty();
}

void Servers::Run(const std::vector<std::function<void(Display *)>> &jobs) {
  XStringToKeysym("Return");  // Xlib's keysym table is made once, before the threads
  // The generic-event extension's record of displays is made with the first
  // display that uses it and freed with the last one closed, unlocked: two
  // askers closing at once freed it twice. A display that uses it from
  // before the threads until they end keeps the record made and alive.
  Display *anchor = servers_.empty() ? nullptr : XOpenDisplay(servers_.front()->display().c_str());
  if (anchor != nullptr) {
    int major = 0, minor = 0;
    XGEQueryVersion(anchor, &major, &minor);
  }
  std::atomic<size_t> next{0};
  std::vector<std::thread> askers;
  for (const auto &server : servers_) {
    std::string name = server->display();
    askers.emplace_back([&jobs, &next, name] {
      Display *display = XOpenDisplay(name.c_str());
      if (display == nullptr) {
        ADD_FAILURE() << "cannot open " << name;
        return;
      }
      for (size_t n; (n = next++) < jobs.size();) jobs[n](display);
      XCloseDisplay(display);
    });
  }
  for (std::thread &asker : askers) asker.join();
  if (anchor != nullptr) XCloseDisplay(anchor);
}

}  // namespace querant_test
