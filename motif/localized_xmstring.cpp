// The string is read from Motif's own external form (XmCvtByteStreamToXmString):
// a header, then one component that tags the text with the default font
// list tag and one that holds the text, each a type, a length (one byte
// under 128, else 0x82 and two bytes) and its bytes.
#include "localized_xmstring.h"

#include <cstring>
#include <string>

namespace motif_prompt {
namespace {

constexpr unsigned char kHeader[] = {0xdf, 0x80, 0x06};
constexpr unsigned char kTagComponent = 0x01, kTextComponent = 0x02;
constexpr size_t kMaxLength = 0xffff;  // what two bytes of length hold

void AppendLength(std::string &out, size_t length) {
  if (length < 0x80) {
    out += static_cast<char>(length);
  } else {
    out += static_cast<char>(0x82);
    out += static_cast<char>(length >> 8);
    out += static_cast<char>(length & 0xff);
  }
}

}  // namespace

XmString LocalizedXmString(std::string_view text) {
  const std::string_view tag = XmFONTLIST_DEFAULT_TAG;
  const size_t body = 1 + (text.size() < 0x80 ? 1 : 3) + text.size() + 2 + tag.size();
  if (text.find_first_of(std::string_view("\t\n\0", 3)) != std::string_view::npos ||
      body > kMaxLength)
    return XmStringCreateLocalized(const_cast<char *>(std::string(text).c_str()));
  std::string stream(reinterpret_cast<const char *>(kHeader), sizeof kHeader);
  AppendLength(stream, body);
  stream += static_cast<char>(kTagComponent);
  AppendLength(stream, tag.size());
  stream.append(tag);
  stream += static_cast<char>(kTextComponent);
  AppendLength(stream, text.size());
  stream.append(text);
  return XmCvtByteStreamToXmString(reinterpret_cast<unsigned char *>(stream.data()));
}

}  // namespace motif_prompt
