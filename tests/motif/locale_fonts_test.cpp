// The dialogs' texts in the locale's fonts (locale_fonts.cpp), shown as a
// person sees them (prompt_dialogs_fixture.h): every text of every dialog
// drawn as written in non-ASCII locales, fonts that follow the locale, a
// field font for every alphabet, questions shown where a charset has no
// font, font sets only where typed, and ideographs drawn as written and
// loaded only when shown. Guards against a text drawn otherwise than as
// written.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <Xm/FileSB.h>
#include <Xm/List.h>
#include <Xm/MessageB.h>
#include <Xm/ScrolledW.h>
#include <Xm/SelectioB.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>
#include <iconv.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "answer_text.h"
#include "au_xmstring.h"
#include "imsg.h"
#include "motif_prompt.h"
#include "prompt_dialogs_fixture.h"
#include "stg.h"
#include "support/locale.h"
#include "support/msgtable_rows.h"
#include "support/screenshot.h"
#include "support/tempdir.h"
#include "support/xdrive.h"
#include "support/xtapp.h"

namespace prompt_dialogs_test {
namespace {

// A locale a case runs in; one the system lacks is built for the test
// (input and charmap given), and skipped with a note when it cannot be.
struct TestLocale {
  const char *name;
  const char *input = nullptr;
  const char *charmap = nullptr;

