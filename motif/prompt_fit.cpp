// Prompts fitted to the screen: a long question must not push a dialog's
// buttons off the screen, and none of it may be lost. Wide lines are
// wrapped for display, a prompt too tall for the screen is scrolled; the
// prompt text handed in is never changed. Once a dialog shows, it is sized
// and centred by the frame a window manager gave it, as the server has it.
#include "prompt_fit.h"

#include <Xm/Label.h>
#include <Xm/ScrollBar.h>
#include <Xm/ScrolledW.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

#include "au_xmstring.h"
#include "localized_xmstring.h"
#include "prompt_state.h"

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

}  // namespace

int WidthOf(Widget widget) {
  Dimension width = 0;
  XtVaGetValues(widget, XmNwidth, &width, nullptr);
  return width;
}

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
    XmString piece = LocalizedXmString(text.substr(start, end - start));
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

Dimension DialogWidthFor(Widget dialog, Widget area_widget, int widest, Dimension at_least,
                         bool as_asked) {
  // What a list or text field shows of its text: its width less its
  // highlight, shadow and margins on either side.
  Dimension highlight = 0, shadow = 0, margin = 0, list_margin = 0;
  XtVaGetValues(area_widget, XmNhighlightThickness, &highlight, XmNshadowThickness, &shadow,
                XmNmarginWidth, &margin, XmNlistMarginWidth, &list_margin, nullptr);
  // A list draws its highlight a pixel further in than the resource says:
  // a little room more on either side.
  int inner = 2 * (highlight + shadow + margin + list_margin + 2);
  int area_width = WidthOf(area_widget), dialog_width = WidthOf(dialog);
  if (as_asked) {
    XtWidgetGeometry asked = {};
    XtQueryGeometry(area_widget, nullptr, &asked);
    area_width = asked.width;
    XtQueryGeometry(dialog, nullptr, &asked);
    dialog_width = asked.width;
  }
  int area = area_width - inner;
  int around = dialog_width - area;  // all the dialog has besides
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

// How much narrower the prompt area `area` (null: none shows) is than
// its prompt's lines.
int PromptShortBy(Widget area) {
  if (area == nullptr) return 0;
  Widget text = XtNameToWidget(area, "*prompt");
  XtWidgetGeometry whole = {};
  XtQueryGeometry(text, nullptr, &whole);
  return std::max(whole.width - WidthOf(XtParent(text)), 0);
}

// A dialog as the server has it: its own window and the frame a window
// manager put around it (the window itself where none did), each by its
// outer corner and size in root coordinates, borders included.
struct Framed {
  int x, y, width, height;
  int frame_x, frame_y, frame_width, frame_height;
};

int IgnoreError(Display *, XErrorEvent *) { return 0; }

// Reads where `window` and its frame are; false while it is not mapped,
// or when the window manager takes the frame away meanwhile.
bool ReadFramed(Display *display, Window window, Framed &out) {
  XSync(display, False);  // earlier errors to the handler they belong to
  XErrorHandler old = XSetErrorHandler(IgnoreError);
  bool ok = false;
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, window, &attributes) && attributes.map_state != IsUnmapped) {
    Window frame = window, root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    while ((ok = XQueryTree(display, frame, &root, &parent, &children, &count) != 0)) {
      if (children != nullptr) XFree(children);
      if (parent == attributes.root || parent == 0) break;
      frame = parent;
    }
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    Window child = 0;
    ok = ok &&
         XTranslateCoordinates(display, window, attributes.root, 0, 0, &out.x, &out.y, &child) &&
         XGetGeometry(display, frame, &root, &x, &y, &width, &height, &border, &depth);
    out.x -= attributes.border_width;
    out.y -= attributes.border_width;
    out.width = attributes.width + 2 * attributes.border_width;
    out.height = attributes.height + 2 * attributes.border_width;
    out.frame_x = x;  // a child of the root: its outer corner
    out.frame_y = y;
    out.frame_width = static_cast<int>(width + 2 * border);
    out.frame_height = static_cast<int>(height + 2 * border);
  }
  XSync(display, False);
  XSetErrorHandler(old);
  return ok;
}

