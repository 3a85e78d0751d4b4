// The file dialog's listings: the directory read once for both lists,
// every name it holds shown (control characters and bytes the locale has
// no character for as escapes, ShownFileName) and measured once; the
// dialog then as wide as its names and paths ask, within the screen,
// and after every listing as wide as it was at least, where it was.
#include "prompt_file_box.h"

#include <X11/IntrinsicP.h>  // XtConfigureWidget: the lists are split by hand
#include <Xm/FileSB.h>
#include <Xm/List.h>
#include <Xm/PushB.h>
#include <Xm/PushBG.h>
#include <Xm/Text.h>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "answer_text.h"
#include "au_xmstring.h"
#include "fileutl.h"
#include "locale_fonts.h"
#include "localized_xmstring.h"
#include "prompt_fit.h"
#include "prompt_state.h"

namespace motif_prompt {
namespace {

Widget Child(Widget box, unsigned char which) { return XmFileSelectionBoxGetChild(box, which); }

// The text of a compound string the box hands a listing.
std::string TextOf(XmString string) {
  char *text = au_XmStringToString(string);
  std::string result = text != nullptr ? text : "";
  std::free(text);
  return result;
}

// Reads the directory `directory` (its bytes, ending in '/') into the
// listing, sorted by name; false when it cannot be read.
bool ReadDirectory(const std::string &directory, PromptState::FileListing &listing) {
  DIR *dir = opendir(directory.c_str());
  if (dir == nullptr) return false;
  listing.directory = directory;
  listing.entries.clear();
  const int fd = dirfd(dir);
  while (const dirent *entry = readdir(dir)) {
    const char *name = entry->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    bool is_directory = entry->d_type == DT_DIR, is_regular = entry->d_type == DT_REG;
    // A link is taken for what it leads to, as the box's own listing did.
    if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
      struct stat facts;
      if (fstatat(fd, name, &facts, 0) == 0) {
        is_directory = S_ISDIR(facts.st_mode);
        is_regular = S_ISREG(facts.st_mode);
      }
    }
    listing.entries.push_back({name, is_directory, is_regular});
  }
  closedir(dir);
  std::sort(listing.entries.begin(), listing.entries.end(),
            [](const auto &a, const auto &b) { return a.name < b.name; });
  ++listing.listings;
  return true;
}

// Sets the items of the box's list `which` (through `items_resource` and
// `count_resource`) to `names` (as shown) under the listing's directory;
// each measured once, in the fonts the list has for them.
void SetItems(Widget box, unsigned char which, const char *items_resource,
              const char *count_resource, const std::vector<std::string> &names,
              PromptState::ListedNames &listed) {
  PromptState::FileListing &listing = g_prompt.Listing;
  listed = {};
  std::vector<std::string> unusual;  // shown names that ASCII fonts may not draw
  for (const std::string &name : names) {
    listed.shown.push_back(listing.shown_directory + name);
    if (std::any_of(name.begin(), name.end(), [](char c) { return (c & 0x80) != 0; }))
      unusual.push_back(listed.shown.back());
  }
  if (!unusual.empty()) UseLocaleFonts(box, unusual);
  Widget list = Child(box, which);
  XmRenderTable fonts = nullptr;
  XtVaGetValues(list, XmNrenderTable, &fonts, nullptr);
  std::vector<XmString> items;
  items.reserve(listed.shown.size());
  for (const std::string &shown : listed.shown) {
    items.push_back(LocalizedXmString(shown));
    // Motif answers a width in 16 bits: a path of thousands of characters
    // is measured a piece at a time.
    int width = fonts == nullptr             ? 0
                : shown.size() < 1000        ? XmStringWidth(fonts, items.back())
                                             : TextWidth(fonts, shown);
    listed.widths.push_back(width);
    listed.widest = std::max(listed.widest, width);
  }
  if (fonts != nullptr)
    listing.directory_width = TextWidth(fonts, listing.shown_directory);
  XtVaSetValues(box, items_resource, items.empty() ? nullptr : items.data(), count_resource,
                static_cast<int>(items.size()), XmNlistUpdated, True, nullptr);
  for (XmString item : items) XmStringFree(item);
}

// The directory a search is for: as the box shows it, and its bytes.
bool SearchedDirectory(XtPointer search, std::string &shown, std::string &bytes) {
  auto *data = static_cast<XmFileSelectionBoxCallbackStruct *>(search);
  shown = TextOf(data->dir);
  if (shown.empty()) return false;
  if (shown.back() != '/') shown += '/';
  // No directory's name holds a NUL.
  return ChosenFileName(shown, &bytes) && bytes.find('\0') == std::string::npos;
}

void RefitSoon(Widget box);

// A directory path as the box shows it, made absolute from `current` and
// with its "." and ".." components taken away; ending in '/'.
std::string QualifiedDirectory(const std::string &path, const std::string &current) {
  std::string whole = path;
  if (whole.empty()) {
    whole = current;
  } else if (whole[0] == '~' && (whole.size() == 1 || whole[1] == '/')) {
    const char *home = std::getenv("HOME");
    whole = std::string(home != nullptr ? home : "") + "/" + whole.substr(1);
  } else if (whole[0] != '/') {
    whole = current + "/" + whole;
  }
  std::vector<std::string> parts;
  for (size_t at = 0; at <= whole.size();) {
    size_t slash = std::min(whole.find('/', at), whole.size());
    std::string part = whole.substr(at, slash - at);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    at = slash + 1;
  }
  std::string qualified = "/";
  for (const std::string &part : parts) qualified += part + "/";
  return qualified;
}

// The working directory as the box shows it, or "" where it has none.
std::string WorkingDirectory() {
  char cwd[1024];
  return fileutl_getcwd(cwd, sizeof cwd) == -1 ? "" : ShownFileName(cwd);
}

XmString Localized(const std::string &text) {
  return XmStringCreateLocalized(const_cast<char *>(text.c_str()));
}

// The box's reading of a directory and a pattern from its filter, a
// directory's row or its resources. The pattern is the filter's last
// component only, so that a directory whose name holds '*', '?' or '['
// is entered as the directory it is, shown as written.
void qualifySearchData(Widget box, XtPointer in_pointer, XtPointer out_pointer) {
  auto *in = static_cast<XmFileSelectionBoxCallbackStruct *>(in_pointer);
  auto *out = static_cast<XmFileSelectionBoxCallbackStruct *>(out_pointer);
  std::string directory, pattern;
  bool have_pattern = in->pattern != nullptr;
  if (in->dir != nullptr) directory = TextOf(in->dir);
  if (have_pattern) pattern = TextOf(in->pattern);
  if (in->mask != nullptr) {
    const std::string mask = TextOf(in->mask);
    const size_t slash = mask.rfind('/');
    if (in->dir == nullptr && slash != std::string::npos) directory = mask.substr(0, slash + 1);
    if (!have_pattern) pattern = slash == std::string::npos ? mask : mask.substr(slash + 1);
    have_pattern = true;
  }
  XmString current_string = nullptr, current_pattern = nullptr;
  XtVaGetValues(box, XmNdirectory, &current_string, XmNpattern, &current_pattern, nullptr);
  std::string current = current_string != nullptr ? TextOf(current_string) : "";
  // A box that has listed nothing yet stands in the working directory.
  if (current.empty()) current = WorkingDirectory();
  if (current.empty() || current[0] != '/') current = "/";
  if (!have_pattern && current_pattern != nullptr) pattern = TextOf(current_pattern);
  XmStringFree(current_string);
  XmStringFree(current_pattern);
  directory = QualifiedDirectory(directory, current);
  if (pattern.empty()) pattern = "*";
  out->reason = in->reason;
  out->event = in->event;
  // The selection as it stands: what the box's OK reads, once it is the
  // one to read it.
  if (in->value != nullptr) {
    out->value = XmStringCopy(in->value);
  } else {
    char *typed = XmTextGetString(Child(box, XmDIALOG_TEXT));
    out->value = Localized(typed != nullptr ? typed : "");
    XtFree(typed);
  }
  out->length = XmStringLength(out->value);
  out->mask = Localized(directory + pattern);
  out->mask_length = XmStringLength(out->mask);
  out->dir = Localized(directory);
  out->dir_length = XmStringLength(out->dir);
  out->pattern = Localized(pattern);
  out->pattern_length = XmStringLength(out->pattern);
}

// The box's directory search: its subdirectories, with the directory
// itself and its parent first, as the box's own listing has them.
void dirSearchProc(Widget box, XtPointer search) {
  PromptState::FileListing &listing = g_prompt.Listing;
  // The box being made takes no directory (nor its file search): its
  // question's is the first it lists.
  if (listing.held) return;
  std::string shown, bytes;
  if (!SearchedDirectory(search, shown, bytes) || !ReadDirectory(bytes, listing)) {
    XBell(XtDisplay(box), 0);
    XtVaSetValues(box, XmNdirectoryValid, False, XmNlistUpdated, False, nullptr);
    return;
  }
  listing.shown_directory = ShownFileName(bytes);
  // A double-click hands the box a directory's row as its new directory.
  std::vector<std::string> names = {".", ".."};
  for (const auto &entry : listing.entries)
    if (entry.is_directory) names.push_back(ShownFileName(entry.name));
  SetItems(box, XmDIALOG_DIR_LIST, XmNdirListItems, XmNdirListItemCount, names, listing.dirs);
  XtVaSetValues(box, XmNdirectoryValid, True, nullptr);
  RefitSoon(box);
}

// The box's file search: the names of its type that match the pattern,
// from the directory its directory search read.
void fileSearchProc(Widget box, XtPointer search) {
  PromptState::FileListing &listing = g_prompt.Listing;
  auto *data = static_cast<XmFileSelectionBoxCallbackStruct *>(search);
  std::string shown, bytes;
  if (!SearchedDirectory(search, shown, bytes) ||
      (bytes != listing.directory && !ReadDirectory(bytes, listing))) {
    XtVaSetValues(box, XmNlistUpdated, False, nullptr);
    return;
  }
  listing.shown_directory = ShownFileName(bytes);
  // The pattern's escapes stand for bytes, as in the names the lists show.
  std::string pattern = FilterPattern(TextOf(data->pattern));
  if (pattern.empty()) pattern = "*";
  unsigned char types = XmFILE_REGULAR;
  XtVaGetValues(box, XmNfileTypeMask, &types, nullptr);
  std::vector<std::string> names;
  for (const auto &entry : listing.entries) {
    bool of_type = types == XmFILE_ANY_TYPE || (types == XmFILE_DIRECTORY && entry.is_directory) ||
                   (types == XmFILE_REGULAR && entry.is_regular);
    if (of_type && pattern.find('\0') == std::string::npos &&
        fnmatch(pattern.c_str(), entry.name.c_str(), 0) == 0)
      names.push_back(ShownFileName(entry.name));
  }
  SetItems(box, XmDIALOG_LIST, XmNfileListItems, XmNfileListItemCount, names, listing.files);
  RefitSoon(box);
}

// A list's scrolled window as EvenLists last narrowed it, and by how
// much: its half of the row is its width and that.
struct Narrowed {
  Position x = 0;
  Dimension width = 0;
  int by = 0;
};
Narrowed g_narrowed[2];  // the directories' list, the files'
// The width each list has had since the dialog showed: a later listing
// never narrows it below that.
Dimension g_shown_width[2];

// The width of a list's half of the row (`which`: 0 the directories', 1
// the files'), as the box or EvenLists laid it out.
int HalfWidth(Widget scrolled, int which) {
  Position x = 0;
  Dimension width = 0;
  XtVaGetValues(scrolled, XmNx, &x, XmNwidth, &width, nullptr);
  const Narrowed &narrowed = g_narrowed[which];
  return width + (x == narrowed.x && width == narrowed.width ? narrowed.by : 0);
}

// How much narrower than `width` the scrolled list `which` must be for
// the end of the directory it shows before its names to start at a whole
// component: a list wider than its names shows that end, scrolled as far
// as it goes. Its text's width changes as its scrolled window's does.
int ShortOfComponent(Widget box, unsigned char which, const PromptState::ListedNames &listed,
                     int width) {
  Widget list = Child(box, which);
  Widget bar = nullptr;
  XtVaGetValues(XtParent(list), XmNhorizontalScrollBar, &bar, nullptr);
  XmRenderTable fonts = nullptr;
  XtVaGetValues(list, XmNrenderTable, &fonts, nullptr);
  if (bar == nullptr || !XtIsManaged(bar) || fonts == nullptr || listed.shown.empty()) return 0;
  int maximum = 0, slider = 0;
  XtVaGetValues(bar, XmNmaximum, &maximum, XmNsliderSize, &slider, nullptr);
  const int start = maximum - (slider + width - WidthOf(XtParent(list)));
  const std::string &directory = g_prompt.Listing.shown_directory;
  if (start <= 0 || start >= g_prompt.Listing.directory_width) return 0;
  // The first component that starts at or past it.
  for (size_t slash = directory.find('/'); slash != std::string::npos;
       slash = directory.find('/', slash + 1)) {
    const int at = TextWidth(fonts, std::string_view(directory).substr(0, slash + 1));
    if (at >= start) return at - start;
  }
  return 0;
}

// Splits the row of the file box's two lists evenly once the box has
// laid them out: it gives a list the width of its longest name as far as
// it can and may leave the other a sliver. Each list scrolls what it
// cannot show, and one wider than its names is narrowed within its half
// as far as the directory's end it shows starts at a whole component:
// by a quarter of its half at most, and never below the width it has had
// since the dialog showed.
// The row is read with each list's half whole (HalfWidth), so that a
// second call lays out the same (no configure, no event).
void EvenLists(Widget box) {
  Widget dirs = XtParent(Child(box, XmDIALOG_DIR_LIST));
  Widget files = XtParent(Child(box, XmDIALOG_LIST));
  Widget dirs_label = Child(box, XmDIALOG_DIR_LIST_LABEL);
  Widget files_label = Child(box, XmDIALOG_LIST_LABEL);
  Position dirs_x = 0, files_x = 0, y = 0, label_y = 0;
  Dimension height = 0, border = 0;
  XtVaGetValues(dirs, XmNx, &dirs_x, XmNy, &y, XmNheight, &height, XmNborderWidth, &border,
                nullptr);
  XtVaGetValues(files, XmNx, &files_x, nullptr);
  Dimension label_height = 0;
  XtVaGetValues(files_label, XmNy, &label_y, XmNheight, &label_height, nullptr);
  const int dirs_width = HalfWidth(dirs, 0);
  const int row_end = files_x + HalfWidth(files, 1);
  int gap = files_x - (dirs_x + dirs_width + 2 * border);
  int each = (row_end - dirs_x - gap) / 2;
  if (each <= 0) return;
  auto files_at = static_cast<Position>(dirs_x + each + 2 * border + gap);
  auto files_each = static_cast<Dimension>(row_end - files_at);
  // A whole component is worth a little of a list's width: where the
  // next one starts further in (a long last component, names that need
  // little), the path's tail is cut there instead, mid-component. Never
  // narrower than the list was since the dialog showed, either.
  auto narrowed_by = [&](unsigned char which, const PromptState::ListedNames &listed, int half,
                         Dimension shown) {
    int by = std::min(ShortOfComponent(box, which, listed, half), half / 4);
    return std::max(std::min(by, half - static_cast<int>(shown)), 0);
  };
  g_narrowed[0] = {dirs_x, 0,
                   narrowed_by(XmDIALOG_DIR_LIST, g_prompt.Listing.dirs, each, g_shown_width[0])};
  g_narrowed[1] = {files_at, 0, narrowed_by(XmDIALOG_LIST, g_prompt.Listing.files, files_each,
                                            g_shown_width[1])};
  g_narrowed[0].width = static_cast<Dimension>(each - g_narrowed[0].by);
  g_narrowed[1].width = static_cast<Dimension>(files_each - g_narrowed[1].by);
  for (int which : {0, 1})
    g_shown_width[which] = std::max(g_shown_width[which], g_narrowed[which].width);
  XtConfigureWidget(dirs, dirs_x, y, g_narrowed[0].width, height, border);
  XtConfigureWidget(files, files_at, y, g_narrowed[1].width, height, border);
  XtConfigureWidget(dirs_label, dirs_x, label_y, static_cast<Dimension>(each), label_height, 0);
  XtConfigureWidget(files_label, files_at, label_y, files_each, label_height, 0);
}

// How many bytes two texts start with alike, in whole characters.
size_t CommonStart(const std::string &a, const std::string &b) {
  size_t common = 0;
  mblen(nullptr, 0);
  while (common < a.size()) {
    int n = mblen(a.data() + common, a.size() - common);
    size_t size = n > 0 ? static_cast<size_t>(n) : 1;
    if (a.compare(common, size, b, common, size) != 0) break;
    common += size;
  }
  return common;
}

// Scrolls a list of the file box past the directory its paths start
// with, so that it shows the start of each name (the box itself leaves a
// narrow list scrolled into the directory, every row alike). Where two
// names too long for the list look alike in what it shows (a long common
// prefix), it scrolls on to their ends instead, which tell them apart.
void ShowNameEnds(Widget list, const PromptState::ListedNames &listed) {
  Widget bar = nullptr;
  XtVaGetValues(XtParent(list), XmNhorizontalScrollBar, &bar, nullptr);
  XmRenderTable fonts = nullptr;
  XtVaGetValues(list, XmNrenderTable, &fonts, nullptr);
  if (bar == nullptr || !XtIsManaged(bar) || fonts == nullptr || listed.shown.empty()) return;
  int maximum = 0, slider = 0;
  XtVaGetValues(bar, XmNmaximum, &maximum, XmNsliderSize, &slider, nullptr);
  // The scrolled width is the widest path's with a margin on either side.
  const int margin = (maximum - listed.widest) / 2;
  const int past_directory = g_prompt.Listing.directory_width;
  const int shown_end = past_directory + slider - margin;  // of a path, from its start
  // The paths the list cuts off, in the list's order (by name).
  std::vector<const std::string *> cut;
  for (size_t i = 0; i < listed.shown.size(); ++i)
    if (listed.widths[i] > shown_end) cut.push_back(&listed.shown[i]);
  for (size_t i = 1; i < cut.size(); ++i) {
    size_t common = CommonStart(*cut[i - 1], *cut[i]);
    if (TextWidth(fonts, std::string_view(*cut[i]).substr(0, common), shown_end) >= shown_end) {
      XmListSetHorizPos(list, maximum - slider);
      return;
    }
  }
  XmListSetHorizPos(list, std::min(past_directory, maximum - slider));
}

// The dialog as wide as FileBoxWidth says, where it is; its lists
// scrolled. It never gets smaller while it is up, so that the pointer a
// user works with stays inside it (and the keys with it, where the
// window under the pointer has the focus).
void Refit(XtPointer box_pointer, XtIntervalId *) {
  auto box = static_cast<Widget>(box_pointer);
  g_prompt.FileBoxRefitPending = false;
  if (g_prompt.FileBoxUp) {
    Dimension width = 0, height = 0;
    XtVaGetValues(XtParent(box), XmNwidth, &width, XmNheight, &height, nullptr);
    SettleDialog(XtParent(box), g_prompt.FileBoxArea, std::max(width, FileBoxWidth(box)), height,
                 true);
    // The new names narrow their lists anew, at the width they have.
    EvenLists(box);
  }
  ShowFileBoxNameEnds(box);
}

// Once the box has done with a listing (it sets its fields after it).
void RefitSoon(Widget box) {
  if (g_prompt.FileBoxRefitPending) return;
  g_prompt.FileBoxRefitPending = true;
  XtAppAddTimeOut(XtWidgetToApplicationContext(box), 0, Refit, box);
}

// Whether both lists stand as EvenLists left them: the events of its own
// changes, and those of the box's that came before them, ask for nothing.
bool ListsAsEvened(Widget box) {
  for (int which : {0, 1}) {
    Widget scrolled = XtParent(Child(box, which == 0 ? XmDIALOG_DIR_LIST : XmDIALOG_LIST));
    Position x = 0;
    Dimension width = 0;
    XtVaGetValues(scrolled, XmNx, &x, XmNwidth, &width, nullptr);
    if (x != g_narrowed[which].x || width != g_narrowed[which].width) return false;
  }
  return true;
}

// The box lays the lists out anew whenever it is resized.
void EvenListsAgain(Widget, XtPointer box, XEvent *event, Boolean *) {
  if (event->type != ConfigureNotify || ListsAsEvened(static_cast<Widget>(box))) return;
  EvenLists(static_cast<Widget>(box));
  ShowFileBoxNameEnds(static_cast<Widget>(box));
}

}  // namespace