  std::unique_ptr<velo_test::ScopedLocale> Enter() const {
    auto locale = input != nullptr
                      ? std::make_unique<velo_test::ScopedLocale>(name, input, charmap)
                      : std::make_unique<velo_test::ScopedLocale>(name);
    if (!locale->ok() && input != nullptr) {
      std::cout << "note: " << velo_test::LocaleLacking(name) << "; not tried\n";
      return nullptr;
    }
    EXPECT_TRUE(locale->ok()) << name;
    EXPECT_TRUE(XSupportsLocale()) << name;
    return locale->ok() ? std::move(locale) : nullptr;
  }
};

// What the widget's render table holds, one entry a rendition.
struct Rendition {
  XmFontType type;
  XtPointer font;  // an XFontStruct or an XFontSet, as the type says
};
std::vector<Rendition> Renditions(Widget widget) {
  XmRenderTable table = nullptr;
  XtVaGetValues(widget, XmNrenderTable, &table, nullptr);
  std::vector<Rendition> renditions;
  XmStringTag *tags = nullptr;
  int count = table != nullptr ? XmRenderTableGetTags(table, &tags) : 0;
  for (int i = 0; i < count; ++i) {
    XmRendition rendition = XmRenderTableGetRendition(table, tags[i]);
    Rendition seen = {XmFONT_IS_FONT, nullptr};
    Arg args[2];
    XtSetArg(args[0], XmNfontType, &seen.type);
    XtSetArg(args[1], XmNfont, &seen.font);
    XmRenditionRetrieve(rendition, args, 2);
    renditions.push_back(seen);
    XmRenditionFree(rendition);
    XtFree(tags[i]);
  }
  XtFree(reinterpret_cast<char *>(tags));
  return renditions;
}

std::vector<XmFontType> FontTypes(Widget widget) {
  std::vector<XmFontType> types;
  for (const Rendition &rendition : Renditions(widget)) types.push_back(rendition.type);
  return types;
}

// The widget's fonts: all font sets, or all fonts as named.
void ExpectFontSets(Widget widget, bool sets) {
  ASSERT_NE(widget, nullptr);
  std::vector<XmFontType> types = FontTypes(widget);
  EXPECT_FALSE(types.empty());
  for (XmFontType type : types) EXPECT_EQ(type != XmFONT_IS_FONT, sets);
}

const char kCafe[] = "Caf\xc3\xa9 na\xc3\xafve";  // UTF-8
const char kPlain[] = "Cafe naive";

// A font that draws each byte as a Latin-1 character shows "CafÃ© naÃ¯ve",
// two characters wider than the same text without accents.
void ExpectDrawnAsWritten(Widget widget, const char *what) {
  SCOPED_TRACE(what);
  ASSERT_NE(widget, nullptr);
  ExpectFontSets(widget, true);
  EXPECT_EQ(DrawnWidth(widget, kCafe), DrawnWidth(widget, kPlain));
}

// Text in ASCII, and no field to type in: the fonts as named, no font set
// made for them.
void ExpectPlainFonts(Widget widget, const char *what) {
  SCOPED_TRACE(what);
  ExpectFontSets(widget, false);
}

// Font resources under a short name, which test names and logs show.
struct FontResources {
  const char *name;
  std::vector<const char *> lines;
};
void PrintTo(const FontResources &fonts, std::ostream *os) { *os << fonts.name; }

// Motif's own fonts, and the Latin-1 fonts the product's schemes name.
class NonAsciiDialogs : public PromptDialogs,
                        public ::testing::WithParamInterface<FontResources> {};

TEST_P(NonAsciiDialogs, EveryTextOfEveryDialogIsDrawnAsWritten) {
  velo_test::ScopedLocale utf8("C.UTF-8");
  ASSERT_TRUE(utf8.ok());
  ASSERT_TRUE(XSupportsLocale());
  XrmDatabase database = XtDatabase(x_.display);
  for (const char *line : GetParam().lines) XrmPutLineResource(&database, line);

  // proceed, and the same question in ASCII, in the fonts as named: as
  // wide a dialog.
  int widths[2] = {};
  for (int i = 0; i < 2; ++i) {
    const char *prompt = i == 0 ? kCafe : kPlain;
    Steps steps(x_.app);
    steps.Then([&] { return Shown("simpleDialog"); })
        .Then([&] {
          Widget box = Find("simpleDialog");
          auto expect = i == 0 ? ExpectDrawnAsWritten : ExpectPlainFonts;
          expect(XmMessageBoxGetChild(box, XmDIALOG_MESSAGE_LABEL), "prompt");
          expect(XmMessageBoxGetChild(box, XmDIALOG_OK_BUTTON), "button");
          EXPECT_EQ(XmText(box, XmNmessageString), prompt);
          widths[i] = velo_test::WidgetRect(ShellOf(box)).width;
          if (i == 0) {
            EXPECT_NE(Shot(box, "utf8_proceed"), "");
          }
          return ClickWidget(XmMessageBoxGetChild(box, XmDIALOG_OK_BUTTON));
        });
    steps.Start();
    EXPECT_EQ(procs().proceed(IMSG_PROMPT_BOX, prompt, kAbortOrProceed, IMSG_PROMPT_ACCEPT, x_.top),
              IMSG_PROMPT_ACCEPT);
  }
  EXPECT_NEAR(widths[0], widths[1], 2);

  // list: the items as the caller wrote them.
  char cafe[] = "caf\xc3\xa9", naive[] = "na\xc3\xafve", plain_cafe[] = "cafe";
  char *items[] = {cafe, naive, plain_cafe, nullptr};
  Steps list_steps(x_.app);
  list_steps.Then([&] { return Shown("listBox"); })
      .Then([&] {
        Widget list = XmSelectionBoxGetChild(Find("listBox"), XmDIALOG_LIST);
        ExpectDrawnAsWritten(list, "items");
        ExpectDrawnAsWritten(XmSelectionBoxGetChild(Find("listBox"), XmDIALOG_LIST_LABEL),
                             "prompt");
        XmStringTable shown = nullptr;
        XtVaGetValues(list, XmNitems, &shown, nullptr);
        char *first = au_XmStringToString(shown[0]);
        EXPECT_STREQ(first, cafe);
        free(first);
        EXPECT_NE(Shot(list, "utf8_list"), "");
        ClickListItem(list, 2);
        return true;
      })
      .Then([&] {
        return Selected(XmSelectionBoxGetChild(Find("listBox"), XmDIALOG_LIST)) ==
               std::vector<int>{2};
      })
      .Then([&] {
        return ClickWidget(XmSelectionBoxGetChild(Find("listBox"), XmDIALOG_OK_BUTTON));
      });
  list_steps.Start();
  int *chosen = nullptr;
  EXPECT_EQ(procs().list(kCafe, items, nullptr, 0, &chosen, x_.top), IMSG_PROMPT_ACCEPT);
  EXPECT_EQ(Answer(chosen), std::vector<int>{2});

  // text: the default text, and the answer byte for byte.
  Steps text_steps(x_.app);
  text_steps.Then([&] { return Shown("textDialog"); })
      .Then([&] {
        Widget field = Find("text");
        ExpectDrawnAsWritten(field, "field");
        ExpectDrawnAsWritten(Find("textLabel"), "prompt");
        ExpectDrawnAsWritten(Find("textForm.ok"), "button");
        EXPECT_EQ(TextValue(field), naive);
        EXPECT_NE(Shot(field, "utf8_text"), "");
        return ClickWidget(Find("textForm.ok"));
      });
  text_steps.Start();
  char *answer = nullptr;
  EXPECT_EQ(procs().text(kCafe, naive, 0, &answer, x_.top), IMSG_PROMPT_ACCEPT);
  ASSERT_NE(answer, nullptr);
  EXPECT_STREQ(answer, naive);
  stg_free(answer);

  // file: the file name it starts with, and the one it answers.
  const std::string path = std::string("/tmp/") + naive;
  Steps file_steps(x_.app);
  file_steps.Then([&] { return Shown("fileBox"); })
      .Then([&] {
        Widget box = Find("fileBox");
        Widget text = XmFileSelectionBoxGetChild(box, XmDIALOG_TEXT);
        ExpectDrawnAsWritten(text, "file name");
        ExpectDrawnAsWritten(XmFileSelectionBoxGetChild(box, XmDIALOG_DIR_LIST), "directories");
        ExpectDrawnAsWritten(XmFileSelectionBoxGetChild(box, XmDIALOG_SELECTION_LABEL), "prompt");
        EXPECT_EQ(TextValue(text), path);
        EXPECT_NE(Shot(box, "utf8_file"), "");
        return ClickWidget(XmFileSelectionBoxGetChild(box, XmDIALOG_OK_BUTTON));
      });
  file_steps.Start();
  answer = nullptr;
  EXPECT_EQ(procs().file(kCafe, path.c_str(), "/tmp", nullptr, &answer, x_.top),
            IMSG_PROMPT_ACCEPT);
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer, path);
  free(answer);
}

INSTANTIATE_TEST_SUITE_P(
    Fonts, NonAsciiDialogs,
    ::testing::Values(
        FontResources{"MotifFonts", {}},
        FontResources{"SchemeFonts",
                      {"*fontList: -*-helvetica-medium-r-normal--14-*-*-*-p-*-iso8859-1",
                       "*XmText.fontList: -*-courier-medium-r-normal--14-*-*-*-m-*-iso8859-1",
                       "*XmList.fontList: -*-courier-medium-r-normal--14-*-*-*-m-*-iso8859-1"}}),
    [](const ::testing::TestParamInfo<FontResources> &info) { return std::string(info.param.name); });

// The fonts in the widget's font sets, by name, and the charset of each,
// lower case.
struct SetFont {
  std::string name, charset;
};
std::vector<SetFont> FontSetFonts(Widget widget) {
  std::vector<SetFont> found;
  for (const Rendition &rendition : Renditions(widget)) {
    if (rendition.type != XmFONT_IS_FONTSET) continue;
    XFontStruct **fonts = nullptr;
    char **names = nullptr;
    int count = XFontsOfFontSet(static_cast<XFontSet>(rendition.font), &fonts, &names);
    for (int i = 0; i < count; ++i) {
      std::string name = names[i];
      std::string charset = name.substr(name.rfind('-', name.rfind('-') - 1) + 1);
      for (char &c : charset) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
      found.push_back({name, charset});
    }
  }
  return found;
}

std::vector<std::string> FontSetCharsets(Widget widget) {
  std::vector<std::string> charsets;
  for (const SetFont &font : FontSetFonts(widget)) charsets.push_back(font.charset);
  return charsets;
}

// The fonts follow the locale. Where each character is one byte they
// stay as named: a Latin-1 font draws the Latin-1 "é" as it is. In a UTF-8
// locale they become font sets, with other families standing in for
// Greek, Cyrillic and the euro, drawn through charsets of their own that
// the scheme's family lacks; ideographs get fonts only where the locale's
// language writes with them.
TEST_F(PromptDialogs, FontsFollowTheLocale) {
  const struct {
    TestLocale locale;
    const char *prompt;
    bool font_set;
    std::vector<const char *> charsets;  // each with a font in the set
    bool ideographs;
  } cases[] = {
      {{"C"}, "caf\xe9", false, {}, false},
      {{"C.UTF-8"}, "caf\xc3\xa9", true, {"iso8859-1", "iso8859-5", "iso8859-7", "iso8859-15"},
       false},
      // Greek and Cyrillic are drawn through the Japanese charset there.
      {{"ja_JP.UTF-8", "ja_JP", "UTF-8"}, "caf\xc3\xa9", true,
       {"iso8859-1", "jisx0208.1983-0", "jisx0201.1976-0"}, true},
      {{"en_US.ISO-8859-1", "en_US", "ISO-8859-1"}, "caf\xe9", false, {}, false},
  };
  // A family with Latin-1 and Unicode fonts only, as the schemes name.
  XrmDatabase database = XtDatabase(x_.display);
  XrmPutLineResource(&database, "*fontList: -*-helvetica-medium-r-normal--14-*-*-*-p-*-iso8859-1");
  for (const auto &c : cases) {
    SCOPED_TRACE(c.locale.name);
    std::unique_ptr<velo_test::ScopedLocale> locale = c.locale.Enter();
    if (locale == nullptr) continue;
    Steps steps(x_.app);
    steps.Then([&] { return Shown("simpleDialog"); })
        .Then([&] {
          Widget box = Find("simpleDialog");
          Widget label = XmMessageBoxGetChild(box, XmDIALOG_MESSAGE_LABEL);
          for (XmFontType type : FontTypes(label))
            EXPECT_EQ(type, c.font_set ? XmFONT_IS_FONTSET : XmFONT_IS_FONT);
          EXPECT_EQ(DrawnWidth(label, c.prompt), DrawnWidth(label, "cafe"));
          std::vector<std::string> charsets = FontSetCharsets(label);
          auto has = [&](const std::string &charset) {
            return std::find(charsets.begin(), charsets.end(), charset) != charsets.end();
          };
          for (const char *charset : c.charsets) EXPECT_TRUE(has(charset)) << charset;
          EXPECT_EQ(has("jisx0208.1983-0"), c.ideographs);
          return ClickWidget(XmMessageBoxGetChild(box, XmDIALOG_OK_BUTTON));
        });
    steps.Start();
    EXPECT_EQ(
        procs().proceed(IMSG_PROMPT_BOX, c.prompt, kAbortOrProceed, IMSG_PROMPT_ACCEPT, x_.top),
        IMSG_PROMPT_ACCEPT);
  }
}

// A field one types in, in a UTF-8 locale, in Motif's own font and in a
// family with Latin-1 fonts only: each alphabet of the locale has a font
// in the field's set, the family's own or one standing in, so that
// whatever is typed is drawn; fonts of ideographs only where asked for.
TEST_F(PromptDialogs, FieldsHaveAFontForEveryAlphabetOfTheLocale) {
  velo_test::ScopedLocale utf8("C.UTF-8");
  ASSERT_TRUE(utf8.ok());
  const char *const alphabets[] = {
      "iso8859-1", "iso8859-2", "iso8859-3",  "iso8859-4",  "iso8859-5",       "koi8-r",
      "iso8859-7", "iso8859-9", "iso8859-13", "iso8859-14", "iso8859-15", "jisx0201.1976-0",
      "iso10646-1"};
  for (const char *fonts : {static_cast<const char *>(nullptr),
                            "*fontList: -*-helvetica-medium-r-normal--14-*-*-*-p-*-iso8859-1"}) {
    SCOPED_TRACE(fonts != nullptr ? fonts : "Motif's fonts");
    if (fonts != nullptr) {
      XrmDatabase database = XtDatabase(x_.display);
      XrmPutLineResource(&database, fonts);
    }
    Steps steps(x_.app);
    steps.Then([&] { return Shown("textDialog"); })
        .Then([&] {
          std::vector<std::string> charsets = FontSetCharsets(Find("text"));
          auto count = [&](const std::string &charset) {
            return std::count(charsets.begin(), charsets.end(), charset);
          };
          for (const char *alphabet : alphabets) EXPECT_GE(count(alphabet), 1) << alphabet;
          EXPECT_EQ(count("jisx0208.1983-0"), 0);
          return ClickWidget(Find("textForm.ok"));
        });
    steps.Start();
    char *answer = nullptr;
    EXPECT_EQ(procs().text("Name:", nullptr, 0, &answer, x_.top), IMSG_PROMPT_ACCEPT);
    stg_free(answer);
  }
}

// A server without fonts of ideographs (Debian's 75 dpi fonts alone): those
// charsets of the locale have no font at all, for the family or standing
// in. A question with ideographs still shows, in sets of what there is,
// Latin-1 drawn as written.
TEST_F(PromptDialogs, QuestionsShowWhereACharsetHasNoFontAtAll) {
  velo_test::ScopedLocale utf8("C.UTF-8");
  ASSERT_TRUE(utf8.ok());
  char fonts[] = "/usr/share/fonts/X11/75dpi";
  char *dirs[] = {fonts};
  XSetFontPath(x_.display, dirs, 1);
  XSync(x_.display, False);
  // Greek, Cyrillic, ideographs, and Latin-1.
  const std::string prompt = "\xce\x95\xce\xbb \xd0\xa0\xd1\x83 \xe6\x97\xa5\xe6\x9c\xac " +
                             std::string(kCafe);
  for (bool text : {false, true}) {
    SCOPED_TRACE(text ? "text" : "proceed");
    Steps steps(x_.app);
    steps.Then([&] { return Shown(text ? "textDialog" : "simpleDialog"); })
        .Then([&] {
          Widget shows = text ? Find("text")
                              : XmMessageBoxGetChild(Find("simpleDialog"), XmDIALOG_MESSAGE_LABEL);
          ExpectDrawnAsWritten(shows, "the question");
          EXPECT_GT(DrawnWidth(shows, kPlain), 0);
          return ClickWidget(text ? Find("textForm.ok")
                                  : XmMessageBoxGetChild(Find("simpleDialog"), XmDIALOG_OK_BUTTON));
        });
    steps.Start();
    if (text) {
      char *answer = nullptr;
      EXPECT_EQ(procs().text(prompt.c_str(), nullptr, 0, &answer, x_.top), IMSG_PROMPT_ACCEPT);
      stg_free(answer);
    } else {
      EXPECT_EQ(procs().proceed(IMSG_PROMPT_BOX, prompt.c_str(), kAbortOrProceed,
                                IMSG_PROMPT_ACCEPT, x_.top),
                IMSG_PROMPT_ACCEPT);
    }
  }
}

// Questions in ASCII in a UTF-8 locale, with the Latin-1 fonts the schemes
// name: what only shows keeps its fonts, as a font set would cost every
// question for nothing; the fields one types in take font sets, since
// what is typed may be any character.
TEST_F(PromptDialogs, AsciiQuestionsTakeFontSetsOnlyWhereTyped) {
  velo_test::ScopedLocale utf8("C.UTF-8");
  ASSERT_TRUE(utf8.ok());
  XrmDatabase database = XtDatabase(x_.display);
  XrmPutLineResource(&database, "*fontList: -*-helvetica-medium-r-normal--14-*-*-*-p-*-iso8859-1");
  char alpha[] = "alpha", beta[] = "beta";
  char *items[] = {alpha, beta, nullptr};
  auto message = [&](unsigned char child) {
    return [=] { return XmMessageBoxGetChild(Find("simpleDialog"), child); };
  };
  auto selection = [&](unsigned char child) {
    return [=] { return XmSelectionBoxGetChild(Find("listBox"), child); };
  };
  auto file = [&](unsigned char child) {
    return [=] { return XmFileSelectionBoxGetChild(Find("fileBox"), child); };
  };
  auto named = [&](const char *name) { return [=] { return Find(name); }; };
  struct Shows {
    const char *what;
    std::function<Widget()> widget;
    bool font_set;
  };
  const struct {
    const char *dialog;
    std::function<int()> ask;
    std::function<Widget()> ok;
    std::vector<Shows> shows;
  } cases[] = {
      {"simpleDialog",
       [&] {
         return procs().proceed(IMSG_PROMPT_BOX, "Go on?", kAbortOrProceed, IMSG_PROMPT_ACCEPT,
                                x_.top);
       },
       message(XmDIALOG_OK_BUTTON),
       {{"prompt", message(XmDIALOG_MESSAGE_LABEL), false},
        {"button", message(XmDIALOG_OK_BUTTON), false}}},
      {"listBox",
       [&] {
         int *chosen = nullptr;
         int answer = procs().list("Pick:", items, nullptr, 0, &chosen, x_.top);
         free(chosen);
         return answer;
       },
       selection(XmDIALOG_OK_BUTTON),
       {{"prompt", selection(XmDIALOG_LIST_LABEL), false},
        {"items", selection(XmDIALOG_LIST), false}}},
      {"textDialog",
       [&] {
         char *answer = nullptr;
         int code = procs().text("Name:", "plain", 0, &answer, x_.top);
         stg_free(answer);
         return code;
       },
       named("textForm.ok"),
       {{"prompt", named("textLabel"), false}, {"field", named("text"), true}}},
      {"fileBox",
       [&] {
         char *answer = nullptr;
         int code = procs().file("File:", "/tmp/plain", "/tmp", nullptr, &answer, x_.top);
         free(answer);
         return code;
       },
       file(XmDIALOG_OK_BUTTON),
       {{"file name", file(XmDIALOG_TEXT), true}, {"filter", file(XmDIALOG_FILTER_TEXT), true}}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.dialog);
    Steps steps(x_.app);
    steps.Then([&] { return Shown(c.dialog); }).Then([&] {
      for (const Shows &shows : c.shows) {
        SCOPED_TRACE(shows.what);
        ExpectFontSets(shows.widget(), shows.font_set);
      }
      return ClickWidget(c.ok());
    });
    steps.Start();
    EXPECT_EQ(c.ask(), IMSG_PROMPT_ACCEPT);
  }
}

// ---------------------------------------------------------------- ideographs
// "日本語" and "한국어", drawn through the Japanese and the Korean charset.
const char kJapanese[] = "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e";
const char kKorean[] = "\xed\x95\x9c\xea\xb5\xad\xec\x96\xb4";

// How wide the widget's font of `charset` draws `text`, each character at
// its code there (`euc`: the encoding that holds those codes with the
// high bits set); -1 when its font sets have no font of that charset.
int CharsetWidth(Widget widget, const std::string &charset, const char *euc,
                 const std::string &text) {
  std::string name;
  for (const SetFont &font : FontSetFonts(widget))
    if (font.charset == charset) name = font.name;
  Display *display = XtDisplayOfObject(widget);
  XFontStruct *font = name.empty() ? nullptr : XLoadQueryFont(display, name.c_str());
  if (font == nullptr) return -1;
  iconv_t to_euc = iconv_open(euc, "UTF-8");
  EXPECT_NE(to_euc, reinterpret_cast<iconv_t>(-1)) << euc;
  std::string in = text, out(text.size() * 2, '\0');
  char *from = &in[0], *to = &out[0];
  size_t from_left = in.size(), to_left = out.size();
  EXPECT_NE(iconv(to_euc, &from, &from_left, &to, &to_left), static_cast<size_t>(-1));
  iconv_close(to_euc);
  std::vector<XChar2b> codes;
  for (char *at = &out[0]; at + 1 < to; at += 2)
    codes.push_back({static_cast<unsigned char>(at[0] & 0x7f),
                     static_cast<unsigned char>(at[1] & 0x7f)});
  int width = XTextWidth16(font, codes.data(), static_cast<int>(codes.size()));
  XFreeFont(display, font);
  return width;
}

// Each character a glyph of the fonts for its charset: a font set without
// them draws the bytes of the codes in a Latin font.
void ExpectIdeographsDrawn(Widget widget) {
  SCOPED_TRACE(XtName(widget));
  const struct {
    const char *text, *charset, *euc;
  } scripts[] = {{kJapanese, "jisx0208.1983-0", "EUC-JP"}, {kKorean, "ksc5601.1987-0", "EUC-KR"}};
  for (const auto &script : scripts) {
    int width = CharsetWidth(widget, script.charset, script.euc, script.text);
    EXPECT_GT(width, 0) << script.charset;
    EXPECT_EQ(DrawnWidth(widget, script.text), width) << script.charset;
  }
}

// Font sets without a font of ideographs: none was loaded.
void ExpectNoIdeographFonts(Widget widget) {
  SCOPED_TRACE(XtName(widget));
  std::vector<std::string> charsets = FontSetCharsets(widget);
  EXPECT_FALSE(charsets.empty());
  for (const char *ideographs : {"jisx0208.1983-0", "ksc5601.1987-0", "gb2312.1980-0"})
    EXPECT_EQ(std::count(charsets.begin(), charsets.end(), ideographs), 0) << ideographs;
}

enum class Asked { kProceed, kList, kText, kFile };
const char *const kAskedNames[] = {"Proceed", "List", "Text", "File"};
void PrintTo(Asked asked, std::ostream *os) { *os << kAskedNames[static_cast<int>(asked)]; }

// Ideographs in a UTF-8 locale whose language writes none, with the Latin-1
// fonts the product's schemes name.
class IdeographDialogs : public PromptDialogs, public ::testing::WithParamInterface<Asked> {
 protected:
  void SetUp() override {
    PromptDialogs::SetUp();
    utf8_ = std::make_unique<velo_test::ScopedLocale>("C.UTF-8");
    ASSERT_TRUE(utf8_->ok());
    ASSERT_TRUE(XSupportsLocale());
    XrmDatabase database = XtDatabase(x_.display);
    for (const char *line :
         {"*fontList: -*-helvetica-medium-r-normal--14-*-*-*-p-*-iso8859-1",
          "*XmText.fontList: -*-courier-medium-r-normal--14-*-*-*-m-*-iso8859-1",
          "*XmList.fontList: -*-courier-medium-r-normal--14-*-*-*-m-*-iso8859-1"})
      XrmPutLineResource(&database, line);
  }

