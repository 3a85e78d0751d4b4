// Busy pointers: input-only windows over top-level widgets that take the
// pointer and show a watch, or a clock whose hand turns at each clock tick
// of the message layer. Exceptions keep parts of a busy window usable.
#include <X11/StringDefs.h>
#include <X11/cursorfont.h>

#include <cstring>

#include "imsg.h"
#include "stg.h"
#include "ui_busy_internal.h"
#include "ui_util.h"

namespace {

// ---- the clock pictures: a wristwatch, its hand turning a twelfth of a
// turn per frame from twelve o'clock; the mask is the watch filled.

constexpr int kFrames = 12;

struct ClockBitmaps {
  unsigned char frames[kFrames][32];
  unsigned char mask[32];
};

constexpr void SetBit(unsigned char *bits, int x, int y) {
  if (x >= 0 && x < 16 && y >= 0 && y < 16) bits[y * 2 + x / 8] |= static_cast<unsigned char>(1u << (x % 8));
}

constexpr ClockBitmaps MakeClock() {
  ClockBitmaps c{};
  // Hand tip offsets from the centre, clockwise from twelve o'clock.
  constexpr int dx[kFrames] = {0, 2, 3, 4, 3, 2, 0, -2, -3, -4, -3, -2};
  constexpr int dy[kFrames] = {-4, -3, -2, 0, 2, 3, 4, 3, 2, 0, -2, -3};
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      int d2 = (x - 8) * (x - 8) + (y - 8) * (y - 8);
      bool strap = x >= 6 && x <= 10 && (y <= 2 || y >= 14);
      bool crown = x >= 13 && x <= 14 && y >= 7 && y <= 9;
      if (d2 <= 36 || strap || crown) SetBit(c.mask, x, y);
      bool ring = d2 >= 20 && d2 <= 34;
      for (int f = 0; f < kFrames; ++f)
        if (ring || (strap && d2 > 34) || crown) SetBit(c.frames[f], x, y);
    }
  }
  for (int f = 0; f < kFrames; ++f) {
    for (int i = 0; i <= 4; ++i) SetBit(c.frames[f], 8 + dx[f] * i / 4, 8 + dy[f] * i / 4);
  }
  return c;
}

constexpr ClockBitmaps kClock = MakeClock();

struct ClockCursor {
  const unsigned char *bits;
  Cursor cursor;  // 0 until made
};
const unsigned char *const ClockMask = kClock.mask;

// ---- records: one per covered top-level widget, per busy function.

struct ExceptionNode {
  ExceptionNode *next;
  Window window;
};

struct BusyRecord {
  BusyRecord *next;
  Widget widget;
  Window cover;              // 0 until made
  ExceptionNode *exceptions; // uiUtlBusy only
  int shown;
};


// The busy pointers' process-wide state: one record. Its cursors belong to
// one X server; uiBusyResetForTests frees the records and forgets the rest.
struct BusyState {
  ClockCursor CursorArr[kFrames] = {};
  int CurrCursor = 0;                  // frame last set
  BusyRecord *WatchRecords = nullptr;  // uiUtlBusyCursor
  BusyRecord *ClockRecords = nullptr;  // uiUtlBusy
  Cursor WatchCursor = 0;
  Cursor ArrowCursor = 0;
};
BusyState g_busy;

void FreeRecord(BusyRecord *record) {
  for (ExceptionNode *node = record->exceptions; node != nullptr;) {
    ExceptionNode *next = node->next;
    stg_free(node);
    node = next;
  }
  stg_free(record);
}

void FreeRecords(BusyRecord *record) {
  while (record != nullptr) {
    BusyRecord *next = record->next;
    FreeRecord(record);
    record = next;
  }
}

// A covered widget that goes away takes its record along; its windows die
// with the widget's window.
void ForgetRecord(Widget widget, XtPointer list_pointer, XtPointer) {
  auto **list = static_cast<BusyRecord **>(list_pointer);
  for (BusyRecord **link = list; *link != nullptr; link = &(*link)->next) {
    BusyRecord *record = *link;
    if (record->widget != widget) continue;
    *link = record->next;
    FreeRecord(record);
    return;
  }
}

