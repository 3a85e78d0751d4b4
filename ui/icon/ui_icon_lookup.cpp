// Lookups of the icon registry: bitmaps by name, icons and bitmap files by a
// list of type names (falling back to "default"), and the compiled-in
// bitmaps that stand in for bitmap directories.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <X11/StringDefs.h>
#include <X11/Xlib.h>

#include "ui_icon_internal.h"

namespace {

// Answers icon questions from the registry in g_ui_icon, which the by-name and by-type lookups
// have built on first need. A type name leads to its attributes, an attribute's word to a list of
// bitmap entries in descending size, and that list to a pixmap or a path. Pixmaps are read from
// disk on demand and their ids kept in the entries, so later lookups share them. When no type in a
// list yields a result, the lookup runs once more with "default".
bool built() { return g_ui_icon.UiIconInitialized || uiIconInitialize() == 0; }

// The first attribute of kind (or the last one when last is set).
const UiIconAttr *find_attr(const UiIconType *type, int kind, bool last) {
  const UiIconAttr *found = nullptr;
  for (const UiIconAttr *a = type->attributes; a; a = a->next) {
    if (a->kind != kind) continue;
    found = a;
    if (!last) break;
  }
  return found;
}

// Loads the entries not above size, largest first, until one gives a pixmap.
bool first_loadable(Widget widget, UiIconBitmap *list, int size, UiIconResult *out) {
  // The list descends in size, so the first entry that fits is the largest. With sizes 48, 32 and
  // 16 and a limit of 40, 48 is passed over, 32 is tried, and 16 only if 32 gives no pixmap.
  for (UiIconBitmap *e = list; e; e = e->next) {
    if (e->size > size) continue;
    if (e->state == UI_ICON_NOT_LOADED) uiIconGetBitmap(widget, e);
    // Tested again because the load above rewrites e->state; an entry may still be unloaded here,
    // for example when the widget is not realized.
    if (e->state != UI_ICON_NOT_LOADED && e->state != UI_ICON_LOAD_FAILED) {
      *out = UiIconResult{static_cast<Pixmap>(e->state), e->width, e->height, nullptr};
      return true;
    }
  }
  return false;
}

// Cuts text longer than 1023 bytes and always terminates it, so buffer must hold UI_ICON_PATH_MAX
// bytes.
void copy_path(char *buffer, const char *text) {
  std::snprintf(buffer, UI_ICON_PATH_MAX, "%s", text);
}

const char *const kDefaultType[] = {"default", nullptr};

// The name of the last of types, or null for an empty list.
const char *last_name(const char *const *types) {
  const char *last = nullptr;
  for (size_t i = 0; types && types[i]; i++) last = types[i];
  return last;
}

// Keeps the fallback from recursing forever: the retry passes a list ending in "default", which
// gives false here. An empty or null list also gives false, so it gets no fallback.
bool retry_with_default(const char *const *types) {
  const char *last = last_name(types);
  return last && std::strcmp(last, "default") != 0;
}

}  // namespace

