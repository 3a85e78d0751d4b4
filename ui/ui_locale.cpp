// The toolkit language procedure: the locale the toolkit asks for, retried
// without white space, and Xlib's support checked.
#include <cctype>
#include <clocale>
#include <string>

#include "ui_util.h"

String uiUtlLanguageProc(Display *, String name, XtPointer) {
  if (std::setlocale(LC_ALL, name) == nullptr) {
    std::string squeezed;
    for (const char *p = name != nullptr ? name : "C"; *p != '\0' && squeezed.size() < 127; ++p)
      if (!std::isspace(static_cast<unsigned char>(*p))) squeezed += *p;
    if (std::setlocale(LC_ALL, squeezed.c_str()) == nullptr)
      XtWarning("locale not supported by C library, locale unchanged");
  }
  if (!XSupportsLocale()) {
    XtWarning("locale not supported by Xlib, locale set to C");
    std::setlocale(LC_ALL, "C");
  }
  if (XSetLocaleModifiers("") == nullptr)
    XtWarning("X locale modifiers not supported, using default");
  return std::setlocale(LC_ALL, nullptr);
}
