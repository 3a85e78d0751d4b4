// Screenshots as PNG without an image library: uncompressed deflate blocks
// keep the writer to a few lines.
#include "support/screenshot.h"

#include <X11/Xutil.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#ifndef VELO_TEST_ARTIFACT_DIR
#define VELO_TEST_ARTIFACT_DIR "test-artifacts"
#endif

namespace velo_test {
namespace {

// Bitwise CRC-32 without a lookup table. Complementing on entry and exit lets a caller pass an
// earlier result as `crc` to continue over further bytes; zero starts a new sum.
uint32_t Crc32(const uint8_t *data, size_t size, uint32_t crc = 0) {
  crc = ~crc;
  for (size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    // The subtraction gives all ones when the low bit is set and zero otherwise, so the polynomial
    // is xored in without a branch.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// Most significant byte first, as PNG and the zlib trailer need it: 0x01020304 is appended as 01
// 02 03 04.
void Put32(std::vector<uint8_t> &out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// The length counts `data` alone, while the checksum covers the type and the data, hence the
// joined `body`. `type` must hold at least four characters.
void Chunk(std::vector<uint8_t> &out, const char *type, const std::vector<uint8_t> &data) {
  Put32(out, static_cast<uint32_t>(data.size()));
  std::vector<uint8_t> body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  out.insert(out.end(), body.begin(), body.end());
  Put32(out, Crc32(body.data(), body.size()));
}

// A zlib stream of stored blocks.
std::vector<uint8_t> Zlib(const std::vector<uint8_t> &raw) {
  std::vector<uint8_t> out = {0x78, 0x01};
  size_t pos = 0;
  // The body runs once even for empty input, so the stream still has a final block.
  do {
    size_t n = raw.size() - pos < 65535 ? raw.size() - pos : 65535;
    // A stored block holds at most 65535 bytes, and only the one that reaches the end is flagged
    // as last: 70000 bytes become 65535 with flag 0, then 4465 with flag 1.
    out.push_back(pos + n == raw.size() ? 1 : 0);
    // The length goes low byte first, unlike Put32, followed by its complement: 4465 (0x1171) is
    // written 71 11 8E EE.
    out.push_back(static_cast<uint8_t>(n));
    out.push_back(static_cast<uint8_t>(n >> 8));
    out.push_back(static_cast<uint8_t>(~n));
    out.push_back(static_cast<uint8_t>(~n >> 8));
    out.insert(out.end(), raw.begin() + static_cast<long>(pos),
               raw.begin() + static_cast<long>(pos + n));
    pos += n;
  } while (pos < raw.size());
  // Adler-32 of the uncompressed bytes, not of the blocks. For the single byte 5, both sums end at
  // 6 and the trailer is 0x00060006.
  uint32_t a = 1, b = 0;
  for (uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  Put32(out, (b << 16) | a);
  return out;
}

int Shift(unsigned long mask) {
  int shift = 0;
  // A zero mask has no set bit to find, so it must be excluded or the loop would not end.
  while (mask != 0 && (mask & 1) == 0) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

// Scales a channel of any width to 0..255. With mask 0xF800 the largest value is 31, so 16 becomes
// 16 * 255 / 31 = 131. The early return for a zero mask avoids dividing by zero.
uint8_t Channel(unsigned long pixel, unsigned long mask) {
  if (mask == 0) return 0;
  unsigned long value = (pixel & mask) >> Shift(mask);
  unsigned long max = mask >> Shift(mask);
  return static_cast<uint8_t>(value * 255 / max);
}

}  // namespace

std::string ScreenshotDir() {
  const char *dir = std::getenv("VELO_TEST_ARTIFACT_DIR");
  // A variable that is set but empty counts as unset.
  std::string base = dir != nullptr && *dir != '\0' ? dir : VELO_TEST_ARTIFACT_DIR;
  // Results are ignored because the directory usually exists already; a real failure surfaces when
  // Screenshot opens its file. Only one level is made, so the parent of `base` must exist.
  mkdir(base.c_str(), 0755);
  std::string shots = base + "/screenshots";
  mkdir(shots.c_str(), 0755);
  return shots;
}

std::string Screenshot(Display *display, Window window, const std::string &name) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
    return "";
  int x = 0, y = 0;
  Window child;
  Window root = DefaultRootWindow(display);
  XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child);
  // What the screen shows of it: a window partly off the screen is cut
  // there (the server refuses to read past the root's edges).
  int right = std::min(x + attributes.width, DisplayWidth(display, DefaultScreen(display)));
  int bottom = std::min(y + attributes.height, DisplayHeight(display, DefaultScreen(display)));
  // Clamped only after `right` and `bottom` were computed from the true origin: a window 100 wide
  // at x = -10 gives right = 90, then x = 0, so 90 columns are read.
  x = std::max(x, 0);
  y = std::max(y, 0);
  if (right <= x || bottom <= y) return "";
  // From the root, so child windows of other depths show as well.
  XImage *image = XGetImage(display, root, x, y, static_cast<unsigned>(right - x),
                            static_cast<unsigned>(bottom - y), AllPlanes, ZPixmap);
  if (image == nullptr) return "";
  Visual *visual = DefaultVisual(display, DefaultScreen(display));
  std::vector<uint8_t> raw;
  // Each row takes a filter byte plus three bytes per pixel: 100 by 50 pixels need 50 * 301 =
  // 15050 bytes.
  raw.reserve(static_cast<size_t>(image->height) * (1 + 3 * static_cast<size_t>(image->width)));
  for (int row = 0; row < image->height; ++row) {
    raw.push_back(0);  // no filter
    for (int col = 0; col < image->width; ++col) {
      unsigned long pixel = XGetPixel(image, col, row);
      raw.push_back(Channel(pixel, visual->red_mask));
      raw.push_back(Channel(pixel, visual->green_mask));
      raw.push_back(Channel(pixel, visual->blue_mask));
    }
  }
  std::vector<uint8_t> header;
  Put32(header, static_cast<uint32_t>(image->width));
  Put32(header, static_cast<uint32_t>(image->height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB
  XDestroyImage(image);

  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  Chunk(png, "IHDR", header);
  Chunk(png, "IDAT", Zlib(raw));
  Chunk(png, "IEND", {});
  std::string path = ScreenshotDir() + "/" + name + ".png";
  FILE *file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return "";
  bool ok = std::fwrite(png.data(), 1, png.size(), file) == png.size();
  // fclose stands first in the expression so that the file is closed after a short write too; its
  // result counts because buffered bytes may fail to reach the disk only then.
  ok = std::fclose(file) == 0 && ok;
  return ok ? path : "";
}

// Compares whole pixel values exactly, so a near shade does not count: 5000 matches in a 200 by
// 100 window give 0.25.
double PixelShare(Display *display, Window window, unsigned long pixel) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) return 0;
  XImage *image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes,
                            ZPixmap);
  if (image == nullptr) return 0;
  long same = 0;
  for (int y = 0; y < attributes.height; y++)
    for (int x = 0; x < attributes.width; x++) same += XGetPixel(image, x, y) == pixel;
  XDestroyImage(image);
  return static_cast<double>(same) / (attributes.width * attributes.height);
}

}  // namespace velo_test
