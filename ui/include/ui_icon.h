/* Icons of the X tools: the icon registry (icon-definition files along
 * ICON_PATH, bitmap files along BITMAP_PATH, compiled-in bitmaps), the
 * logo, and bitmaps by file kind. Toolkit thread only. */
#ifndef VELO_UI_ICON_H
#define VELO_UI_ICON_H

#include "veloui_export.h"

#include <sys/stat.h>

#include <X11/Intrinsic.h>
#include <X11/Xlib.h>

#include "msgtable.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Every path handed out fits this many bytes with its terminator; callers
 * pass buffers of at least this size. */
#define UI_ICON_PATH_MAX 1024

/* Attribute kinds of icon-definition files (the parser's keyword codes). */
enum {
  UI_ICON_ATTR_ICON = 262,
  UI_ICON_ATTR_SELECTED_ICON = 263,
  UI_ICON_ATTR_COLOR = 264,
  UI_ICON_ATTR_MASK = 265,
  UI_ICON_ATTR_OVERLAY = 266
};

/* An attribute of a type: kind and the word after the keyword. */
typedef struct UiIconAttr {
  struct UiIconAttr *next; /* next attribute of the same type, or null */
  int kind;                /* UI_ICON_ATTR_* */
  char *word;
} UiIconAttr;

/* A type of the registry: its name and attributes in written order. */
typedef struct UiIconType {
  char *name;
  UiIconAttr *attributes;
} UiIconType;

/* Bitmap-entry states besides a pixmap. */
#define UI_ICON_NOT_LOADED 0L
#define UI_ICON_LOAD_FAILED (-1L)

/* One bitmap file of a name; the entries of a name stand in strictly
 * descending order of size. */
typedef struct UiIconBitmap {
  struct UiIconBitmap *next; /* next smaller size, or null */
  char *path;
  int size;
  long state;                /* UI_ICON_NOT_LOADED, UI_ICON_LOAD_FAILED or a Pixmap */
  unsigned int width, height;
} UiIconBitmap;

/* What uiIcon and uiIconBitmap hand out. */
typedef struct UiIconResult {
  Pixmap pixmap;
  unsigned int width, height;
  const char *color; /* the type's first COLOR word, or null */
} UiIconResult;

/* A compiled-in bitmap: X bitmap data, rows of bytes, lowest bit leftmost. */
typedef struct UiIconInternalBitmap {
  const char *name;
  const unsigned char *bits;
  int width;
  int height;
} UiIconInternalBitmap;

extern VELO_UI_EXPORT const UiIconInternalBitmap *const g_internal_bitmaps[];
extern VELO_UI_EXPORT const int g_internal_bitmap_count;

/* The registry's texts; the positions from its rows. */
extern VELO_UI_EXPORT const MessageTableRecord _uiIcon_ui_msg_table;
enum {
#define MSG MSGTABLE_POSITION
#include "ui_icon_msg.def"
#undef MSG
  UI_ICON_MSG_COUNT
};

/* Builds the registry (once per process; lookups call it). 0, or -1 when it
 * could not be built (a later call tries again). */
VELO_UI_EXPORT int uiIconInitialize(void);

/* The icon of the first of `types` (null-ended) that has one at the largest
 * size not above `size`, else of "default". a and b are passed on to the
 * retry. 0 and *out filled, or -1. */
VELO_UI_EXPORT int uiIcon(Widget widget, const char *const *types, int size, void *a, void *b,
                          UiIconResult *out);

/* The bitmap of a name at the largest loadable size not above `size`. */
VELO_UI_EXPORT int uiIconBitmap(Widget widget, const char *name, int size, UiIconResult *out);

/* Copies into path (UI_ICON_PATH_MAX bytes) the file of the largest entry of
 * name not above size, loaded or not. */
VELO_UI_EXPORT int uiIconBitmapFile(Widget widget, const char *name, int size, char *path);

/* Copies the files of the last ICON and SELECTED_ICON attributes of the first
 * usable type (or a compiled-in bitmap's bare name) into icon_file and
 * selected_file (UI_ICON_PATH_MAX bytes each; the second may be empty). */
VELO_UI_EXPORT int uiIconTypeBitmapFiles(Widget widget, const char *const *types, int size, void *a,
                                         void *b, char *icon_file, char *selected_file);

/* The entry of name (exact case) of the largest size not above `size` that
 * has not failed to load. Needs a built registry. */
VELO_UI_EXPORT int uiIconFindFile(const char *name, int size, UiIconBitmap **entry);

/* Reads the entry's file on the widget's display; returns the new state. */
VELO_UI_EXPORT long uiIconGetBitmap(Widget widget, UiIconBitmap *entry);

/* 1 when the compiled-in bitmaps are in use and hold name at a size in
 * 1..size; with a widget, *pixmap is made from it (the widget's colours when
 * foreground equals background). Else 0. */
VELO_UI_EXPORT int check_internal_bitmap_cache(Widget widget, const char *name, int size,
                                               Pixel foreground, Pixel background, Pixmap *pixmap);

/* Fills the word mark scaled to the rectangle, with gc's colours. */
VELO_UI_EXPORT void uiUtlDrawLogo(Display *display, Drawable drawable, GC gc, int x, int y,
                                  int width, int height);

/* A new 64-byte block (free it) naming the bitmap file for the kind of path
 * (socket, directory, device, anything else); record is the path's stat,
 * or null to examine it here. Always 0. */
VELO_UI_EXPORT int fileutl_type(const char *path, long ignored, const struct stat *record,
                                char **name);

/* A plain and an inverted pixmap of depth made from a bitmap file, read once
 * per file name and kept for the process. 0, or XReadBitmapFile's result. */
VELO_UI_EXPORT int ui_icon(Display *display, Drawable drawable, int depth, const char *file,
                           long ignored1, long ignored2, unsigned int *width, unsigned int *height,
                           Pixmap *pixmap, Pixmap *inverted, int *x_hot, int *y_hot);

#ifdef __cplusplus
}
#endif

#endif
