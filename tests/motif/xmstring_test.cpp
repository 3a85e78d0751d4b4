// Guards the text <-> compound string conversion: separators at newlines,
// empty segments kept, and long texts not cut.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "au_xmstring.h"
#include "support/locale.h"

namespace {

// The walk of a compound string as "T:<text>" and "SEP" entries.
std::vector<std::string> Components(XmString string) {
  std::vector<std::string> out;
  XmStringContext context;
  if (!XmStringInitContext(&context, string)) return out;
  for (;;) {
    char *text = nullptr;
    XmStringCharSet tag = nullptr;
    XmStringDirection direction;
    XmStringComponentType unknown_tag;
    unsigned short length = 0;
    unsigned char *value = nullptr;
    XmStringComponentType type =
        XmStringGetNextComponent(context, &text, &tag, &direction, &unknown_tag, &length, &value);
    if (type == XmSTRING_COMPONENT_END) break;
    if (type == XmSTRING_COMPONENT_TEXT || type == XmSTRING_COMPONENT_LOCALE_TEXT)
      out.push_back(std::string("T:") + (text ? text : ""));
    else if (type == XmSTRING_COMPONENT_SEPARATOR)
      out.push_back("SEP");
    XtFree(text);
    XtFree(tag);
    XtFree(reinterpret_cast<char *>(value));
  }
  XmStringFreeContext(context);
  return out;
}

std::string RoundTrip(const std::string &text) {
  XmString string = au_stringToXmString(text.c_str());
  char *back = au_XmStringToString(string);
  XmStringFree(string);
  std::string result = back;
  std::free(back);
  return result;
}

TEST(XmString, SeparatorsSitAtNewlines) {
  struct Case {
    const char *text;
    std::vector<std::string> lines;  // text segments between separators
  } cases[] = {
      {"a\nb", {"a", "b"}},
      {"a\n", {"a", ""}},
      {"", {""}},
      {"\n\nx", {"", "", "x"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    XmString string = au_stringToXmString(c.text);
    std::vector<std::string> seen = Components(string);
    XmStringFree(string);
    // Empty segments may leave no text component; count separators and
    // the non-empty texts in order.
    std::vector<std::string> want;
    for (size_t i = 0; i < c.lines.size(); ++i) {
      if (i > 0) want.push_back("SEP");
      if (!c.lines[i].empty()) want.push_back("T:" + c.lines[i]);
    }
    std::vector<std::string> got;
    for (const std::string &s : seen)
      if (s != "T:") got.push_back(s);
    EXPECT_EQ(got, want);
    EXPECT_EQ(RoundTrip(c.text), c.text);
  }
}

TEST(XmString, LongTextIsNotCut) {
  std::string text;
  for (int i = 0; i < 700; ++i) text += "line " + std::to_string(i) + "\n";
  ASSERT_GT(text.size(), 4096u);
  EXPECT_EQ(RoundTrip(text), text);
}

// In a UTF-8 locale the compound string holds the characters as written,
// not each byte taken for a Latin-1 character.
TEST(XmString, NonAsciiTextKeepsItsCharacters) {
  velo_test::ScopedLocale utf8("C.UTF-8");
  ASSERT_TRUE(utf8.ok());
  const char text[] = "caf\xc3\xa9\nna\xc3\xafve \xe2\x82\xac";
  XmString string = au_stringToXmString(text);
  EXPECT_EQ(Components(string),
            (std::vector<std::string>{"T:caf\xc3\xa9", "SEP", "T:na\xc3\xafve \xe2\x82\xac"}));
  XmStringFree(string);
  EXPECT_EQ(RoundTrip(text), text);
}

TEST(XmString, GivenTextIsUnchanged) {
  char text[] = "one\ntwo";
  XmStringFree(au_stringToXmString(text));
  EXPECT_STREQ(text, "one\ntwo");
}

}  // namespace
