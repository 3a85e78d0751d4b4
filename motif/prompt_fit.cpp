// Prompts fitted to the screen: a long question must not push a dialog's
// buttons off the screen, and none of it may be lost. Wide lines are
// wrapped for display, a prompt too tall for the screen is scrolled; the
// prompt text handed in is never changed.
#include "prompt_fit.h"

#include <Xm/Label.h>
#include <Xm/ScrollBar.h>
#include <Xm/ScrolledW.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

#include "au_xmstring.h"

namespace motif_prompt {
namespace {

using Measure = std::function<int(std::string_view)>;

// Byte ends of the characters of a text from a start, found as far as
// they are asked for.
class CharacterEnds {
 public:
  CharacterEnds(std::string_view text) : text_(text) { mblen(nullptr, 0); }
  // False when the text has fewer than `count` characters.
  bool Reach(size_t count) {
    while (ends_.size() < count) {
      size_t from = ends_.empty() ? 0 : ends_.back();
      if (from >= text_.size()) return false;
      int n = mblen(text_.data() + from, text_.size() - from);
      ends_.push_back(from + (n > 0 ? static_cast<size_t>(n) : 1));  // a bad byte is one character
    }
    return true;
  }
  size_t Count() const { return ends_.size(); }
  size_t End(size_t count) const { return ends_[count - 1]; }

