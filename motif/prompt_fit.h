// Prompt dialogs that fit their screen (private to libvelomotif): prompt
// lines wrapped for display, and the widths the dialogs may take.
#pragma once

#include <Xm/Xm.h>

#include <climits>
#include <functional>
#include <string>
#include <string_view>

#pragma GCC visibility push(hidden)

namespace motif_prompt {

// `text` with every line that `width` measures wider than `max_width`
// broken into lines that fit: at blanks (the blank at a break is
// dropped), and inside a word that is wider than a line on its own, at
// character boundaries of the locale, never fewer than one character a
// line. Lines that fit, and the text's own newlines, stay as they are.
std::string WrapToWidth(const std::string &text, int max_width,
                        const std::function<int(std::string_view)> &width);

// `text` cut to at most `max_lines` lines (at least one) for display: a
// longer text keeps its first lines and ends with a line "..." in place
// of the rest.
std::string KeepLines(const std::string &text, int max_lines);

// The widest a dialog's content may be on the screen of `widget`: about
// two thirds of the screen.
int MaxContentWidth(Widget widget);

// Width of the one-line `text` in `table`; once it is past `enough` the
// rest is not measured.
int TextWidth(XmRenderTable table, std::string_view text, int enough = INT_MAX);

// Width of the widest line of `text` in `table`.
int WidestLine(XmRenderTable table, const char *text);

// The prompt as a multi-line compound string (au_stringToXmString) with
// its lines wrapped to MaxContentWidth in the fonts of `label`, the
// widget or gadget that will show it, and cut (KeepLines) to about half
// the screen's height, so that the rest of the dialog stays on the
// screen. The prompt itself is not changed.
XmString FittedPrompt(Widget label, const char *prompt);
// The same as text.
std::string FittedPromptText(Widget label, const char *prompt);

// The width a list or file dialog needs to show `widest` pixels of text
// in `area_widget` (its list, label or text field) without scrolling,
// reckoned from `dialog` (its box) as laid out now: the text up to
// MaxContentWidth, plus all the dialog has around it; never narrower than
// `at_least` nor wider than the screen.
Dimension DialogWidthFor(Widget dialog, Widget area_widget, int widest, Dimension at_least);

// Moves a dialog that is up so that all of it is on its screen, first
// making it as small as the screen where it is larger.
void KeepOnScreen(Widget shell);

}  // namespace motif_prompt

#pragma GCC visibility pop
