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

// The widest a dialog's content may be on the screen of `widget`: about
// two thirds of the screen.
int MaxContentWidth(Widget widget);

// Width of the one-line `text` in `table`; once it is past `enough` the
// rest is not measured.
int TextWidth(XmRenderTable table, std::string_view text, int enough = INT_MAX);

// Width of the widest line of `text` in `table`.
int WidestLine(XmRenderTable table, const char *text);

// The prompt with its lines wrapped to MaxContentWidth in the fonts of
// `label`, the widget or gadget that will show it. Nothing of it is
// dropped; the prompt itself is not changed.
std::string FittedPromptText(Widget label, const char *prompt);

// The width `widget` has now.
int WidthOf(Widget widget);

// The height `widget` asks for as its children stand now.
int PreferredHeight(Widget widget);

// A scrolled window named "promptArea" under `parent` (made with `args`)
// whose work window is a label named "prompt".
Widget MakePromptArea(Widget parent, ArgList args, Cardinal count);

// Where a dialog shows its prompt `shown` (wrapped): in its own `label`
// (the text already set there) when the dialog, as tall as
// `dialog_height` says it asks to be, then fits its screen less a margin
// for the window manager's frame; else in the scrolled area beside the
// label (its parent's "promptArea", made by
// `make_area` on first use) in the label's fonts, as tall as the rest of
// the dialog leaves room for, the label unmanaged. The area when it
// shows, else null.
Widget PlacePrompt(Widget label, const std::string &shown, const std::function<int()> &dialog_height,
                   const std::function<Widget()> &make_area);

// PlacePrompt for a message or selection box, which lays out its
// `label` and takes the area as its work area (one made on first use).
Widget PlacePromptInBox(Widget box, Widget label, const std::string &shown);

// The width a list or file dialog needs to show `widest` pixels of text
// in `area_widget` (its list, label or text field) without scrolling,
// reckoned from `dialog` (its box) as laid out now, or (`as_asked`) as it
// and `area_widget` ask to be laid out, for a box never laid out yet,
// whose widths tell nothing: the text up to MaxContentWidth, plus all the
// dialog has around it; never narrower than `at_least` nor wider than the
// screen.
Dimension DialogWidthFor(Widget dialog, Widget area_widget, int widest, Dimension at_least,
                         bool as_asked = false);

// The last steps for a dialog that is up, sized and holding its prompt
// (`area`: the prompt area that shows, or null): the prompt scrolled to
// its end, and once the dialog shows (a window manager may take it
// first and frame it), the dialog as large as its prompt, as large as the
// screen holds with the frame, and the frame centred on the screen, all
// as the server has them; the prompt then scrolled to its end again.
// A dialog given its size (`width`, `height`, 0: as laid out) takes that
// size. Called again for the same dialog (its wanted size changed), the
// placing goes on for the new size. A dialog that has come to its place
// and changes later (`keep_place`) stays where it is, under the pointer
// of the user who works in it, and moves only as far as it must to lie
// whole on the screen.
void SettleDialog(Widget shell, Widget area, Dimension width = 0, Dimension height = 0,
                  bool keep_place = false);

// Before a dialog shows for the first time or anew: its size (of `box`,
// the dialog shell's child, and of the shell) and its window's place,
// centred on the screen, where the window manager is to put the window
// and frame it; the frame is centred once it shows (SettleDialog).
void CentreBeforeShown(Widget shell, Widget box, Dimension width, Dimension height);

// Stops settling the dialog: it is answered.
void EndPlacing();

}  // namespace motif_prompt

#pragma GCC visibility pop
