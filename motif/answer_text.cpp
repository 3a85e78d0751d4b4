// The characters an answer field takes: everything but control characters
// and, in a multibyte locale, bytes that form no character. The file
// dialog's names are shown with those escaped.
#include "answer_text.h"

#include <cstdlib>
#include <cstring>
#include <cwctype>

namespace motif_prompt {
namespace {

enum class Read { kCharacter, kControl, kNoCharacter };

// What starts text[at, length) in the current locale and how many bytes
// it takes (at least one). Call mbtowc(nullptr, nullptr, 0) first.
Read NextCharacter(const char *text, size_t at, size_t length, size_t *size,
                   wchar_t *wide_out = nullptr) {
  wchar_t wide = 0;
  int n = mbtowc(&wide, text + at, length - at);
  *size = n > 0 ? static_cast<size_t>(n) : 1;
  if (wide_out != nullptr) *wide_out = wide;
  if (n > 0) return iswcntrl(static_cast<wint_t>(wide)) ? Read::kControl : Read::kCharacter;
  mbtowc(nullptr, nullptr, 0);  // the state starts anew after a NUL or a bad byte
  if (n == 0) return Read::kControl;
  if (MB_CUR_MAX > 1) return Read::kNoCharacter;
  // Every byte is a character of a single-byte locale.
  unsigned char byte = static_cast<unsigned char>(text[at]);
  return byte >= 0x80 && byte <= 0x9f ? Read::kControl : Read::kCharacter;
}

bool IsOctal(char c) { return c >= '0' && c <= '7'; }

}  // namespace

size_t KeepAnswerCharacters(char *text, size_t length, bool multi_line, size_t *characters) {
  size_t kept = 0, count = 0;
  mbtowc(nullptr, nullptr, 0);
  for (size_t at = 0; at < length;) {
    size_t size = 1;
    wchar_t wide = 0;
    Read read = NextCharacter(text, at, length, &size, &wide);
    bool keep = read == Read::kCharacter ||
                (read == Read::kControl && multi_line && size == 1 &&
                 (wide == L'\n' || wide == L'\t'));
    if (keep) {
      std::memmove(text + kept, text + at, size);
      kept += size;
      ++count;
    }
    at += size;
  }
  *characters = count;
  return kept;
}

std::string ShownFileName(const std::string &name) {
  std::string shown;
  shown.reserve(name.size());
  // Where the encoding has no shift states (every locale's but a few
  // stateful ones), a byte of printable ASCII that starts a character is
  // that character: a file dialog shows thousands of such names.
  const bool stateless = mbtowc(nullptr, nullptr, 0) == 0;
  for (size_t at = 0; at < name.size();) {
    const char c = name[at];
    if (stateless && c >= 0x20 && c < 0x7f) {
      if (c == '\\') shown += '\\';
      shown += c;
      ++at;
      continue;
    }
    size_t size = 1;
    Read read = NextCharacter(name.data(), at, name.size(), &size);
    if (read == Read::kCharacter) {
      if (name[at] == '\\') shown += '\\';
      shown.append(name, at, size);
    } else {
      for (size_t i = at; i < at + size; ++i) {
        unsigned byte = static_cast<unsigned char>(name[i]);
        const char escape[] = {'\\', static_cast<char>('0' + (byte >> 6)),
                               static_cast<char>('0' + ((byte >> 3) & 7)),
                               static_cast<char>('0' + (byte & 7))};
        shown.append(escape, sizeof escape);
      }
    }
    at += size;
  }
  return shown;
}

namespace {

// The byte an escape at shown[at] stands for (a backslash and three octal
// digits, up to \377; \000 is the NUL that ShownFileName writes too);
// false where none starts.
bool EscapedByte(const std::string &shown, size_t at, char *byte) {
  if (!(shown[at] == '\\' && at + 3 < shown.size() && IsOctal(shown[at + 1]) &&
        IsOctal(shown[at + 2]) && IsOctal(shown[at + 3]) && shown[at + 1] <= '3'))
    return false;
  *byte = static_cast<char>(((shown[at + 1] - '0') << 6) | ((shown[at + 2] - '0') << 3) |
                            (shown[at + 3] - '0'));
  return true;
}

// The bytes of the character that starts shown[at] (one where none
// does). Call mbtowc(nullptr, nullptr, 0) first.
size_t NextSize(const std::string &shown, size_t at) {
  size_t size = 1;
  NextCharacter(shown.data(), at, shown.size(), &size);
  return size;
}

// Whether shown[at] is a backslash of its own, not a byte inside a
// character of the locale (GB18030's second bytes include it); *size:
// the bytes of what starts there.
bool AtBackslash(const std::string &shown, size_t at, size_t *size) {
  *size = NextSize(shown, at);
  return *size == 1 && shown[at] == '\\';
}

}  // namespace

bool ChosenFileName(const std::string &shown, std::string *name) {
  name->clear();
  name->reserve(shown.size());
  char byte = 0;
  mbtowc(nullptr, nullptr, 0);
  for (size_t at = 0, size = 1; at < shown.size(); at += size) {
    if (!AtBackslash(shown, at, &size)) {
      name->append(shown, at, size);
    } else if (at + 1 < shown.size() && shown[at + 1] == '\\') {
      *name += '\\';
      size = 2;
    } else if (EscapedByte(shown, at, &byte)) {
      *name += byte;
      size = 4;
    } else {
      // A backslash that starts no escape stands for no byte: read as
      // itself it would answer the name that shows as two.
      return false;
    }
  }
  return true;
}

std::string FilterPattern(const std::string &shown) {
  std::string pattern;
  pattern.reserve(shown.size());
  char byte = 0;
  mbtowc(nullptr, nullptr, 0);
  for (size_t at = 0, size = 1; at < shown.size(); at += size) {
    if (!AtBackslash(shown, at, &size) || at + 1 == shown.size()) {
      pattern.append(shown, at, size);
    } else if (EscapedByte(shown, at, &byte)) {
      if (byte != '\0' && std::strchr("*?[\\", byte) != nullptr) pattern += '\\';
      pattern += byte;
      size = 4;
    } else {
      // fnmatch's own escape, of the whole character after it.
      size = 1 + NextSize(shown, at + 1);
      pattern.append(shown, at, size);
    }
  }
  return pattern;
}

}  // namespace motif_prompt