// A window manager that never lets the dialog settle (it answers each
// request with another change) is not asked for ever; one that settles
// needs two or three requests.
constexpr int kMostRequests = 30;

void PlaceByFrame(Widget shell, XtPointer, XEvent *event, Boolean *);

void StopPlacing() {
  PromptState::Placement &placing = g_prompt.Placing;
  if (placing.shell != nullptr)
    XtRemoveEventHandler(placing.shell, StructureNotifyMask, False, PlaceByFrame, nullptr);
  placing = {};
}

bool SameRequest(const XWindowChanges &a, unsigned a_mask, const XWindowChanges &b,
                 unsigned b_mask) {
  return a_mask == b_mask && a.x == b.x && a.y == b.y &&
         (!(a_mask & CWWidth) || a.width == b.width) &&
         (!(a_mask & CWHeight) || a.height == b.height);
}

// Sizes the dialog being placed (as it is given, else as its widgets are
// laid out, the prompt whole in width) as far as the screen holds it with
// its frame, and centres the frame on the screen; done once the server
// has it so. One request at a time: the next is reckoned from the
// window manager's answer to the last, as the server then has the dialog.
void Place() {
  PromptState::Placement &placing = g_prompt.Placing;
  if (placing.waiting) return;
  Widget shell = placing.shell;
  Display *display = XtDisplay(shell);
  Framed now = {};
  if (!ReadFramed(display, XtWindow(shell), now)) return;  // not up yet
  if (placing.answered) {
    // Where the manager put the window against where it was asked: none
    // where it honours the window's static gravity, the frame's extent
    // where it puts the frame where the window was asked to go.
    placing.answered = false;
    if (placing.asked_mask & CWX) placing.shift_x = now.x - placing.asked.x;
    if (placing.asked_mask & CWY) placing.shift_y = now.y - placing.asked.y;
  }
  Screen *screen = XtScreen(shell);
  const int screen_width = WidthOfScreen(screen), screen_height = HeightOfScreen(screen);
  const int around_width = now.frame_width - now.width;  // the frame's, besides the window
  const int around_height = now.frame_height - now.height;
  Dimension laid_width = 0, laid_height = 0, border = 0;
  XtVaGetValues(shell, XmNwidth, &laid_width, XmNheight, &laid_height, XmNborderWidth, &border,
                nullptr);
  const int wanted_width = placing.width != 0 ? placing.width
                                              : laid_width + PromptShortBy(placing.area);
  const int wanted_height = placing.height != 0 ? placing.height : laid_height;
  const int width = std::min(wanted_width + 2 * border, screen_width - around_width);
  const int height = std::min(wanted_height + 2 * border, screen_height - around_height);
  // Centred; or where it was as its change began (not where a window
  // manager's answer put it meanwhile), as far as it lies whole on the
  // screen.
  if (placing.keep_place && !placing.kept) {
    placing.kept = true;
    placing.kept_x = now.frame_x;
    placing.kept_y = now.frame_y;
  }
  auto place = [&](int kept_at, int screen, int size) {
    return std::max(placing.keep_place ? std::min(kept_at, screen - size) : (screen - size) / 2, 0);
  };
  const int frame_x = place(placing.kept_x, screen_width, width + around_width);
  const int frame_y = place(placing.kept_y, screen_height, height + around_height);
  // The window where the frame comes where it should.
  const int x = frame_x + (now.x - now.frame_x), y = frame_y + (now.y - now.frame_y);
  const bool sized = now.width == width && now.height == height &&
                     laid_width + 2 * border == width && laid_height + 2 * border == height;
  const bool centred = std::abs(now.frame_x - frame_x) <= 1 && std::abs(now.frame_y - frame_y) <= 1;
  if ((sized && centred) || placing.requests >= kMostRequests) {  // centred: in its place
    ScrollToEnd(placing.area);
    StopPlacing();
    return;
  }
  XWindowChanges changes = {};
  changes.x = x - placing.shift_x;
  changes.y = y - placing.shift_y;
  changes.width = std::max(width - 2 * border, 1);
  changes.height = std::max(height - 2 * border, 1);
  unsigned mask = 0;
  if (!centred) mask |= CWX | CWY;
  if (now.width != width || laid_width + 2 * border != width) mask |= CWWidth;
  if (now.height != height || laid_height + 2 * border != height) mask |= CWHeight;
  if (mask & (CWWidth | CWHeight)) mask |= CWX | CWY;  // a new size keeps the frame in its place
  // A request the manager has answered otherwise is not made again (it
  // would answer the same), and one that would change nothing on the
  // server gets no answer: the dialog waits for what changes it next.
  const bool changes_nothing = now.x == changes.x && now.y == changes.y &&
                               now.width == changes.width + 2 * border &&
                               now.height == changes.height + 2 * border;
  if (changes_nothing || (placing.requests > 0 &&
                          SameRequest(changes, mask, placing.asked, placing.asked_mask)))
    return;
  placing.asked = changes;
  placing.asked_mask = mask;
  placing.asked_serial = NextRequest(display);
  placing.waiting = true;
  ++placing.requests;
  // The toolkit learns the new size from the ConfigureNotify that answers
  // and lays the dialog out for it.
  XConfigureWindow(display, XtWindow(shell), mask, &changes);
}

