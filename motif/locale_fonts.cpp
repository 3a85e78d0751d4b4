// Font sets in place of one-charset fonts where the locale's encoding needs
// them: a UTF-8 text drawn byte by byte in a Latin-1 font shows "cafÃ©".
#include "locale_fonts.h"

#include <X11/Xatom.h>
#include <Xm/Xm.h>
#include <langinfo.h>

#include <cctype>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "prompt_state.h"

namespace motif_prompt {
namespace {

// Letters and digits only, lower case: "ISO-8859-1" and "iso8859-1" name
// the same charset.
std::string Squeezed(const std::string &name) {
  std::string out;
  for (char c : name)
    if (std::isalnum(static_cast<unsigned char>(c)))
      out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool IsAscii(const std::string &squeezed) {
  return squeezed == "ansix341968" || squeezed == "ascii" || squeezed == "usascii";
}

// The 14 fields of a full font name ("-foundry-family-weight-slant-
// setwidth-style-pixels-points-xres-yres-spacing-width-registry-encoding"),
// or none when the name is not one (an alias such as "fixed").
std::vector<std::string> FontFields(const std::string &name) {
  std::vector<std::string> fields;
  if (name.empty() || name[0] != '-') return fields;
  for (size_t at = 1;;) {
    size_t dash = name.find('-', at);
    fields.push_back(name.substr(at, dash == std::string::npos ? dash : dash - at));
    if (dash == std::string::npos) break;
    at = dash + 1;
  }
  if (fields.size() != 14) fields.clear();
  return fields;
}

// The server's own name of a loaded font: an alias such as "fixed" names
// no charset.
std::string ServerName(Display *display, XFontStruct *font) {
  unsigned long atom = 0;
  if (font == nullptr || !XGetFontProperty(font, XA_FONT, &atom) || atom == 0) return "";
  char *name = XGetAtomName(display, static_cast<Atom>(atom));
  std::string out = name != nullptr ? name : "";
  XFree(name);
  return out;
}

// The full name of the font a rendition holds, loading it by its name
// when the rendition has not loaded it yet.
std::string RenditionFontName(Display *display, XtPointer font, const char *name) {
  if (font != nullptr && font != reinterpret_cast<XtPointer>(XmAS_IS))
    return ServerName(display, static_cast<XFontStruct *>(font));
  if (name == nullptr || *name == '\0') return "";
  XFontStruct *loaded = XLoadQueryFont(display, name);
  std::string full = loaded != nullptr ? ServerName(display, loaded) : "";
  if (loaded != nullptr) XFreeFont(display, loaded);
  return full.empty() ? name : full;
}

// Makes a font set; `missing` gets the charsets of the locale it has no
// font for.
XFontSet CreateFontSet(Display *display, const std::string &base_names,
                       std::vector<std::string> &missing) {
  char **list = nullptr;
  int count = 0;
  char *default_text = nullptr;
  XFontSet set = XCreateFontSet(display, base_names.c_str(), &list, &count, &default_text);
  missing.assign(list, list + count);
  if (list != nullptr) XFreeStringList(list);
  return set;
}

// A bitmap font of `charset` for the characters the family of the font
// `fields` describe lacks: of its weight and slant where there is one,
// else of any, of the nearest pixel size. The server would make a font of
// the very size asked for by scaling a bitmap font, which takes it about a
// tenth of a second a font: scaled fonts are never chosen. Empty when
// there is none.
std::string StandIn(Display *display, const std::vector<std::string> &fields,
                    const std::string &charset) {
  const int pixels = std::atoi(fields[6].c_str());
  for (const std::string &style : {fields[2] + "-" + fields[3], std::string("*-*")}) {
    std::string pattern = "-*-*-" + style + "-*-*-*-*-*-*-*-*-" + charset;
    int count = 0;
    char **names = XListFonts(display, pattern.c_str(), 1000, &count);
    std::string best;
    int best_distance = INT_MAX;
    for (int i = 0; i < count; ++i) {
      std::vector<std::string> found = FontFields(names[i]);
      if (found.empty() || found[6] == "0" || found[11] == "0") continue;  // scalable or scaled
      int distance = std::abs(std::atoi(found[6].c_str()) - pixels);
      if (distance < best_distance) {
        best = names[i];
        best_distance = distance;
      }
    }
    if (names != nullptr) XFreeFontNames(names);
    if (!best.empty()) return best;
  }
  return "";
}

// Charsets of ideographs (Chinese, Japanese, Korean): their fonts hold
// thousands of glyphs, and each costs a font set some fifty milliseconds.
bool IsIdeographic(const std::string &charset) {
  static const char *const kIdeographic[] = {"jisx0208", "jisx0212", "jisx0213", "ksc5601",
                                             "ksx1001",  "gb2312",   "gbk",      "gb18030",
                                             "big5",     "cns11643"};
  std::string squeezed = Squeezed(charset);
  for (const char *prefix : kIdeographic)
    if (squeezed.compare(0, std::strlen(prefix), prefix) == 0) return true;
  return false;
}

// Whether the locale's own language writes with ideographs.
bool LocaleWritesIdeographs() {
  const char *name = std::setlocale(LC_CTYPE, nullptr);
  std::string language = name != nullptr ? name : "";
  language = language.substr(0, language.find_first_of("_.@"));
  return language == "ja" || language == "ko" || language == "zh";
}

// One font set per font for the life of the dialogs: the font's own
// family first, then a stand-in for each charset of the locale the family
// lacks, so that no character the locale draws through such a charset is
// drawn wrongly or not at all. Ideographs get stand-ins only in the
// locales of the languages that write with them: elsewhere they would
// slow every question down for characters it hardly ever shows.
const PromptState::LocaleFontSet &FontSetFor(Display *display, const std::string &font_name) {
  // The charsets a font set covers are the locale's own.
  const char *locale = std::setlocale(LC_CTYPE, nullptr);
  const std::string key = std::string(locale != nullptr ? locale : "") + " " + font_name;
  auto found = g_prompt.FontSets.find(key);
  if (found != g_prompt.FontSets.end()) return found->second;
  std::string names = FontSetBaseNames(font_name);
  std::vector<std::string> missing;
  XFontSet set = CreateFontSet(display, names, missing);
  std::vector<std::string> fields = FontFields(font_name);
  if (set != nullptr && !missing.empty() && !fields.empty()) {
    std::string more;
    const bool ideographs = LocaleWritesIdeographs();
    for (const std::string &charset : missing) {
      if (IsIdeographic(charset) && !ideographs) continue;
      std::string stand_in = StandIn(display, fields, charset);
      if (!stand_in.empty()) more += "," + stand_in;
    }
    if (!more.empty()) {
      if (XFontSet fuller = CreateFontSet(display, names + more, missing)) {
        XFreeFontSet(display, set);
        set = fuller;
        names += more;
      }
    }
  }
  return g_prompt.FontSets[key] = {set, names};
}

// A copy of `table` with font sets for the fonts that cannot draw the
// locale, or null when every font can.
XmRenderTable LocaleTable(Display *display, XmRenderTable table, const char *codeset) {
  XmStringTag *tags = nullptr;
  int count = XmRenderTableGetTags(table, &tags);
  std::vector<XmRendition> renditions;
  bool changed = false;
  for (int i = 0; i < count; ++i) {
    XmRendition rendition = XmRenderTableGetRendition(table, tags[i]);
    XtFree(tags[i]);
    if (rendition == nullptr) continue;
    XmFontType type = XmFONT_IS_FONT;
    XtPointer font = nullptr;
    char *name = nullptr;
    Arg args[3];
    XtSetArg(args[0], XmNfontType, &type);
    XtSetArg(args[1], XmNfont, &font);
    XtSetArg(args[2], XmNfontName, &name);
    XmRenditionRetrieve(rendition, args, 3);
    if (type == XmFONT_IS_FONT) {
      std::string full = RenditionFontName(display, font, name);
      const PromptState::LocaleFontSet *set = nullptr;
      if (!full.empty() && !FontDrawsLocale(FontCharset(full), codeset, MB_CUR_MAX))
        set = &FontSetFor(display, full);
      if (set != nullptr && set->set != nullptr) {
        XtSetArg(args[0], XmNfontType, XmFONT_IS_FONTSET);
        XtSetArg(args[1], XmNfont, set->set);
        XtSetArg(args[2], XmNfontName, set->base_names.c_str());
        XmRenditionUpdate(rendition, args, 3);
        changed = true;
      }
    }
    renditions.push_back(rendition);
  }
  XtFree(reinterpret_cast<char *>(tags));
  XmRenderTable result = nullptr;
  if (changed)
    result = XmRenderTableAddRenditions(nullptr, renditions.data(),
                                        static_cast<Cardinal>(renditions.size()),
                                        XmMERGE_REPLACE);
  for (XmRendition rendition : renditions) XmRenditionFree(rendition);
  return result;
}

void UseLocaleFontsBelow(Widget widget, const char *codeset) {
  XmRenderTable table = nullptr;  // the widget's own; not ours to free
  XtVaGetValues(widget, XmNrenderTable, &table, nullptr);
  if (table != nullptr) {
    if (XmRenderTable fresh = LocaleTable(XtDisplayOfObject(widget), table, codeset)) {
      XtVaSetValues(widget, XmNrenderTable, fresh, nullptr);
      XmRenderTableFree(fresh);
    }
  }
  if (!XtIsComposite(widget)) return;
  WidgetList children = nullptr;
  Cardinal count = 0;
  XtVaGetValues(widget, XmNchildren, &children, XmNnumChildren, &count, nullptr);
  // Setting a child's fonts may make its parent lay out anew, never add
  // or remove children; still, walk a copy of the list.
  std::vector<Widget> copy(children, children + count);
  for (Widget child : copy) UseLocaleFontsBelow(child, codeset);
}

}  // namespace

bool FontDrawsLocale(const std::string &font_charset, const char *codeset, int mb_cur_max) {
  std::string locale = Squeezed(codeset != nullptr ? codeset : "");
  if (IsAscii(locale)) return true;
  return mb_cur_max == 1 && !font_charset.empty() && Squeezed(font_charset) == locale;
}

std::string FontCharset(const std::string &font_name) {
  std::vector<std::string> fields = FontFields(font_name);
  if (fields.empty()) return "";
  std::string charset = fields[12] + "-" + fields[13];
  for (char &c : charset) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return charset;
}

std::string FontSetBaseNames(const std::string &font_name) {
  std::vector<std::string> fields = FontFields(font_name);
  if (fields.empty()) return font_name;
  // The locale takes each of its charsets from the first name that has
  // it: the font itself, then its family in any charset (the average
  // width may differ between charsets).
  std::string family;
  for (size_t i = 0; i < 11; ++i) family += "-" + fields[i];
  return font_name + "," + family + "-*-*-*";
}

void UseLocaleFonts(Widget root) {
  const char *codeset = nl_langinfo(CODESET);
  if (IsAscii(Squeezed(codeset))) return;  // every font draws it
  UseLocaleFontsBelow(root, codeset);
}

}  // namespace motif_prompt
