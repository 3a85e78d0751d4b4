// Bitmaps by file kind for file browsers: a bitmap file name per kind of
// path, and a cache of bitmap files read once into a plain and an inverted
// pixmap. The cache grows as needed and keeps names whole.
#include <sys/stat.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ui_icon_internal.h"

namespace {

struct Slot {
  std::string name;
  Pixmap pixmap;
  Pixmap inverted;
  unsigned int width, height;
};

// One graphics context per display and depth: a context only serves
// drawables of the depth it was made on.
struct DepthGC {
  Display *display;
  int depth;
  GC gc;
};

std::vector<Slot> file_map;
std::vector<DepthGC> gcs;

GC gc_for(Display *display, int depth, Drawable made_on) {
  for (const DepthGC &g : gcs)
    if (g.display == display && g.depth == depth) return g.gc;
  XGCValues values{};
  GC gc = XCreateGC(display, made_on, 0, &values);
  gcs.push_back(DepthGC{display, depth, gc});
  return gc;
}

void copy_with(Display *display, GC gc, unsigned long fg, unsigned long bg, Pixmap bitmap,
               Pixmap to, unsigned int w, unsigned int h) {
  XGCValues values{};
  values.foreground = fg;
  values.background = bg;
  XChangeGC(display, gc, GCForeground | GCBackground, &values);
  XCopyPlane(display, bitmap, to, gc, 0, 0, w, h, 0, 0, 1);
}

}  // namespace

extern "C" {

int fileutl_type(const char *path, long, const struct stat *record, char **name) {
  struct stat temp;
  if (!record && path && ::stat(path, &temp) == 0) record = &temp;
  // A path that cannot be examined counts as anything else.
  const char *kind = "/usr/include/X11/bitmaps/velo_icon";
  if (record) {
    switch (record->st_mode & 0xF000) {
      case 0xC000:
        kind = "/usr/include/X11/bitmaps/velo_sock";
        break;
      case 0x4000:
        kind = "/usr/include/X11/bitmaps/velo_fold";
        break;
      case 0x6000:
      case 0x2000:
        kind = "/usr/include/X11/bitmaps/velo_dev";
        break;
      default:
        break;
    }
  }
  char *block = static_cast<char *>(std::malloc(64));
  if (block) std::snprintf(block, 64, "%s", kind);
  if (name) *name = block;
  else std::free(block);
  return 0;
}

int ui_icon(Display *display, Drawable drawable, int depth, const char *file, long, long,
            unsigned int *width, unsigned int *height, Pixmap *pixmap, Pixmap *inverted,
            int *x_hot, int *y_hot) {
  if (!file) return BitmapOpenFailed;
  const Slot *hit = nullptr;
  for (const Slot &s : file_map) {
    if (s.name == file) {
      hit = &s;
      break;
    }
  }
  if (!hit) {
    unsigned int w = 0, h = 0;
    Pixmap bitmap = None;
    int xh = -1, yh = -1;
    int rc = XReadBitmapFile(display, drawable, file, &w, &h, &bitmap, &xh, &yh);
    if (rc != BitmapSuccess) return rc;
    if (x_hot) *x_hot = xh;
    if (y_hot) *y_hot = yh;
    unsigned int d = static_cast<unsigned int>(depth);
    Pixmap plain = XCreatePixmap(display, drawable, w, h, d);
    Pixmap reversed = XCreatePixmap(display, drawable, w, h, d);
    GC gc = gc_for(display, depth, reversed);
    copy_with(display, gc, 1, 0, bitmap, plain, w, h);
    copy_with(display, gc, 0, 1, bitmap, reversed, w, h);
    XFreePixmap(display, bitmap);
    file_map.push_back(Slot{file, plain, reversed, w, h});
    hit = &file_map.back();
  }
  if (width) *width = hit->width;
  if (height) *height = hit->height;
  if (pixmap) *pixmap = hit->pixmap;
  if (inverted) *inverted = hit->inverted;
  return 0;
}

void ui_icon_reset_cache_for_tests(void) {
  for (const DepthGC &g : gcs) XFreeGC(g.display, g.gc);
  ui_icon_forget_cache_for_tests();
}

void ui_icon_forget_cache_for_tests(void) {
  file_map.clear();
  gcs.clear();
}

}  // extern "C"
