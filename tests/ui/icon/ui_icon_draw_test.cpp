// Drawing under Xvfb: the logo's placement and scaling, bitmap names by file
// kind, and the file-kind pixmap cache (read once, plain and inverted, any
// number of names of any length, more than one depth). Screenshots of the
// logo, the file-kind bitmaps and the compiled-in bitmaps are left for a
// person to look at.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "icon/ui_icon_internal.h"
#include "support/screenshot.h"
#include "support/tempdir.h"
#include "support/xdrive.h"
#include "support/xvfb.h"

namespace {

using velo_test::TempDir;

// Each test gets a new fixture, with its own virtual server, connection, error trap and scratch
// directory. The pixmap cache lives outside the fixture and keeps X ids, so it is emptied before
// and after every test: an id from one connection means nothing on the next.
class IconDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(xvfb_.ok());
    dpy_ = XOpenDisplay(nullptr);
    ASSERT_NE(dpy_, nullptr);
    root_ = DefaultRootWindow(dpy_);
    depth_ = DefaultDepth(dpy_, DefaultScreen(dpy_));
    ui_icon_reset_cache_for_tests();
    x_errors_.emplace(dpy_);
  }
  void TearDown() override {
    ui_icon_reset_cache_for_tests();
    // TearDown also runs when SetUp stopped at a failed assertion, and dpy_ is then null. The trap
    // was built on the display, so it goes before the connection closes.
    if (dpy_) {
      x_errors_.reset();
      XCloseDisplay(dpy_);
    }
  }

  // A white pixmap with the logo drawn in black at (x, y, w, h).
  Pixmap Logo(int pw, int ph, int x, int y, int w, int h) {
    Pixmap p = XCreatePixmap(dpy_, root_, pw, ph, depth_);
    GC gc = XCreateGC(dpy_, p, 0, nullptr);
    XSetForeground(dpy_, gc, WhitePixel(dpy_, 0));
    // A new pixmap has undefined contents; without this fill, stray black pixels could enter the
    // box that Ink measures. The caller frees the pixmap.
    XFillRectangle(dpy_, p, gc, 0, 0, pw, ph);
    XSetForeground(dpy_, gc, BlackPixel(dpy_, 0));
    uiUtlDrawLogo(dpy_, p, gc, x, y, w, h);
    XFreeGC(dpy_, gc);
    return p;
  }

  // The bounding box of black pixels: {left, top, right, bottom}, or all -1.
  struct Box {
    // Coordinates are inclusive, so a box n pixels wide has right - left == n - 1. With no ink the
    // difference is -1 - -1 = 0, the same as for a single column.
    int left = -1, top = -1, right = -1, bottom = -1;
  };
  // Rows are scanned from the top, so the first black pixel settles top and the latest one gives
  // bottom, while left and right are compared on every hit. pw and ph must lie within the pixmap,
  // or XGetImage fails with BadMatch.
  Box Ink(Pixmap p, int pw, int ph) {
    XImage *img = XGetImage(dpy_, p, 0, 0, pw, ph, AllPlanes, ZPixmap);
    Box b;
    for (int y = 0; y < ph; y++)
      for (int x = 0; x < pw; x++)
        if (XGetPixel(img, x, y) == BlackPixel(dpy_, 0)) {
          if (b.left < 0 || x < b.left) b.left = x;
          if (b.top < 0) b.top = y;
          if (x > b.right) b.right = x;
          b.bottom = y;
        }
    XDestroyImage(img);
    return b;
  }

  unsigned long Pixel(Pixmap p, int x, int y) {
    XImage *img = XGetImage(dpy_, p, x, y, 1, 1, AllPlanes, ZPixmap);
    unsigned long v = XGetPixel(img, 0, 0);
    XDestroyImage(img);
    return v;
  }

  // An n x n bitmap file with a border, set bits on the edge only.
  std::string Bitmap(const std::string &path, int n) {
    // Rows are padded to whole bytes: n = 12 takes (12 + 7) / 8 = 2 bytes a row and 24 in all.
    // Within a byte the lowest bit is the leftmost pixel, so x = 9 lands in byte 1 as 1 << 1.
    std::string bits((n + 7) / 8 * n, '\0');
    for (int y = 0; y < n; y++)
      for (int x = 0; x < n; x++)
        if (y == 0 || y == n - 1 || x == 0 || x == n - 1)
          bits[y * ((n + 7) / 8) + x / 8] |= static_cast<char>(1 << (x % 8));
    Pixmap b = XCreateBitmapFromData(dpy_, root_, bits.data(), n, n);
    EXPECT_EQ(XWriteBitmapFile(dpy_, path.c_str(), b, n, n, -1, -1), BitmapSuccess);
    XFreePixmap(dpy_, b);
    return path;
  }

  // Declared first and so destroyed last, after the trap. The 1400 rows leave room for the tall
  // window of the Screenshots test.
  velo_test::Xvfb xvfb_{"1280x1400x24"};
  Display *dpy_ = nullptr;
  Window root_ = 0;
  int depth_ = 0;
  std::optional<velo_test::XErrorTrap> x_errors_;
  TempDir t_;
};