extern "C" {


int uiIconFindFile(const char *name, int size, UiIconBitmap **entry) {
  for (UiIconBitmap *e = uiIconLookupBitmap(name); e; e = e->next) {
    if (e->state != UI_ICON_LOAD_FAILED && e->size >= 1 && e->size <= size) {
      if (entry) *entry = e;
      return 0;
    }
  }
  return -1;
}

long uiIconGetBitmap(Widget widget, UiIconBitmap *entry) {
  if (!entry) return UI_ICON_LOAD_FAILED;
  // The state stays as it was, so an entry asked for too early can still be loaded once the widget
  // is realized.
  if (!widget || !XtIsRealized(widget)) return entry->state;  // needs a window to read onto
  unsigned int width = 0, height = 0;
  Pixmap pixmap = None;
  int x_hot = 0, y_hot = 0;
  int rc = XReadBitmapFile(XtDisplay(widget), XtWindow(widget), entry->path, &width, &height,
                           &pixmap, &x_hot, &y_hot);
  if (rc == BitmapSuccess) {
    // From here on the state is the pixmap id itself, which is how first_loadable knows to reuse
    // it without reading the file again.
    entry->state = static_cast<long>(pixmap);
    entry->width = width;
    entry->height = height;
  } else {
    // Out of memory may pass; any other failure is final.
    entry->state = rc == BitmapNoMemory ? UI_ICON_NOT_LOADED : UI_ICON_LOAD_FAILED;
  }
  return entry->state;
}

int uiIconBitmap(Widget widget, const char *name, int size, UiIconResult *out) {
  if (!built()) return -1;
  UiIconResult result{};
  if (!first_loadable(widget, uiIconLookupBitmap(name), size, &result)) return -1;
  // Written only on success; a null out still loads the bitmap and reports whether there is one.
  if (out) *out = result;
  return 0;
}

int uiIconBitmapFile(Widget, const char *name, int size, char *path) {
  if (!built()) return -1;
  for (UiIconBitmap *e = uiIconLookupBitmap(name); e; e = e->next) {
    // The load state is not consulted, unlike in uiIconFindFile.
    if (e->size <= size) {
      if (path) copy_path(path, e->path);
      return 0;
    }
  }
  return -1;
}

int uiIcon(Widget widget, const char *const *types, int size, void *a, void *b,
           UiIconResult *out) {
  if (!built()) return -1;
  for (size_t i = 0; types && types[i]; i++) {
    const UiIconType *type = uiIconLookupType(types[i]);
    if (!type) continue;
    const UiIconAttr *icon = find_attr(type, UI_ICON_ATTR_ICON, false);
    if (!icon) continue;
    UiIconBitmap *list = uiIconLookupBitmap(icon->word);
    UiIconResult result{};
    // A type whose bitmaps are all too large or unloadable does not end the search; the next type
    // gets its turn.
    if (!list || !first_loadable(widget, list, size, &result)) continue;
    const UiIconAttr *color = find_attr(type, UI_ICON_ATTR_COLOR, false);
    result.color = color ? color->word : nullptr;
    if (out) *out = result;
    return 0;
  }
  if (retry_with_default(types)) return uiIcon(widget, kDefaultType, size, a, b, out);
  return -1;
}

int uiIconTypeBitmapFiles(Widget widget, const char *const *types, int size, void *a, void *b,
                          char *icon_file, char *selected_file) {
  if (!icon_file || !selected_file || !built()) return -1;
  for (size_t i = 0; types && types[i]; i++) {
    const UiIconType *type = uiIconLookupType(types[i]);
    if (!type || !type->attributes) continue;
    // Takes the last attribute of each kind, where uiIcon takes the first, so a type with two icon
    // attributes can give different answers in the two lookups.
    const UiIconAttr *icon = find_attr(type, UI_ICON_ATTR_ICON, true);
    const UiIconAttr *selected = find_attr(type, UI_ICON_ATTR_SELECTED_ICON, true);
    if (!icon) continue;
    UiIconBitmap *entry = nullptr;
    // Bitmap files win over compiled-in ones. The selected icon is then sought among files only,
    // and an empty string tells the caller there is none.
    if (uiIconFindFile(icon->word, size, &entry) == 0) {
      copy_path(icon_file, entry->path);
      UiIconBitmap *sel = nullptr;
      if (selected && uiIconFindFile(selected->word, size, &sel) == 0)
        copy_path(selected_file, sel->path);
      else
        selected_file[0] = '\0';
      return 0;
    }
    // Null widget and pixmap make this a pure existence test, so the zero colours are never used.
    if (check_internal_bitmap_cache(nullptr, icon->word, size, 0, 0, nullptr)) {
      copy_path(icon_file, icon->word);
      if (selected && check_internal_bitmap_cache(nullptr, selected->word, size, 0, 0, nullptr))
        copy_path(selected_file, selected->word);
      else
        selected_file[0] = '\0';
      return 0;
    }
  }
  if (retry_with_default(types))
    return uiIconTypeBitmapFiles(widget, kDefaultType, size, a, b, icon_file, selected_file);
  return -1;
}

int check_internal_bitmap_cache(Widget widget, const char *name, int size, Pixel foreground,
                                Pixel background, Pixmap *pixmap) {
  // The environment is read once per process; later changes to BITMAP_PATH have no effect on this
  // choice.
  if (!g_ui_icon.g_init_use_internal_bitmaps) {
    const char *path = std::getenv("BITMAP_PATH");
    g_ui_icon.g_use_internal_bitmaps =
        !path || !*path || std::strstr(path, "INTERNAL_CACHE") != nullptr;
    g_ui_icon.g_init_use_internal_bitmaps = 1;
  }
  if (!g_ui_icon.g_use_internal_bitmaps || !name) return 0;
  const UiIconInternalBitmap *best = nullptr;
  for (int i = 0; i < g_internal_bitmap_count; i++) {
    const UiIconInternalBitmap *r = g_internal_bitmaps[i];
    // Only height is held against size; width is not limited. Of heights 16, 32 and 64 with size
    // 48, 32 is chosen, whatever the table order.
    if (r->height < 1 || r->height > size || std::strcmp(r->name, name) != 0) continue;
    if (!best || r->height > best->height) best = r;
  }
  if (!best) return 0;
  // A pixmap with nowhere to go would only be lost on the server.
  if (!widget || !pixmap) return 1;
  // Equal colours would draw an invisible bitmap, so they serve as the request for the widget's
  // own pair.
  if (foreground == background)
    XtVaGetValues(widget, XtNforeground, &foreground, XtNbackground, &background, nullptr);
  Screen *screen = XtScreen(widget);
  // Each call makes a new pixmap at the screen's default depth and keeps no record of it, so it
  // belongs to the caller.
  Pixmap made = XCreatePixmapFromBitmapData(
      XtDisplay(widget), RootWindowOfScreen(screen),
      reinterpret_cast<char *>(const_cast<unsigned char *>(best->bits)),
      static_cast<unsigned>(best->width), static_cast<unsigned>(best->height), foreground,
      background, static_cast<unsigned>(DefaultDepthOfScreen(screen)));
  *pixmap = made;
  return 1;
}

}  // extern "C"
