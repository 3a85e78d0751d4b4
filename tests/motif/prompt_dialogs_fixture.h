// The Motif prompt dialogs' tests' fixture (prompt_dialogs_*_test.cpp,
// prompt_file_box_test.cpp, locale_fonts_test.cpp): the dialogs on a
// private Xvfb, the widgets and windows they show, and screenshots of them.
#pragma once

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <Xm/List.h>
#include <Xm/Text.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "au_xmstring.h"
#include "imsg.h"
#include "motif_prompt.h"
#include "support/screenshot.h"
#include "support/xdrive.h"
#include "support/xtapp.h"

namespace prompt_dialogs_test {

// The answers the proceed and yes_no questions offer by default.
inline constexpr int kAbortOrProceed = IMSG_PROMPT_ABORT | IMSG_PROMPT_ACCEPT;
inline constexpr int kAbortYesOrNo = IMSG_PROMPT_ABORT | IMSG_PROMPT_YES | IMSG_PROMPT_NO;

using velo_test::ClickWidget;
using velo_test::FindWidget;
using velo_test::Steps;

class PromptDialogs : public ::testing::Test {
 protected:
  explicit PromptDialogs(const char *screen = "1280x1024x24") : x_("querant", screen) {}
  void SetUp() override { ASSERT_TRUE(x_.ok()); }

  const imsg_prompt_procs_t &procs() const { return *imsg_xm_prompt_procs; }
  Widget Find(const std::string &name) const { return FindWidget(x_.top, name); }

  // True once the named widget exists and its window is on the screen.
  bool Shown(const std::string &name) const {
    Widget w = Find(name);
    return w != nullptr && XtIsRealized(w) &&
           velo_test::WindowViewable(x_.display, XtWindow(w));
  }

  // The top-level window (dialog shell) that holds `widget`.
  static Widget ShellOf(Widget widget) {
    while (widget != nullptr && !XtIsShell(widget)) widget = XtParent(widget);
    return widget;
  }

  // The atom held by _OL_DECOR_ADD on the window, or 0.
  Atom DecorAdd(Window window) const {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char *data = nullptr;
    Atom result = 0;
    if (XGetWindowProperty(x_.display, window, XInternAtom(x_.display, "_OL_DECOR_ADD", False),
                           0, 1, False, XA_ATOM, &type, &format, &count, &after, &data) ==
            Success &&
        type == XA_ATOM && format == 32 && count == 1)
      result = static_cast<Atom>(reinterpret_cast<long *>(data)[0]);
    if (data != nullptr) XFree(data);
    return result;
  }
  Atom DecorResize() const { return XInternAtom(x_.display, "_OL_DECOR_RESIZE", False); }

  std::string Shot(Widget widget, const std::string &name) const {
    return velo_test::Screenshot(x_.display, XtWindow(ShellOf(widget)), name);
  }

  velo_test::XtTestApp x_;
};

// The positions selected in a list.
inline std::vector<int> Selected(Widget list) {
  int *positions = nullptr;
  int count = 0;
  std::vector<int> out;
  if (XmListGetSelectedPos(list, &positions, &count))
    out.assign(positions, positions + count);
  XtFree(reinterpret_cast<char *>(positions));
  return out;
}

// A list dialog's answer, ended by -1, as positions (and freed).
inline std::vector<int> Answer(int *positions) {
  std::vector<int> out;
  for (int *p = positions; p != nullptr && *p != -1; ++p) out.push_back(*p);
  free(positions);
  return out;
}

// Clicks a list's item at its middle, as a person would.
inline void ClickListItem(Widget list, int position) {
  Position x, y;
  Dimension width, height;
  ASSERT_TRUE(XmListPosToBounds(list, position, &x, &y, &width, &height));
  velo_test::ClickAt(XtDisplay(list), XtWindow(list), x + width / 2, y + height / 2);
}

// A prompt far taller than the screen, as a script listing what it is
// about to do asks it.
inline std::string SixtyFilesPrompt() {
  std::string prompt;
  for (int i = 1; i <= 60; ++i) prompt += "  /srv/build/output/file-" + std::to_string(i) + ".o\n";
  return prompt + "Delete all 60 files listed above?";
}

// What a text widget holds.
inline std::string TextValue(Widget text) {
  char *value = XmTextGetString(text);
  std::string out = value != nullptr ? value : "";
  XtFree(value);
  return out;
}

// A widget's compound-string resource as text.
inline std::string XmText(Widget widget, const char *resource) {
  XmString value = nullptr;
  XtVaGetValues(widget, resource, &value, nullptr);
  char *text = au_XmStringToString(value);
  XmStringFree(value);
  std::string out = text;
  free(text);
  return out;
}

// How wide the widget draws `text` in the locale, in its own fonts.
inline int DrawnWidth(Widget widget, const char *text) {
  XmRenderTable table = nullptr;
  XtVaGetValues(widget, XmNrenderTable, &table, nullptr);
  XmString string = XmStringCreateLocalized(const_cast<char *>(text));
  int width = XmStringWidth(table, string);
  XmStringFree(string);
  return width;
}

}  // namespace prompt_dialogs_test