Widget CreateFileBox(Widget parent, const char *name, ArgList args, Cardinal count) {
  std::vector<Arg> all(args, args + count);
  all.resize(count + 3);
  XtSetArg(all[count], XmNdirSearchProc, dirSearchProc);
  XtSetArg(all[count + 1], XmNfileSearchProc, fileSearchProc);
  XtSetArg(all[count + 2], XmNqualifySearchDataProc, qualifySearchData);
  g_prompt.Listing.held = true;
  Widget box = XmCreateFileSelectionDialog(parent, const_cast<char *>(name), all.data(),
                                           static_cast<Cardinal>(all.size()));
  g_prompt.Listing.held = false;
  for (unsigned char list : {XmDIALOG_DIR_LIST, XmDIALOG_LIST})
    XtAddEventHandler(XtParent(Child(box, list)), StructureNotifyMask, False, EvenListsAgain, box);
  return box;
}

void SetFileBoxQuestion(Widget box, XmString label, XmString directory, XmString pattern) {
  PromptState::FileListing &listing = g_prompt.Listing;
  const int listed = listing.listings;
  // A new directory, even the same one anew, is a search of the box.
  XtVaSetValues(box, XmNselectionLabelString, label, XmNdirectory, directory, XmNpattern, pattern,
                nullptr);
  if (listing.listings != listed) return;
  // The box stays where it was, which for a new box is nowhere.
  const std::string here = WorkingDirectory();
  if (!here.empty() && here + "/" != TextOf(directory) && here != TextOf(directory)) {
    XmString working = Localized(here);
    XtVaSetValues(box, XmNdirectory, working, nullptr);
    XmStringFree(working);
    if (listing.listings != listed) return;
  }
  XmFileSelectionDoSearch(box, nullptr);
}