TEST_F(IconDraw, LogoFillsItsBoxAndScalesPerAxis) {
  Pixmap p = Logo(800, 200, 20, 30, 340, 90);
  Box natural = Ink(p, 800, 200);
  EXPECT_EQ(natural.top, 30);
  EXPECT_EQ(natural.bottom, 30 + 89);
  EXPECT_EQ(natural.left, 20);
  EXPECT_GE(natural.right, 20 + 330);
  EXPECT_LE(natural.right, 20 + 339);
  XFreePixmap(dpy_, p);

  p = Logo(800, 200, 20, 30, 680, 90);
  Box wide = Ink(p, 800, 200);
  EXPECT_EQ(wide.top, natural.top);
  EXPECT_EQ(wide.bottom, natural.bottom);
  EXPECT_EQ(wide.left, 20);
  // Twice the box width must double the extent of the ink: a right edge at 355 is 335 from the
  // start, so 670 is expected here, with 2 pixels allowed for rounding. The height is the same, so
  // top and bottom must match exactly.
  EXPECT_NEAR(wide.right - 20, 2 * (natural.right - 20), 2);
  XFreePixmap(dpy_, p);

  // Collapsed boxes draw at most a line and fail nowhere.
  p = Logo(800, 200, 20, 30, 0, 0);
  Box none = Ink(p, 800, 200);
  EXPECT_LE(none.right - none.left, 0);
  XFreePixmap(dpy_, p);
  p = Logo(800, 200, 20, 30, 340, 0);
  Box flat = Ink(p, 800, 200);
  EXPECT_LE(flat.bottom - flat.top, 0);
  XFreePixmap(dpy_, p);
  // X errors arrive asynchronously; the round trip brings in those of the earlier requests before
  // the count is read.
  XSync(dpy_, False);
  EXPECT_EQ(x_errors_->errors(), 0);
}

TEST_F(IconDraw, FileTypeNamesByKind) {
  std::string sock = t_.file("s");
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", sock.c_str());
  // It is bind that creates the socket file; nothing needs to listen. A path too long for sun_path
  // would have been cut by snprintf and the file made under another name.
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
  std::string fifo = t_.file("f");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string plain = t_.write("plain", "x");
  std::string link = t_.file("link");
  ASSERT_EQ(symlink(plain.c_str(), link.c_str()), 0);

  const std::string dir = "/usr/include/X11/bitmaps/";
  struct Case {
    std::string path;
    const char *name;
  } cases[] = {
      {sock, "velo_sock"}, {t_.path(), "velo_fold"}, {"/dev/null", "velo_dev"},
      {fifo, "velo_icon"}, {link, "velo_icon"},      {t_.file("missing"), "velo_icon"},
  };
  for (const Case &c : cases) {
    char *name = nullptr;
    EXPECT_EQ(fileutl_type(c.path.c_str(), 0, nullptr, &name), 0);
    ASSERT_NE(name, nullptr);
    // The right side is a std::string, so this compares contents. The returned name is a heap
    // string that the caller frees.
    EXPECT_EQ(name, dir + c.name) << c.path;
    std::free(name);
  }
  struct stat block{};
  block.st_mode = S_IFBLK | 0600;
  char *name = nullptr;
  EXPECT_EQ(fileutl_type("/nowhere", 0, &block, &name), 0);  // the record is believed
  EXPECT_EQ(std::string(name), dir + "velo_dev");
  std::free(name);
  close(fd);
}