// The window manager's answer to a request (a ConfigureNotify of the
// server's or its own, one for each request that changes anything), and
// each other change it or the server makes to the dialog's window: the
// placing goes on from what the server has now.
void PlaceByFrame(Widget shell, XtPointer, XEvent *event, Boolean *) {
  PromptState::Placement &placing = g_prompt.Placing;
  if (shell != placing.shell) return;
  if (event->type == ConfigureNotify && placing.waiting) {
    if (event->xany.serial < placing.asked_serial) return;  // older than the request
    placing.waiting = false;
    placing.answered = true;
  } else if (event->type != MapNotify && event->type != ConfigureNotify) {
    return;
  }
  Place();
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

void SettleDialog(Widget shell, Widget area, Dimension width, Dimension height,
                  bool keep_place) {
  PromptState::Placement &placing = g_prompt.Placing;
  // A dialog still coming to its first place goes on to it.
  if (placing.shell != shell) {
    StopPlacing();
    placing.shell = shell;
    placing.keep_place = keep_place;
    XtAddEventHandler(shell, StructureNotifyMask, False, PlaceByFrame, nullptr);
  }
  placing.area = area;
  placing.width = width;
  placing.height = height;
  placing.requests = 0;  // a new size asked for: the count starts anew
  ScrollToEnd(area);
  Place();  // up already where no window manager takes it first
}

void CentreBeforeShown(Widget shell, Widget box, Dimension width, Dimension height) {
  Screen *screen = XtScreen(shell);
  Dimension border = 0;
  XtVaGetValues(shell, XmNborderWidth, &border, nullptr);
  auto centre = [](int screen_size, int size) {
    return static_cast<Position>(std::max((screen_size - size) / 2, 0));
  };
  // Where the window goes, whatever its frame: the frame is placed
  // around it, then centred once it shows.
  XtVaSetValues(shell, XmNwinGravity, StaticGravity, nullptr);
  // The box keeps the size it is given as it is managed, rather than the
  // one its children would ask for each by itself.
  XtVaSetValues(box, XmNdefaultPosition, False, XmNresizePolicy, XmRESIZE_NONE, XmNwidth, width,
                XmNheight, height, nullptr);
  XtVaSetValues(shell, XmNx, centre(WidthOfScreen(screen), width + 2 * border), XmNy,
                centre(HeightOfScreen(screen), height + 2 * border), XmNwidth, width, XmNheight,
                height, nullptr);
}

void EndPlacing() { StopPlacing(); }

}  // namespace motif_prompt