  // Asks the question of the case with `text` where the caller's text
  // shows: the prompt, a list item, the default text, a file name in the
  // directory the user turns to. `look` sees the widgets that show it.
  void Ask(const std::string &text, const std::function<void(std::vector<Widget>)> &look) {
    SCOPED_TRACE(text);
    Steps steps(x_.app);
    const char *dialog = GetParam() == Asked::kProceed ? "simpleDialog"
                         : GetParam() == Asked::kList  ? "listBox"
                         : GetParam() == Asked::kText  ? "textDialog"
                                                       : "fileBox";
    steps.Then([&] { return Shown(dialog); });
    const std::string shot = std::string("ideographs_") + dialog + std::to_string(++asked_);
    auto look_and_answer = [&](std::vector<Widget> shown, Widget ok) {
      look(shown);
      EXPECT_NE(Shot(ok, shot), "");
      return ClickWidget(ok);
    };
    switch (GetParam()) {
      case Asked::kProceed: {
        steps.Then([&] {
          Widget box = Find("simpleDialog");
          return look_and_answer({XmMessageBoxGetChild(box, XmDIALOG_MESSAGE_LABEL)},
                                 XmMessageBoxGetChild(box, XmDIALOG_OK_BUTTON));
        });
        steps.Start();
        EXPECT_EQ(procs().proceed(IMSG_PROMPT_BOX, text.c_str(), kAbortOrProceed,
                                  IMSG_PROMPT_ACCEPT, x_.top),
                  IMSG_PROMPT_ACCEPT);
        break;
      }
      case Asked::kList: {
        std::string item = text, other = "other";
        char *items[] = {&item[0], &other[0], nullptr};
        steps.Then([&] {
          Widget box = Find("listBox");
          return look_and_answer({XmSelectionBoxGetChild(box, XmDIALOG_LIST)},
                                 XmSelectionBoxGetChild(box, XmDIALOG_OK_BUTTON));
        });
        steps.Start();
        int *chosen = nullptr;
        EXPECT_EQ(procs().list("Pick:", items, nullptr, 0, &chosen, x_.top), IMSG_PROMPT_ACCEPT);
        free(chosen);
        break;
      }
      case Asked::kText: {
        steps.Then([&] { return look_and_answer({Find("text")}, Find("textForm.ok")); });
        steps.Start();
        char *answer = nullptr;
        EXPECT_EQ(procs().text("Name:", text.c_str(), 0, &answer, x_.top), IMSG_PROMPT_ACCEPT);
        EXPECT_EQ(answer, text);
        stg_free(answer);
        break;
      }
      case Asked::kFile: {
        // Opened on a directory of Latin names; the user filters another.
        const std::string start = dir_.file("start"), other = dir_.file(shot);
        ASSERT_TRUE(mkdir(start.c_str(), 0755) == 0 || errno == EEXIST);
        ASSERT_EQ(mkdir(other.c_str(), 0755), 0);
        dir_.write("start/readme", "");
        dir_.write(shot + "/" + text, "");
        Widget box = nullptr, files = nullptr;
        steps
            .Then([&] {
              box = Find("fileBox");
              files = XmFileSelectionBoxGetChild(box, XmDIALOG_LIST);
              XmTextSetString(XmFileSelectionBoxGetChild(box, XmDIALOG_FILTER_TEXT),
                              const_cast<char *>((other + "/*").c_str()));
              return ClickWidget(XmFileSelectionBoxGetChild(box, XmDIALOG_APPLY_BUTTON));
            })
            .Then([&] { return XmText(box, XmNdirectory).find(shot) != std::string::npos; },
                  "the other directory listed")
            .Then([&] {
              // As a click on it does; a click made while the list is
              // listed anew may be lost.
              XmListSelectPos(files, 1, True);
              return true;
            })
            .Then([&] {
              return TextValue(XmFileSelectionBoxGetChild(box, XmDIALOG_TEXT)) ==
                     other + "/" + text;
            }, "the file chosen")
            .Then([&] {
              return look_and_answer({files, XmFileSelectionBoxGetChild(box, XmDIALOG_TEXT)},
                                     XmFileSelectionBoxGetChild(box, XmDIALOG_OK_BUTTON));
            });
        steps.Start();
        char *answer = nullptr;
        EXPECT_EQ(procs().file("File:", nullptr, start.c_str(), nullptr, &answer, x_.top),
                  IMSG_PROMPT_ACCEPT);
        EXPECT_EQ(answer, other + "/" + text);
        free(answer);
        break;
      }
    }
    EXPECT_TRUE(steps.Done());
  }

