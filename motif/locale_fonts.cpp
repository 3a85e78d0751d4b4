// Font sets in place of one-charset fonts where the locale's encoding needs
// them: a UTF-8 text drawn byte by byte in a Latin-1 font shows "cafÃ©".
#include "locale_fonts.h"

#include <X11/Xatom.h>
#include <Xm/Xm.h>
#include <langinfo.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <map>
#include <set>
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
// when the rendition has not loaded it yet (once a name: every widget of a
// dialog may name the same font).
std::string RenditionFontName(Display *display, XtPointer font, const char *name) {
  if (font != nullptr && font != reinterpret_cast<XtPointer>(XmAS_IS))
    return ServerName(display, static_cast<XFontStruct *>(font));
  if (name == nullptr || *name == '\0') return "";
  auto known = g_prompt.FontFullNames.find(name);
  if (known != g_prompt.FontFullNames.end()) return known->second;
  XFontStruct *loaded = XLoadQueryFont(display, name);
  std::string full = loaded != nullptr ? ServerName(display, loaded) : "";
  if (loaded != nullptr) XFreeFont(display, loaded);
  return g_prompt.FontFullNames[name] = full.empty() ? name : full;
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

// The charsets a font set of the locale draws through, in its order
// (lower case, each once): the fonts it looks for. Read from the locale's
// own description, without asking the server.
const std::vector<std::string> &LocaleCharsets(Display *display) {
  const char *locale = std::setlocale(LC_CTYPE, nullptr);
  std::vector<std::string> &charsets = g_prompt.LocaleCharsets[locale != nullptr ? locale : ""];
  if (!charsets.empty()) return charsets;
  XOM om = XOpenOM(display, nullptr, nullptr, nullptr);
  XOMCharSetList required = {0, nullptr};
  if (om != nullptr && XGetOMValues(om, XNRequiredCharSet, &required, nullptr) == nullptr) {
    for (int i = 0; i < required.charset_count; ++i) {
      std::string charset = required.charset_list[i];
      for (char &c : charset) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (std::find(charsets.begin(), charsets.end(), charset) == charsets.end())
        charsets.push_back(charset);
    }
  }
  if (om != nullptr) XCloseOM(om);
  return charsets;
}

// What the server has of a font's family (its name's first eleven
// fields: the same size and spacing): the charsets of its bitmap fonts at
// the font's own average width, and at any; and those it can scale a font
// of to any size and width, which a name of an exact size then finds.
struct Family {
  std::set<std::string> at_width, at_any, scalable;
};
Family ListFamily(Display *display, const std::vector<std::string> &fields) {
  std::string pattern;
  for (size_t i = 0; i < 11; ++i) pattern += "-" + fields[i];
  int count = 0;
  char **names = XListFonts(display, (pattern + "-*-*-*").c_str(), 1000, &count);
  Family family;
  for (int i = 0; i < count; ++i) {
    std::vector<std::string> found = FontFields(names[i]);
    if (found.empty()) continue;
    std::string charset = FontCharset(names[i]);
    if (found[11] == "0") {
      family.scalable.insert(charset);
      continue;
    }
    family.at_any.insert(charset);
    if (Squeezed(found[11]) == Squeezed(fields[11])) family.at_width.insert(charset);
  }
  if (names != nullptr) XFreeFontNames(names);
  return family;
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

// Adds to `made` stand-ins for `charsets`, where fonts of them and a
// fuller set can be had; the set it held is then no longer its own, and
// returned.
XFontSet AddStandIns(Display *display, PromptState::LocaleFontSet &made,
                     const std::vector<std::string> &charsets) {
  std::vector<std::string> fields = FontFields(made.font_name);
  std::string more;
  for (const std::string &charset : charsets) {
    std::string stand_in = StandIn(display, fields, charset);
    if (!stand_in.empty()) more += "," + stand_in;
  }
  std::vector<std::string> missing;
  XFontSet fuller = more.empty() ? nullptr : CreateFontSet(display, made.base_names + more, missing);
  if (fuller == nullptr) return nullptr;
  XFontSet held = made.set;
  made.set = fuller;
  made.base_names += more;
  return held;
}

// The font set for the font `font_name`: the font's own family first,
// then a stand-in for each charset of the locale the family lacks, so that
// no character the locale draws through such a charset is drawn wrongly
// or not at all; for ideographs only when `ideographs` asks. The making
// looks for each charset of the locale at every base name until one has
// it (twice where none has: the locale names no other fonts for it), and
// fetches the facts of each font it finds; a base name that names one
// font costs it two looks for each charset not the font's. So the family
// is looked at first, and the set made once, with its stand-ins, from
// names that find each charset at the first look where they can.
PromptState::LocaleFontSet MakeFontSet(Display *display, const std::string &font_name,
                                       bool ideographs) {
  PromptState::LocaleFontSet made = {nullptr, font_name, font_name, {}, nullptr};
  std::vector<std::string> fields = FontFields(font_name), missing;
  if (fields.empty()) {  // nothing to stand in
    made.set = CreateFontSet(display, font_name, missing);
    return made;
  }
  const Family family = ListFamily(display, fields);
  FamilyNames names = FamilyNames::kOwnWidth;
  std::vector<std::string> stand_ins;
  for (const std::string &charset : LocaleCharsets(display)) {
    if (family.at_width.count(charset) != 0) continue;
    // Looked for at the font's own width, such a charset would be scaled.
    if (family.scalable.count(charset) != 0) {
      names = FamilyNames::kFontThenAnyWidth;
    } else if (family.at_any.count(charset) != 0) {
      if (names == FamilyNames::kOwnWidth) names = FamilyNames::kOwnThenAnyWidth;
    } else if (IsIdeographic(charset) && !ideographs) {
      made.left_out.push_back(charset);
    } else {
      std::string stand_in = StandIn(display, fields, charset);
      if (!stand_in.empty()) stand_ins.push_back(stand_in);
    }
  }
  made.base_names = FontSetBaseNames(font_name, names);
  for (const std::string &stand_in : stand_ins) made.base_names += "," + stand_in;
  made.set = CreateFontSet(display, made.base_names, missing);
  return made;
}

// Where the font set for a font is kept: the charsets a font set covers
// are the locale's own.
std::string FontSetKey(const std::string &font_name) {
  const char *locale = std::setlocale(LC_CTYPE, nullptr);
  return std::string(locale != nullptr ? locale : "") + " " + font_name;
}

// The font set for a font, one for the life of the dialogs, with the
// stand-ins for ideographs where the locale's language writes with them
// or `ideographs` asks for them: elsewhere they would slow every question
// down for characters it hardly ever shows. A set without them gets them
// when a later question asks.
PromptState::LocaleFontSet &FontSetFor(Display *display, const std::string &font_name,
                                       bool ideographs) {
  const std::string key = FontSetKey(font_name);
  auto found = g_prompt.FontSets.find(key);
  if (found == g_prompt.FontSets.end())
    return g_prompt.FontSets[key] =
               MakeFontSet(display, font_name, ideographs || LocaleWritesIdeographs());
  PromptState::LocaleFontSet &made = found->second;
  if (!ideographs || made.left_out.empty()) return made;
  std::vector<std::string> left_out;
  left_out.swap(made.left_out);
  // Dialogs made earlier draw with the set it held until they are given
  // the fuller one: it stays.
  if (XFontSet held = AddStandIns(display, made, left_out)) made.outgrown = held;
  return made;
}

// The set made here that a rendition holds, if any.
PromptState::LocaleFontSet *MadeFontSet(XFontSet font) {
  if (font == nullptr) return nullptr;
  for (auto &[key, made] : g_prompt.FontSets)
    if (font == made.set || font == made.outgrown) return &made;
  return nullptr;
}

// Whether `set` draws each character of `text` with a glyph of its own. A
// character of a charset the set has no font for comes out as the bytes
// of its code in another font: more glyphs than characters.
bool DrawsEachCharacter(XFontSet set, const std::string &text) {
  std::mbstate_t state = {};
  for (size_t at = 0; at < text.size();) {
    if (static_cast<unsigned char>(text[at]) < 0x80) {  // one byte, and every font has it
      ++at;
      continue;
    }
    size_t length = std::mbrtowc(nullptr, text.data() + at, text.size() - at, &state);
    if (length == static_cast<size_t>(-1) || length == static_cast<size_t>(-2)) {
      state = {};  // not a character: no font draws it
      ++at;
      continue;
    }
    XRectangle ink, logical, overall_ink, overall_logical;
    int glyphs = 0;
    if (!XmbTextPerCharExtents(set, text.data() + at, static_cast<int>(length), &ink, &logical,
                               1, &glyphs, &overall_ink, &overall_logical) ||
        glyphs != 1)
      return false;
    at += length;
  }
  return true;
}

// One walk over a dialog's widgets: what they will show, and what is
// known of the sets that show it.
struct FontWalk {
  Display *display;
  const char *codeset;
  const std::vector<std::string> &texts;
  std::map<XFontSet, bool> draws_texts;  // each set asked once a walk

  // `made`, or a fuller set when it cannot draw the texts and may grow.
  PromptState::LocaleFontSet &Fitted(PromptState::LocaleFontSet &made) {
    if (made.left_out.empty() || made.set == nullptr) return made;
    auto verdict = draws_texts.find(made.set);
    if (verdict == draws_texts.end()) {
      bool draws = true;
      for (const std::string &text : texts)
        if (!(draws = DrawsEachCharacter(made.set, text))) break;
      verdict = draws_texts.emplace(made.set, draws).first;
    }
    return verdict->second ? made : FontSetFor(display, made.font_name, true);
  }
};

// A copy of `table` with font sets for the fonts that cannot draw the
// locale, and fuller sets for those that cannot draw the texts, or null
// when nothing changes.
XmRenderTable LocaleTable(FontWalk &walk, XmRenderTable table) {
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
    PromptState::LocaleFontSet *made = nullptr;
    if (type == XmFONT_IS_FONT) {
      std::string full = RenditionFontName(walk.display, font, name);
      if (!full.empty() && !FontDrawsLocale(FontCharset(full), walk.codeset, MB_CUR_MAX))
        made = &FontSetFor(walk.display, full, false);
    } else if (type == XmFONT_IS_FONTSET) {
      made = MadeFontSet(static_cast<XFontSet>(font));
    }
    if (made != nullptr) made = &walk.Fitted(*made);
    if (made != nullptr && made->set != nullptr && made->set != static_cast<XFontSet>(font)) {
      XtSetArg(args[0], XmNfontType, XmFONT_IS_FONTSET);
      XtSetArg(args[1], XmNfont, made->set);
      XtSetArg(args[2], XmNfontName, made->base_names.c_str());
      XmRenditionUpdate(rendition, args, 3);
      changed = true;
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

void UseLocaleFontsBelow(FontWalk &walk, Widget widget) {
  XmRenderTable table = nullptr;  // the widget's own; not ours to free
  XtVaGetValues(widget, XmNrenderTable, &table, nullptr);
  if (table != nullptr) {
    if (XmRenderTable fresh = LocaleTable(walk, table)) {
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
  for (Widget child : copy) UseLocaleFontsBelow(walk, child);
}

bool IsAsciiText(const std::string &text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return (static_cast<unsigned char>(c) & 0x80) == 0; });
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

std::string FontSetBaseNames(const std::string &font_name, FamilyNames names) {
  std::vector<std::string> fields = FontFields(font_name);
  if (fields.empty()) return font_name;
  // The locale takes each of its charsets from the first name that has
  // it (the average width may differ between charsets).
  std::string family;
  for (size_t i = 0; i < 11; ++i) family += "-" + fields[i];
  switch (names) {
    case FamilyNames::kOwnWidth: return family + "-" + fields[11] + "-*-*";
    case FamilyNames::kOwnThenAnyWidth:
      return family + "-" + fields[11] + "-*-*," + family + "-*-*-*";
    case FamilyNames::kFontThenAnyWidth: break;
  }
  return font_name + "," + family + "-*-*-*";
}

void UseLocaleFonts(Widget root, const std::vector<std::string> &texts, Drawn drawn) {
  const char *codeset = nl_langinfo(CODESET);
  if (IsAscii(Squeezed(codeset))) return;  // every font draws it
  // Font sets cost the first question of a UTF-8 locale a tenth of its
  // start: plain ASCII, shown and not typed, draws in any font.
  if (drawn == Drawn::kTextsOnly && std::all_of(texts.begin(), texts.end(), IsAsciiText)) return;
  FontWalk walk = {XtDisplayOfObject(root), codeset, texts, {}};
  UseLocaleFontsBelow(walk, root);
}

}  // namespace motif_prompt
