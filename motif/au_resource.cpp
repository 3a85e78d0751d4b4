// Resource look-ups under a widget's full instance and class names.
#include <stdlib.h>
#include <string.h>

#include "au_widget.h"
#include "stg.h"
#include "ui_tree.h"

namespace {

// "<full name>.<tail>" in a working block (stg_free); null when memory runs out.
char *dotted(char *full, const char *tail) {
  if (full == nullptr) return nullptr;
  size_t a = strlen(full), b = strlen(tail);
  char *text = static_cast<char *>(stg_malloc(a + b + 2));
  if (text != nullptr) {
    memcpy(text, full, a);
    text[a] = '.';
    memcpy(text + a + 1, tail, b + 1);
  }
  free(full);
  return text;
}

}  // namespace

extern "C" {

int au_get_resource(Widget widget, const char *name, const char *resource_class,
                    XrmValue *value) {
  if (name == nullptr || resource_class == nullptr || value == nullptr) return 0;
  char *instance = dotted(uiUtlFullWidgetName(widget), name);
  char *cls = dotted(uiUtlFullClassName(widget), resource_class);
  int found = 0;
  if (instance != nullptr && cls != nullptr) {
    char *type = nullptr;
    found = XrmGetResource(XtDatabase(XtDisplayOfObject(widget)), instance, cls, &type, value);
  }
  stg_free(instance);
  stg_free(cls);
  return found;
}

int au_resource_missing(Widget widget, const char *name, const char *resource_class) {
  XrmValue value;
  return au_get_resource(widget, name, resource_class, &value) ? 0 : 1;
}

}  // extern "C"