  std::unique_ptr<velo_test::ScopedLocale> utf8_;
  velo_test::TempDir dir_;
  int asked_ = 0;
};

// Fonts of ideographs, slow to load, come with the first question that
// shows ideographs, and stay for later ones; a dialog made earlier without
// them (the list and file dialogs are reused) gets them too. A new dialog
// with nothing but ASCII to show and nothing to type (proceed) takes the
// fonts as named.
TEST_P(IdeographDialogs, AreDrawnAsWrittenAndLoadedOnlyWhenShown) {
  auto none = [](std::vector<Widget> shown) {
    for (Widget widget : shown) ExpectNoIdeographFonts(widget);
  };
  auto drawn = [](std::vector<Widget> shown) {
    for (Widget widget : shown) ExpectIdeographsDrawn(widget);
  };
  auto plain = [](std::vector<Widget> shown) {
    for (Widget widget : shown) ExpectPlainFonts(widget, XtName(widget));
  };
  Ask("plain caf\xc3\xa9", none);
  Ask(std::string(kJapanese) + " " + kKorean, drawn);
  Ask("plain again", GetParam() == Asked::kProceed ? plain : drawn);
}

std::string AskedName(const ::testing::TestParamInfo<Asked> &info) {
  return kAskedNames[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Dialogs, IdeographDialogs,
                         ::testing::Values(Asked::kProceed, Asked::kList, Asked::kText,
                                           Asked::kFile),
                         AskedName);

}  // namespace
}  // namespace prompt_dialogs_test
