// gtest before the X headers, whose None and Bool macros it cannot take.
#include <gtest/gtest.h>

#include "querant_dialog.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <sstream>
#include <thread>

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
  for (int waited = 0; waited < 5000 && velo_test::FindWindowByName(display, title, 0) != 0;
       waited += 20)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  std::thread querant([&] { dialog.result = velo_test::run_program(QUERANT_PATH, all, options); });
  Window window = velo_test::FindWindowByName(display, title, 15000);
  dialog.shown = window != 0;
  if (dialog.shown) {
    velo_test::FocusWindow(display, window);
    XSync(display, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    act(window);
  }
  querant.join();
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
    // Each key reaches the dialog before the next, as a person types.
    XSync(display, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
}

std::vector<Part> DialogParts(Display *display, Window dialog) {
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
}

}  // namespace querant_test