TEST_F(IconDraw, FileKindCacheReadsOncePlainAndInverted) {
  std::string file = Bitmap(t_.file("one.xbm"), 12);
  unsigned w = 0, h = 0;
  Pixmap plain = None, inverted = None;
  // The value 7 differs from the -1 that means no hot spot, so it shows whether a call wrote to
  // these outputs.
  int xh = 7, yh = 7;
  ASSERT_EQ(ui_icon(dpy_, root_, depth_, file.c_str(), 0, 0, &w, &h, &plain, &inverted, &xh, &yh), 0);
  EXPECT_EQ(w, 12u);
  EXPECT_EQ(h, 12u);
  EXPECT_EQ(xh, -1);  // no hot spot in the file
  // Edge bits are set in the file and inner ones are clear. The pixmaps hold the numbers 1 and 0
  // even at screen depth, not the black and white pixel values, and the inverted one swaps them.
  EXPECT_EQ(Pixel(plain, 0, 0), 1u);
  EXPECT_EQ(Pixel(plain, 5, 5), 0u);
  EXPECT_EQ(Pixel(inverted, 0, 0), 0u);
  EXPECT_EQ(Pixel(inverted, 5, 5), 1u);

  // A hit: the file is not read again, the hot spot outputs are untouched.
  ASSERT_EQ(unlink(file.c_str()), 0);
  Pixmap plain2 = None, inverted2 = None;
  xh = yh = 7;
  ASSERT_EQ(ui_icon(dpy_, root_, depth_, file.c_str(), 0, 0, &w, &h, &plain2, &inverted2, &xh, &yh), 0);
  // The file is gone, so a second read would end in BitmapOpenFailed; equal ids show that the
  // stored pixmaps were handed out.
  EXPECT_EQ(plain2, plain);
  EXPECT_EQ(inverted2, inverted);
  EXPECT_EQ(xh, 7);

  // Failures store nothing; a later call tries again.
  std::string later = t_.file("later.xbm");
  EXPECT_EQ(ui_icon(dpy_, root_, depth_, later.c_str(), 0, 0, &w, &h, &plain, &inverted, &xh, &yh),
            BitmapOpenFailed);
  std::string junk = t_.write("junk.xbm", "not a bitmap\n");
  EXPECT_EQ(ui_icon(dpy_, root_, depth_, junk.c_str(), 0, 0, &w, &h, &plain, &inverted, &xh, &yh),
            BitmapFileInvalid);
  Bitmap(later, 8);
  EXPECT_EQ(ui_icon(dpy_, root_, depth_, later.c_str(), 0, 0, &w, &h, &plain, &inverted, &xh, &yh), 0);
  EXPECT_EQ(w, 8u);
  XSync(dpy_, False);
  EXPECT_EQ(x_errors_->errors(), 0);
}

TEST_F(IconDraw, FileKindCacheTakesManyLongNamesAndTwoDepths) {
  // Names of 64 characters and more that agree in their first 63.
  std::string deep = t_.file(std::string(70, 'd'));
  ASSERT_EQ(mkdir(deep.c_str(), 0755), 0);
  unsigned w, h;
  Pixmap p[14], q[14];
  for (int i = 0; i < 14; i++) {
    // Sizes run from 4 to 17, so the width tells which file was loaded. If names were compared by
    // their first 63 characters, the second call would hit the first entry and return 4 instead of
    // 5.
    std::string f = Bitmap(deep + "/" + std::to_string(i) + ".xbm", 4 + i);
    ASSERT_EQ(ui_icon(dpy_, root_, depth_, f.c_str(), 0, 0, &w, &h, &p[i], &q[i], nullptr, nullptr), 0);
    EXPECT_EQ(w, 4u + i);
  }
  for (int i = 0; i < 14; i++) {
    Pixmap again, again_inv;
    std::string f = deep + "/" + std::to_string(i) + ".xbm";
    ASSERT_EQ(ui_icon(dpy_, root_, depth_, f.c_str(), 0, 0, &w, &h, &again, &again_inv, nullptr, nullptr), 0);
    EXPECT_EQ(again, p[i]) << i;
    EXPECT_EQ(w, 4u + i);
  }
  // A depth-1 load after the screen depth, then the screen depth again.
  Pixmap mono, mono_inv, colour, colour_inv;
  std::string a = Bitmap(t_.file("a.xbm"), 9), b = Bitmap(t_.file("b.xbm"), 9);
  ASSERT_EQ(ui_icon(dpy_, root_, 1, a.c_str(), 0, 0, &w, &h, &mono, &mono_inv, nullptr, nullptr), 0);
  ASSERT_EQ(ui_icon(dpy_, root_, depth_, b.c_str(), 0, 0, &w, &h, &colour, &colour_inv, nullptr, nullptr), 0);
  XSync(dpy_, False);
  // A GC fits only drawables of its own depth. Carrying one over from the depth-1 load to the
  // screen-depth load would raise BadMatch, which the sync brings to the trap.
  EXPECT_EQ(x_errors_->errors(), 0);
  EXPECT_EQ(Pixel(mono, 0, 0), 1u);
  EXPECT_EQ(Pixel(mono_inv, 0, 0), 0u);
  EXPECT_EQ(Pixel(colour, 4, 4), 0u);
  EXPECT_EQ(Pixel(colour_inv, 4, 4), 1u);
}