 private:
  std::string_view text_;
  std::vector<size_t> ends_;
};

// Bytes of the longest run of whole characters at the start of `word`
// that fits: at least one character, and all of it when it fits.
size_t FittingPrefix(std::string_view word, int max_width, const Measure &width) {
  CharacterEnds ends(word);
  if (!ends.Reach(1)) return 0;
  auto fits = [&](size_t count) { return width(word.substr(0, ends.End(count))) <= max_width; };
  // Double the run until it is too wide, then halve the gap: a long word
  // costs a few measures of about a line each, never one of all of it.
  size_t good = 1, bad = 0;
  for (size_t probe = 2; bad == 0; probe *= 2) {
    if (!ends.Reach(probe)) {
      if (fits(ends.Count())) return word.size();
      bad = ends.Count();
    } else if (fits(probe)) {
      good = probe;
    } else {
      bad = probe;
    }
  }
  while (bad > good + 1) {
    size_t middle = good + (bad - good) / 2;
    if (fits(middle)) good = middle;
    else bad = middle;
  }
  return ends.End(good);
}

void WrapLine(std::string_view line, int max_width, const Measure &width, std::string &out) {
  std::string current;
  bool started = false;  // current holds the start of an output line
  size_t at = 0;
  for (;;) {
    size_t blank = line.find(' ', at);
    std::string_view word = line.substr(at, blank == std::string_view::npos ? line.npos : blank - at);
    std::string candidate = started ? current + " " + std::string(word) : std::string(word);
    if (width(candidate) <= max_width) {
      current = candidate;
      started = true;
    } else {
      if (started) out += current + "\n";
      // The word starts a line; the pieces of it that fill whole lines go
      // out, the last one stays to be joined.
      for (size_t cut; (cut = FittingPrefix(word, max_width, width)) < word.size();) {
        out += std::string(word.substr(0, cut)) + "\n";
        word.remove_prefix(cut);
      }
      current = std::string(word);
      started = !current.empty();
    }
    if (blank == std::string_view::npos) break;
    at = blank + 1;
  }
  out += current;
}

// Height of one line of text in `table`.
int LineHeight(XmRenderTable table) {
  XmString line = XmStringCreateLocalized(const_cast<char *>("Xg"));
  int height = XmStringHeight(table, line);
  XmStringFree(line);
  return height;
}

int WidthOf(Widget widget) {
  Dimension width = 0;
  XtVaGetValues(widget, XmNwidth, &width, nullptr);
  return width;
}

}  // namespace

std::string WrapToWidth(const std::string &text, int max_width, const Measure &width) {
  std::string out;
  std::string_view rest(text);
  for (;;) {
    size_t newline = rest.find('\n');
    WrapLine(rest.substr(0, newline), max_width, width, out);
    if (newline == std::string_view::npos) return out;
    out += '\n';
    rest.remove_prefix(newline + 1);
  }
}

int MaxContentWidth(Widget widget) {
  return WidthOfScreen(XtScreenOfObject(widget)) * 2 / 3;
}

int TextWidth(XmRenderTable table, std::string_view text, int enough) {
  // Widths add up along a line: measured a piece at a time, no piece is
  // wide enough to overflow the 16-bit width Motif answers in.
  constexpr size_t kPiece = 200;
  int total = 0;
  mblen(nullptr, 0);
  for (size_t start = 0; start < text.size() && total <= enough;) {
    size_t end = start;
    while (end < text.size() && end - start < kPiece) {
      int n = mblen(text.data() + end, text.size() - end);
      end += n > 0 ? static_cast<size_t>(n) : 1;
    }
    XmString piece =
        XmStringCreateLocalized(const_cast<char *>(std::string(text.substr(start, end - start)).c_str()));
    total += XmStringWidth(table, piece);
    XmStringFree(piece);
    start = end;
  }
  return total;
}

int WidestLine(XmRenderTable table, const char *text) {
  int widest = 0;
  std::string_view rest(text != nullptr ? text : "");
  for (;;) {
    size_t newline = rest.find('\n');
    widest = std::max(widest, TextWidth(table, rest.substr(0, newline)));
    if (newline == std::string_view::npos) return widest;
    rest.remove_prefix(newline + 1);
  }
}

Dimension DialogWidthFor(Widget dialog, Widget area_widget, int widest, Dimension at_least) {
  // What a list or text field shows of its text: its width less its
  // highlight, shadow and margins on either side.
  Dimension highlight = 0, shadow = 0, margin = 0, list_margin = 0;
  XtVaGetValues(area_widget, XmNhighlightThickness, &highlight, XmNshadowThickness, &shadow,
                XmNmarginWidth, &margin, XmNlistMarginWidth, &list_margin, nullptr);
  // A list draws its highlight a pixel further in than the resource says:
  // a little room more on either side.
  int inner = 2 * (highlight + shadow + margin + list_margin + 2);
  int area = WidthOf(area_widget) - inner;
  int around = WidthOf(dialog) - area;  // all the dialog has besides
  int widest_shown = std::min(widest, MaxContentWidth(dialog));
  int wanted = std::max(static_cast<int>(at_least), widest_shown + around);
  return static_cast<Dimension>(std::min(wanted, WidthOfScreen(XtScreen(dialog))));
}

std::string FittedPromptText(Widget label, const char *prompt) {
  XmRenderTable table = nullptr;  // the label's own
  XtVaGetValues(label, XmNrenderTable, &table, nullptr);
  int max_width = MaxContentWidth(label);
  if (table == nullptr || max_width <= 0) return prompt;
  Measure width = [&](std::string_view text) { return TextWidth(table, text, max_width); };
  return WrapToWidth(prompt, max_width, width);
}

int PreferredHeight(Widget widget) {
  XtWidgetGeometry preferred = {};
  XtQueryGeometry(widget, nullptr, &preferred);
  return preferred.height;
}

namespace {

// The height a dialog may take on the screen of `widget`: all of it but
// a margin for the window manager's frame.
int RoomHeight(Widget widget) {
  int height = HeightOfScreen(XtScreenOfObject(widget));
  return height - height / 10;
}

// Widens the dialog `shell` where its prompt area `area` (null: none
// shows) is too narrow for the prompt's lines.
void ShowPromptWhole(Widget shell, Widget area) {
  if (area == nullptr) return;
  Widget text = XtNameToWidget(area, "*prompt");
  XtWidgetGeometry whole = {};
  XtQueryGeometry(text, nullptr, &whole);
  // The scrolled window's parts shift by a pixel or two as it is laid
  // out anew: widen until the prompt fits, a few times at the most.
  for (int tries = 0; tries < 4; ++tries) {
    int short_by = whole.width - WidthOf(XtParent(text));
    if (short_by <= 0) return;
    XtVaSetValues(shell, XmNwidth, static_cast<Dimension>(WidthOf(shell) + short_by), nullptr);
  }
}

// Centres a dialog that is up on its screen, first making it as small as
// the screen where it is larger.
void CentreOnScreen(Widget shell) {
  Screen *screen = XtScreen(shell);
  Position x = 0, y = 0;
  Dimension width = 0, height = 0, border = 0;
  XtVaGetValues(shell, XmNx, &x, XmNy, &y, XmNwidth, &width, XmNheight, &height,
                XmNborderWidth, &border, nullptr);
  int screen_width = WidthOfScreen(screen), screen_height = HeightOfScreen(screen);
  int outer_width = std::min(width + 2 * border, screen_width);
  int outer_height = std::min(height + 2 * border, screen_height);
  if (outer_width - 2 * border != width || outer_height - 2 * border != height)
    XtVaSetValues(shell, XmNwidth, static_cast<Dimension>(outer_width - 2 * border), XmNheight,
                  static_cast<Dimension>(outer_height - 2 * border), nullptr);
  // The dialog shell centres a dialog only when it is first managed, for
  // the size it had then; a reused or widened one would drift.
  int left = (screen_width - outer_width) / 2, top = (screen_height - outer_height) / 2;
  if (left != x || top != y)
    XtVaSetValues(shell, XmNx, static_cast<Position>(left), XmNy, static_cast<Position>(top),
                  nullptr);
}

// Scrolls a prompt area that shows to the end of its prompt, where the
// question usually stands.
void ScrollToEnd(Widget area) {
  if (area == nullptr) return;
  Widget bar = nullptr;
  XtVaGetValues(area, XmNverticalScrollBar, &bar, nullptr);
  if (bar == nullptr || !XtIsManaged(bar)) return;
  int maximum = 0, slider = 0, increment = 0, page = 0;
  XtVaGetValues(bar, XmNmaximum, &maximum, XmNsliderSize, &slider, XmNincrement, &increment,
                XmNpageIncrement, &page, nullptr);
  // Notified, so that the scrolled window moves the prompt with its bar.
  XmScrollBarSetValues(bar, maximum - slider, slider, increment, page, True);
}

}  // namespace

Widget MakePromptArea(Widget parent, ArgList args, Cardinal count) {
  std::vector<Arg> all(args, args + count);
  Arg arg;
  XtSetArg(arg, XmNscrollingPolicy, XmAUTOMATIC);
  all.push_back(arg);
  XtSetArg(arg, XmNscrollBarDisplayPolicy, XmAS_NEEDED);
  all.push_back(arg);
  Widget area = XmCreateScrolledWindow(parent, const_cast<char *>("promptArea"), all.data(),
                                       static_cast<Cardinal>(all.size()));
  Widget label = XmCreateLabel(area, const_cast<char *>("prompt"), nullptr, 0);
  XtVaSetValues(label, XmNalignment, XmALIGNMENT_BEGINNING, nullptr);
  XtManageChild(label);
  return area;
}

Widget PlacePrompt(Widget label, const std::string &shown, const std::function<int()> &dialog_height,
                   const std::function<Widget()> &make_area) {
  Widget area = XtNameToWidget(XtParent(label), "promptArea");
  if (area != nullptr) XtUnmanageChild(area);
  XtManageChild(label);
  int room = RoomHeight(label);
  if (dialog_height() <= room) return nullptr;

  if (area == nullptr) area = make_area();
  Widget text = XtNameToWidget(area, "*prompt");
  XmRenderTable table = nullptr;  // the label's own, not ours to free
  XtVaGetValues(label, XmNrenderTable, &table, nullptr);
  XmString string = au_stringToXmString(shown.c_str());
  XtVaSetValues(text, XmNrenderTable, table, XmNlabelString, string, nullptr);
  XmStringFree(string);
  XtUnmanageChild(label);

  // The prompt whole in width beside the vertical scroll bar; in height
  // what the rest of the dialog leaves, a few lines at the least. Sizes
  // are set while the area is unmanaged: a laid-out box may refuse them.
  XtWidgetGeometry whole = {};
  XtQueryGeometry(text, nullptr, &whole);
  Dimension shadow = 0;
  XtVaGetValues(area, XmNshadowThickness, &shadow, nullptr);
  int line = table != nullptr ? LineHeight(table) : 0;
  int least = 3 * std::max(line, 1) + 2 * shadow;
  XtVaSetValues(area, XmNwidth, whole.width, XmNheight, static_cast<Dimension>(least), nullptr);
  // All the scrolled window takes around the prompt, its bar shown.
  int around = std::max(WidthOf(area) - WidthOf(XtParent(text)), 0);
  XtManageChild(area);
  int rest = dialog_height() - least;
  int height = std::min(std::max(least, room - rest), whole.height + 2 * shadow);
  XtUnmanageChild(area);
  XtVaSetValues(area, XmNwidth, static_cast<Dimension>(whole.width + around), XmNheight,
                static_cast<Dimension>(height), nullptr);
  XtManageChild(area);
  return area;
}

Widget PlacePromptInBox(Widget box, Widget label, const std::string &shown) {
  return PlacePrompt(label, shown, [box] { return PreferredHeight(box); },
                     [box] { return MakePromptArea(box, nullptr, 0); });
}

void SettleDialog(Widget shell, Widget area) {
  ShowPromptWhole(shell, area);
  CentreOnScreen(shell);
  ScrollToEnd(area);
}

}  // namespace motif_prompt
