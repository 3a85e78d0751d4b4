// Compound strings to and from plain text: the dialogs show multi-line
// prompts and read file names back through these two functions.
#include "au_xmstring.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Appends `tail` to `head`, freeing both, and returns the joined string.
XmString Join(XmString head, XmString tail) {
  XmString joined = XmStringConcat(head, tail);
  XmStringFree(head);
  XmStringFree(tail);
  return joined;
}

}  // namespace

extern "C" XmString au_stringToXmString(const char *text) {
  if (text == nullptr) return nullptr;
  XmString result = XmStringCreateLocalized(const_cast<char *>(""));
  const char *start = text;
  for (const char *nl; (nl = std::strchr(start, '\n')) != nullptr; start = nl + 1) {
    std::string segment(start, static_cast<size_t>(nl - start));
    result = Join(result, XmStringCreateLocalized(const_cast<char *>(segment.c_str())));
    result = Join(result, XmStringSeparatorCreate());
  }
  return Join(result, XmStringCreateLocalized(const_cast<char *>(start)));
}

extern "C" char *au_XmStringToString(XmString string) {
  // Gathered in a growable buffer: a long file name is not cut.
  std::string gathered;
  XmStringContext context;
  if (string != nullptr && XmStringInitContext(&context, string)) {
    for (;;) {
      char *text = nullptr;
      XmStringCharSet tag = nullptr;
      XmStringDirection direction;
      XmStringComponentType unknown_tag;
      unsigned short unknown_length = 0;
      unsigned char *unknown_value = nullptr;
      XmStringComponentType type = XmStringGetNextComponent(
          context, &text, &tag, &direction, &unknown_tag, &unknown_length, &unknown_value);
      if (type == XmSTRING_COMPONENT_END) break;
      switch (type) {
        case XmSTRING_COMPONENT_TEXT:
        case XmSTRING_COMPONENT_LOCALE_TEXT:
          if (text != nullptr) gathered += text;
          break;
        case XmSTRING_COMPONENT_SEPARATOR:
          gathered += '\n';
          break;
        case XmSTRING_COMPONENT_CHARSET:
        case XmSTRING_COMPONENT_DIRECTION:
          break;
        default:
          break;
      }
      // Whatever the walk handed out is ours to release.
      XtFree(text);
      XtFree(tag);
      XtFree(reinterpret_cast<char *>(unknown_value));
    }
    XmStringFreeContext(context);
  }
  char *result = static_cast<char *>(std::malloc(gathered.size() + 1));
  if (result != nullptr) std::memcpy(result, gathered.c_str(), gathered.size() + 1);
  return result;
}