// Pictures for a person: the logo at two widths, the file-kind bitmaps
// (plain and inverted, drawn from the compiled-in pictures of the kinds),
// and every compiled-in bitmap.
TEST_F(IconDraw, Screenshots) {
  // Rows are rounded up: 227 bitmaps at 13 a row give (227 + 12) / 13 = 18 rows and a window of
  // 722 by 1302, within the 1280 by 1400 screen.
  const int cell = 54, per_row = 13, rows = (g_internal_bitmap_count + per_row - 1) / per_row;
  const int width = cell * per_row + 20, height = 330 + rows * cell;
  Window win = XCreateSimpleWindow(dpy_, root_, 0, 0, width, height, 0, 0, WhitePixel(dpy_, 0));
  // Exposure is selected before mapping, or the first Expose could be missed and the loop below
  // would wait for ever. Drawing waits for that event because output to an unmapped window is
  // lost.
  XSelectInput(dpy_, win, ExposureMask);
  XMapWindow(dpy_, win);
  for (XEvent ev;;) {
    XNextEvent(dpy_, &ev);
    if (ev.type == Expose) break;
  }
  GC gc = XCreateGC(dpy_, win, 0, nullptr);
  XSetForeground(dpy_, gc, BlackPixel(dpy_, 0));
  XSetBackground(dpy_, gc, WhitePixel(dpy_, 0));
  uiUtlDrawLogo(dpy_, win, gc, 10, 10, 340, 90);
  uiUtlDrawLogo(dpy_, win, gc, 10, 110, 680, 90);

  auto internal = [](const char *name, int size) -> const UiIconInternalBitmap * {
    for (int i = 0; i < g_internal_bitmap_count; i++)
      if (std::strcmp(g_internal_bitmaps[i]->name, name) == 0 && g_internal_bitmaps[i]->height == size)
        return g_internal_bitmaps[i];
    return nullptr;
  };
  struct Kind {
    std::string path;
    const char *picture;
  } kinds[] = {{t_.path(), "fold"}, {"/dev/null", "dev"}, {"/etc/hostname", "file"}};
  int x = 10;
  for (const Kind &k : kinds) {
    char *name = nullptr;
    fileutl_type(k.path.c_str(), 0, nullptr, &name);
    // The part after the last slash is kept, so velo_fold is written to the scratch directory and
    // not to the system bitmap directory.
    std::string file = t_.file(std::strrchr(name, '/') + 1);
    std::free(name);
    const UiIconInternalBitmap *b = internal(k.picture, 40);
    ASSERT_NE(b, nullptr);
    Pixmap bits = XCreateBitmapFromData(dpy_, root_, reinterpret_cast<const char *>(b->bits), 40, 40);
    XWriteBitmapFile(dpy_, file.c_str(), bits, 40, 40, -1, -1);
    XFreePixmap(dpy_, bits);
    unsigned w, h;
    Pixmap plain, inverted;
    ASSERT_EQ(ui_icon(dpy_, win, depth_, file.c_str(), 0, 0, &w, &h, &plain, &inverted, nullptr, nullptr), 0);
    // The cached pixmaps hold pixel values 1 and 0, so plane 1 is copied and the GC supplies black
    // and white; XCopyArea would put the raw values on screen. They are not freed here, as the
    // cache still refers to them.
    XCopyPlane(dpy_, plain, win, gc, 0, 0, w, h, x, 220, 1);
    XCopyPlane(dpy_, inverted, win, gc, 0, 0, w, h, x + 50, 220, 1);
    x += 120;
  }
  for (int i = 0; i < g_internal_bitmap_count; i++) {
    const UiIconInternalBitmap *b = g_internal_bitmaps[i];
    Pixmap bits = XCreateBitmapFromData(dpy_, root_, reinterpret_cast<const char *>(b->bits),
                                        b->width, b->height);
    XCopyPlane(dpy_, bits, win, gc, 0, 0, b->width, b->height, 10 + (i % per_row) * cell,
               300 + (i / per_row) * cell, 1);
    XFreePixmap(dpy_, bits);
  }
  XFreeGC(dpy_, gc);
  XSync(dpy_, False);
  EXPECT_EQ(x_errors_->errors(), 0);
  std::string shot = velo_test::Screenshot(dpy_, win, "ui_icon_logo_and_bitmaps");
  EXPECT_FALSE(shot.empty());
  std::printf("screenshot: %s\n", shot.c_str());
}

}  // namespace
