// Sizes from the children's preferred geometry, nested forms included.
#include <X11/IntrinsicP.h>
#include <Xm/Form.h>

#include "au_widget.h"

namespace {

// Raises the two running maxima, which the caller must zero first, to the farthest right and
// bottom edges found; x0 and y0 are this composite's offset from the outermost one.
void getDefSize(Widget composite, int *max_width, int *max_height, int x0, int y0,
                bool mapped_check) {
  if (!XtIsComposite(composite)) return;
  CompositeWidget parent = reinterpret_cast<CompositeWidget>(composite);
  for (Cardinal i = 0; i < parent->composite.num_children; ++i) {
    Widget child = parent->composite.children[i];
    // Gadgets have no core part, so XtIsWidget must be tested before the field is read.
    if (mapped_check && XtIsWidget(child) && !child->core.mapped_when_managed) continue;
    if (!XtIsManaged(child)) continue;
    XtWidgetGeometry preferred;
    XtQueryGeometry(child, nullptr, &preferred);
    int x = preferred.x, y = preferred.y;
    int width = preferred.width, height = preferred.height;
    if (x < 0) width -= x;  // the right edge then counts at x0 plus the width
    // A nested form counts through its children, not its own size: a form at x 10 with a child at
    // 5, 30 wide, gives 45.
    if (XtIsSubclass(child, xmFormWidgetClass)) {
      getDefSize(child, max_width, max_height, x0 + x, y0 + y, mapped_check);
    } else {
      if (x0 + x + width > *max_width) *max_width = x0 + x + width;
      if (y0 + y + height > *max_height) *max_height = y0 + y + height;
    }
  }
}

}  // namespace

extern "C" {

void au_getDefSize(Widget composite, int *width, int *height) {
  if (width == nullptr || height == nullptr) return;
  *width = 0;
  *height = 0;
  getDefSize(composite, width, height, 0, 0, true);
}

void au_realizeSizeShell(Widget shell, Widget composite) {
  XtVaSetValues(shell, XtNwidth, 1, XtNheight, 1, nullptr);
  XtRealizeWidget(shell);
  int width = 0, height = 0;
  // Passing false also counts managed children that are not mapped when managed, which
  // au_getDefSize leaves out.
  getDefSize(composite, &width, &height, 0, 0, false);
  XtVaSetValues(shell, XtNwidth, width, XtNheight, height, nullptr);
}

}  // extern "C"
