// Label strings read and written as plain text.
#include <Xm/Xm.h>

#include "au_widget.h"
#include "au_xmstring.h"

extern "C" {

void au_setLabel(Widget widget, const char *text) {
  if (text == nullptr) return;
  XmString label = XmStringCreate(const_cast<char *>(text), XmSTRING_DEFAULT_CHARSET);
  XtVaSetValues(widget, XmNlabelString, label, nullptr);
  XmStringFree(label);
}

char *au_getLabel(Widget widget) {
  XmString label = nullptr;
  XtVaGetValues(widget, XmNlabelString, &label, nullptr);
  char *text = au_XmStringToString(label);
  XmStringFree(label);  // the label widget hands out a copy
  return text;
}

}  // extern "C"
