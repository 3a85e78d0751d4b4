// querant asking in its Motif dialog on an X server of the test, answered
// as a person does: the dialog found by its title, focused, then keys,
// clicks and selections from outside.
#pragma once

#include <X11/Xlib.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/process.h"

namespace velo_test {
class Xvfb;
}

namespace querant_test {

// What a question in a dialog came to.
struct Dialog {
  velo_test::RunResult result;
  bool shown = false;  // its dialog appeared
};

// Runs querant with `args` and -prefer_gui on the server of `display`,
// waits for its dialog titled `title`, focuses it and lets `act` answer;
// then waits for querant to end (killed after timeout_ms).
Dialog AskInDialog(Display *display, const std::vector<std::string> &args,
                   const std::vector<std::string> &env, const std::string &title,
                   const std::function<void(Window)> &act,
                   int timeout_ms = velo_test::kHangMs);

// Keys as a person presses them, separated by blanks: keysym names, each
// with "shift+" and "ctrl+" before it as held ("a", "shift+Left").
void PressKeys(Display *display, const std::string &keys);

// Waits until querant has handled every event sent to it so far and the
// dialog's layout has come to rest (two answers in a row find each of its
// windows where it was): what is read of the dialog after it is what a
// click or key meets. `window` is the dialog or any window in it; false
// when the dialog is gone. Only for a dialog with a text field (a field
// of it answers; without one this waits out the hang bound). A window
// manager's answer to querant's last request is not waited for: querant
// answers while it waits for one, so a test under a manager waits for
// the dialog's place and size first.
bool Settle(Display *display, Window window);

// The windows of a dialog's form or box (the one child of its top-level
// window) as the server has them once settled: the viewable ones, each
// with where it is in the form.
struct Part {
  Window window;
  int x, y, width, height;
  bool has_children;
};
std::vector<Part> DialogParts(Display *display, Window dialog);

// The field an answer is typed into, found as a person sees it: the lowest
// part of the dialog at least half as wide as it and a line tall (the
// prompt is above it, the buttons below are narrower).
Part AnswerField(Display *display, Window dialog);

// The file dialog's filter: its topmost field as wide and tall as the
// answer's (AnswerField); the answer field itself when there is none.
Part FilterField(Display *display, Window dialog);

// The file dialog's lists as the server has them, left to right (the
// directories', then the files'): in each scrolled part of the dialog, its
// largest window.
std::vector<Part> FileLists(Display *display, Window dialog);

// The rows of a list as drawn: bands of adjacent pixel rows that show
// anything but the list's background (inside its shadow and focus
// border), each with where it is in the list and its pixels.
struct Row {
  int y, height;
  int right;  // the rightmost column with ink, in the list
  std::vector<unsigned long> pixels;
};
std::vector<Row> ListRows(Display *display, Window list);

// Clicks the row `row` (from 0, as drawn) of a list `clicks` times, as a
// person does; false when the list draws fewer rows.
bool ClickRow(Display *display, const Part &list, size_t row, int clicks = 1);

// Clicks the file dialog's OK button: the first of the row of buttons
// below its selection field.
void ClickFileOk(Display *display, Window dialog);

// The title of querant's dialog for a kind: "Tarsel" for proceed, yes_no
// and file, "Tarsel Prompt" for the others.
std::string DialogTitle(const std::string &kind);

// Several X servers of their own, each asking its share of the questions
// at the same time. Each job answers one dialog on the display it gets.
class Servers {
 public:
  explicit Servers(int count, const std::string &screen = "800x600x24");
  ~Servers();
  bool ok() const;
  void Run(const std::vector<std::function<void(Display *)>> &jobs);

 private:
  std::vector<std::unique_ptr<velo_test::Xvfb>> servers_;
};

}  // namespace querant_test