BusyRecord *FindOrAdd(BusyRecord **list, Widget widget) {
  BusyRecord **link = list;
  for (; *link != nullptr; link = &(*link)->next)
    if ((*link)->widget == widget) return *link;
  auto *record = static_cast<BusyRecord *>(stg_malloc(sizeof(BusyRecord)));
  if (record == nullptr) return nullptr;
  std::memset(record, 0, sizeof *record);
  record->widget = widget;
  *link = record;
  XtAddCallback(widget, XtNdestroyCallback, ForgetRecord, list);
  return record;
}

Window MakeInputWindow(Display *display, Window parent, int width, int height, Cursor cursor) {
  XSetWindowAttributes attributes = {};
  attributes.cursor = cursor;
  return XCreateWindow(display, parent, 0, 0, static_cast<unsigned>(width),
                       static_cast<unsigned>(height), 0, CopyFromParent, InputOnly,
                       CopyFromParent, CWCursor, &attributes);
}

// The cover: as large as the screen, so it takes every pointer event over
// the widget's window.
void MakeCover(BusyRecord *record, Cursor cursor) {
  Display *display = XtDisplay(record->widget);
  int screen = DefaultScreen(display);
  record->cover = MakeInputWindow(display, XtWindow(record->widget),
                                  DisplayWidth(display, screen), DisplayHeight(display, screen),
                                  cursor);
}

void FlushFirst(BusyRecord *list) {
  if (list != nullptr) XFlush(XtDisplay(list->widget));
}

void MakeClockCursors(Widget widget) {
  Display *display = XtDisplay(widget);
  Window window = XtIsRealized(widget) ? XtWindow(widget) : RootWindowOfScreen(XtScreen(widget));
  Pixmap mask = XCreateBitmapFromData(display, window, reinterpret_cast<const char *>(ClockMask),
                                      16, 16);
  XColor black = {}, white = {};
  white.red = white.green = white.blue = 65535;
  for (int f = 0; f < kFrames; ++f) {
    g_busy.CursorArr[f].bits = kClock.frames[f];
    Pixmap source = XCreateBitmapFromData(
        display, window, reinterpret_cast<const char *>(g_busy.CursorArr[f].bits), 16, 16);
    g_busy.CursorArr[f].cursor = XCreatePixmapCursor(display, source, mask, &black, &white, 14, 8);
    XFreePixmap(display, source);
  }
  XFreePixmap(display, mask);
  g_busy.ArrowCursor = XCreateFontCursor(display, XC_left_ptr);
}

// The clock step: the next frame on every shown clock cover.
void changeCursor(void *) {
  g_busy.CurrCursor = g_busy.CurrCursor == kFrames - 1 ? 0 : g_busy.CurrCursor + 1;
  for (BusyRecord *record = g_busy.ClockRecords; record != nullptr; record = record->next)
    if (record->shown)
      XDefineCursor(XtDisplay(record->widget), record->cover,
                    g_busy.CursorArr[g_busy.CurrCursor].cursor);
  FlushFirst(g_busy.ClockRecords);
}

// Where an exception sits inside the covered widget: its own position plus
// those of its ancestors below the covered widget.
void ExceptionPlace(Widget exception, Widget top, Position *x, Position *y) {
  int sum_x = 0, sum_y = 0;
  for (Widget w = exception; w != nullptr && XtParent(w) != top && XtParent(w) != nullptr;
       w = XtParent(w)) {
    Position wx = 0, wy = 0;
    XtVaGetValues(w, XtNx, &wx, XtNy, &wy, nullptr);
    sum_x += wx;
    sum_y += wy;
  }
  *x = static_cast<Position>(sum_x);
  *y = static_cast<Position>(sum_y);
}