Dimension FileBoxWidth(Widget box) {
  const PromptState::FileListing &listing = g_prompt.Listing;
  Widget dirs = XtParent(Child(box, XmDIALOG_DIR_LIST));
  Widget files = XtParent(Child(box, XmDIALOG_LIST));
  Widget list = Child(box, XmDIALOG_LIST);
  Position dirs_x = 0, files_x = 0;
  Dimension border = 0, margin = 0;
  XtVaGetValues(dirs, XmNx, &dirs_x, XmNborderWidth, &border, nullptr);
  XtVaGetValues(files, XmNx, &files_x, nullptr);
  XtVaGetValues(box, XmNmarginWidth, &margin, nullptr);
  const int row = files_x + HalfWidth(files, 1) + 2 * border - dirs_x;
  const int beside_row = WidthOf(box) - row;  // the box's margins
  const int gap = files_x - (dirs_x + HalfWidth(dirs, 0) + 2 * border);
  // What a list shows of its text: its width less its highlight, shadow
  // and margins on either side (a list draws its highlight a pixel
  // further in than it says), and its scrolled window besides.
  Dimension highlight = 0, shadow = 0, list_margin = 0, item_margin = 0;
  XtVaGetValues(list, XmNhighlightThickness, &highlight, XmNshadowThickness, &shadow,
                XmNlistMarginWidth, &list_margin, XmNmarginWidth, &item_margin, nullptr);
  const int around_text = WidthOf(files) - WidthOf(list) +
                          2 * (highlight + shadow + list_margin + item_margin + 2);
  // The names past the directory their paths share, in a row of two
  // lists of about two thirds of the screen at most.
  const int names = std::max(listing.dirs.widest, listing.files.widest) - listing.directory_width;
  const int each = std::min(std::max(names, 0), MaxContentWidth(box) / 2);
  int width = beside_row + 2 * (each + around_text) + gap;
  // Everything else the box holds, as wide as each asks.
  WidgetList children = nullptr;
  Cardinal count = 0;
  XtVaGetValues(box, XmNchildren, &children, XmNnumChildren, &count, nullptr);
  int buttons = 0, button_count = 0;
  for (Cardinal i = 0; i < count; ++i) {
    Widget child = children[i];
    if (!XtIsManaged(child) || child == dirs || child == files) continue;
    XtWidgetGeometry preferred = {};
    XtQueryGeometry(child, nullptr, &preferred);
    if (XmIsPushButton(child) || XmIsPushButtonGadget(child)) {
      // The box gives every button of its row the widest one's width.
      buttons = std::max<int>(buttons, preferred.width);
      ++button_count;
    } else if (child != Child(box, XmDIALOG_SEPARATOR)) {
      width = std::max(width, preferred.width + 2 * margin);
    }
  }
  width = std::max(width, button_count * buttons + (button_count + 1) * margin);
  // The paths in the fields: the filter, and the selection's.
  for (unsigned char which : {XmDIALOG_FILTER_TEXT, XmDIALOG_TEXT}) {
    Widget field = Child(box, which);
    XmRenderTable fonts = nullptr;
    XtVaGetValues(field, XmNrenderTable, &fonts, nullptr);
    char *text = XmTextGetString(field);
    if (fonts != nullptr && text != nullptr)
      width = std::max<int>(width, DialogWidthFor(box, field, TextWidth(fonts, text), 0));
    XtFree(text);
  }
  return static_cast<Dimension>(std::min(width, WidthOfScreen(XtScreen(box))));
}

void ShowFileBoxNameEnds(Widget box) {
  ShowNameEnds(Child(box, XmDIALOG_DIR_LIST), g_prompt.Listing.dirs);
  ShowNameEnds(Child(box, XmDIALOG_LIST), g_prompt.Listing.files);
}

void FileBoxShown(Widget box, Widget area) {
  g_prompt.FileBoxUp = true;
  g_prompt.FileBoxArea = area;
  EvenLists(box);
  ShowFileBoxNameEnds(box);
}

void FileBoxHidden() {
  g_shown_width[0] = g_shown_width[1] = 0;
  g_prompt.FileBoxUp = false;
  g_prompt.FileBoxArea = nullptr;
}

}  // namespace motif_prompt

