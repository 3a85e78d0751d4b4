// The word mark of the X tools: seven filled polygons in a 340 x 90 logo box
// (origin lower left, y up), scaled to the caller's rectangle.
#include <X11/Xlib.h>

#include "ui_icon.h"

namespace {

struct LogoPoint {
  float x, y;
};

// A chevron, an L, a wheel (spoke, hub, rim) and a stop; the chevron repeats
// at the end. The rim goes round outside, then back round inside, so the
// fill leaves its middle open.
const LogoPoint kV[] = {
    {0.0f, 90.0f}, {22.0f, 90.0f}, {40.0f, 28.0f}, {58.0f, 90.0f}, {80.0f, 90.0f}, {80.0f, 84.0f}, {74.0f, 84.0f},
    {48.0f, 0.0f}, {32.0f, 0.0f}, {6.0f, 84.0f}, {0.0f, 84.0f},
};
const LogoPoint kL[] = {
    {0.0f, 0.0f}, {58.0f, 0.0f}, {58.0f, 18.0f}, {20.0f, 18.0f}, {20.0f, 84.0f}, {26.0f, 84.0f}, {26.0f, 90.0f}, {0.0f, 90.0f},
    {0.0f, 84.0f},
};
const LogoPoint kSpoke[] = {
    {71.85f, 60.5f}, {53.89f, 53.6f}, {43.0f, 48.46f}, {33.11f, 41.6f}, {18.15f, 29.5f},
    {36.11f, 36.4f}, {56.89f, 48.4f},
};
const LogoPoint kHub[] = {
    {45.0f, 54.0f}, {36.44f, 47.78f}, {39.71f, 37.72f}, {50.29f, 37.72f}, {53.56f, 47.78f},
};
const LogoPoint kRim[] = {
    {89.0f, 45.0f}, {80.6f, 70.86f}, {58.6f, 86.85f}, {31.4f, 86.85f}, {9.4f, 70.86f}, {1.0f, 45.0f},
    {9.4f, 19.14f}, {31.4f, 3.15f}, {58.6f, 3.15f}, {80.6f, 19.14f}, {89.0f, 45.0f}, {76.0f, 45.0f},
    {70.08f, 26.78f}, {54.58f, 15.52f}, {35.42f, 15.52f}, {19.92f, 26.78f}, {14.0f, 45.0f},
    {19.92f, 63.22f}, {35.42f, 74.48f}, {54.58f, 74.48f}, {70.08f, 63.22f}, {76.0f, 45.0f},
};
const LogoPoint kStop[] = {
    {0.0f, 0.0f}, {12.0f, 0.0f}, {14.0f, 10.0f}, {6.0f, 17.0f}, {-2.0f, 10.0f},
};

struct LogoPolygon {
  const LogoPoint *points;
  int count;
  float offset;  // added to every x, in logo units
};

const float kWheelOffset = 156.0f;  // spoke, hub and rim share it

const LogoPolygon kLogo[] = {
    {kV, 11, 0.0f},
    {kL, 9, 90.0f},
    {kSpoke, 7, kWheelOffset},
    {kHub, 5, kWheelOffset},
    {kRim, 22, kWheelOffset},
    {kStop, 5, 250.0f},
    {kV, 11, 260.0f},
};

const int kMostPoints = 22;

}  // namespace

extern "C" void uiUtlDrawLogo(Display *display, Drawable drawable, GC gc, int x, int y,
                              int width, int height) {
  float sx = static_cast<float>(width) / 340.0f;
  float sy = static_cast<float>(height) / 90.0f;
  short box_height = static_cast<short>(static_cast<int>(90.0f * sy));
  short top = static_cast<short>(y);
  XPoint points[kMostPoints];
  for (const LogoPolygon &p : kLogo) {
    for (int i = 0; i < p.count; i++) {
      float px = static_cast<float>(static_cast<int>(p.points[i].x * sx));
      float fx = static_cast<float>(x) + (p.offset * sx + px);
      points[i].x = static_cast<short>(static_cast<int>(fx));
      points[i].y = static_cast<short>(top + box_height - static_cast<short>(static_cast<int>(p.points[i].y * sy)));
    }
    XFillPolygon(display, drawable, gc, points, p.count, Complex, CoordModeOrigin);
  }
}