void ShowExceptions(BusyRecord *record, UiUtlBusyException *exceptions) {
  Display *display = XtDisplay(record->widget);
  ExceptionNode **link = &record->exceptions;
  for (UiUtlBusyException *e = exceptions; e->widget != nullptr; ++e) {
    if (*link == nullptr) {
      auto *node = static_cast<ExceptionNode *>(stg_malloc(sizeof(ExceptionNode)));
      if (node == nullptr) return;
      std::memset(node, 0, sizeof *node);
      node->window = MakeInputWindow(display, record->cover, 1, 1, g_busy.ArrowCursor);
      *link = node;
    }
    ExceptionNode *node = *link;
    Position x = 0, y = 0;
    Dimension width = 0, height = 0;
    ExceptionPlace(e->widget, record->widget, &x, &y);
    XtVaGetValues(e->widget, XtNwidth, &width, XtNheight, &height, nullptr);
    // A window cannot be empty.
    XMoveResizeWindow(display, node->window, x, y, width > 0 ? width : 1, height > 0 ? height : 1);
    XMapRaised(display, node->window);
    if (e->proc != nullptr) e->proc(e->widget, e->client_data, node->window);
    link = &node->next;
  }
}

void HideAll(BusyRecord *list) {
  for (BusyRecord *record = list; record != nullptr; record = record->next) {
    if (!record->shown) continue;
    Display *display = XtDisplay(record->widget);
    XUnmapWindow(display, record->cover);
    for (ExceptionNode *node = record->exceptions; node != nullptr; node = node->next)
      XUnmapWindow(display, node->window);
    record->shown = 0;
  }
  FlushFirst(list);
}

}  // namespace

void uiUtlBusyCursor(Widget *widgets, int on) {
  if (!on) {
    HideAll(g_busy.WatchRecords);
    return;
  }
  if (widgets == nullptr || widgets[0] == nullptr) return;
  if (g_busy.WatchCursor == 0)
    g_busy.WatchCursor = XCreateFontCursor(XtDisplay(widgets[0]), XC_watch);
  for (Widget *w = widgets; *w != nullptr; ++w) {
    // A widget without a window yet has nothing to cover.
    if (!XtIsRealized(*w)) continue;
    BusyRecord *record = FindOrAdd(&g_busy.WatchRecords, *w);
    if (record == nullptr) continue;
    if (record->cover == 0) MakeCover(record, g_busy.WatchCursor);
    XMapRaised(XtDisplay(*w), record->cover);
    record->shown = 1;
  }
  FlushFirst(g_busy.WatchRecords);
}

void uiUtlBusy(UiUtlBusyEntry *entries, int on) {
  if (!on) {
    HideAll(g_busy.ClockRecords);
    return;
  }
  if (entries == nullptr || entries[0].widget == nullptr) return;
  if (g_busy.CursorArr[0].cursor == 0) MakeClockCursors(entries[0].widget);
  for (UiUtlBusyEntry *entry = entries; entry->widget != nullptr; ++entry) {
    if (!XtIsRealized(entry->widget)) continue;
    BusyRecord *record = FindOrAdd(&g_busy.ClockRecords, entry->widget);
    if (record == nullptr) continue;
    if (record->cover == 0) MakeCover(record, g_busy.CursorArr[0].cursor);
    if (entry->exceptions != nullptr && entry->exceptions[0].widget != nullptr)
      ShowExceptions(record, entry->exceptions);
    XMapRaised(XtDisplay(entry->widget), record->cover);
    record->shown = 1;
    imsg_set_clock_callback(changeCursor, entry->widget);
  }
  FlushFirst(g_busy.ClockRecords);
}

// Forgets every busy record and cursor, as at start (the covered widgets'
// destroy callbacks then find nothing to take).
void uiBusyResetForTests() {
  FreeRecords(g_busy.WatchRecords);
  FreeRecords(g_busy.ClockRecords);
  g_busy = BusyState();
}
