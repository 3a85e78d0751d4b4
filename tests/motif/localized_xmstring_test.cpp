// The file dialog's compound strings made without a parse
// (localized_xmstring.cpp): guards against a name listed or measured
// otherwise than XmStringCreateLocalized would have it (its tag, a length
// past one byte, a text its parse splits).
#include <gtest/gtest.h>

#include <Xm/Xm.h>

#include <string>

#include "localized_xmstring.h"
#include "support/locale.h"

namespace {

std::string External(XmString string) {
  unsigned char *bytes = nullptr;
  unsigned int size = XmCvtXmStringToByteStream(string, &bytes);
  std::string result(reinterpret_cast<char *>(bytes), size);
  XtFree(reinterpret_cast<char *>(bytes));
  return result;
}

TEST(LocalizedXmString, IsXmStringCreateLocalizedsStringToTheByte) {
  const std::string texts[] = {
      "",
      "/tmp/dir/file_0001.c",
      "caf\xc3\xa9/\xe6\x97\xa5\xe6\x9c\xac",
      "a\\351 b",
      std::string(127, 'x'),  // lengths about the one-byte form's end
      std::string(128, 'x'),
      std::string(300, 'y'),
      std::string(65000, 'z'),
      "tab\there",  // split by Motif's parse: left to it
      "new\nline",
  };
  for (const char *name : {"C", "C.UTF-8"}) {
    velo_test::ScopedLocale locale(name);
    ASSERT_TRUE(locale.ok());
    for (const std::string &text : texts) {
      SCOPED_TRACE(std::string(name) + " " + text.substr(0, 40) + " (" +
                   std::to_string(text.size()) + " bytes)");
      XmString made = motif_prompt::LocalizedXmString(text);
      XmString motif = XmStringCreateLocalized(const_cast<char *>(text.c_str()));
      EXPECT_TRUE(External(made) == External(motif));
      EXPECT_TRUE(XmStringByteCompare(made, motif));
      XmStringFree(made);
      XmStringFree(motif);
    }
  }
}

}  // namespace
