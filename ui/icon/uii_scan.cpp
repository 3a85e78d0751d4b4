// Scanner of icon-definition files. Written by hand over the locale's
// multibyte encoding: comment lines are skipped without being decoded, and
// a byte that does not decode is a lone token no grammar rule takes, so a
// damaged file costs one syntax error instead of the calling tool.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <new>
#include <vector>

#include "ui_icon_internal.h"
#include "stg.h"
#include "uii_gram.h"

static_assert(UII_AND == 258 && UII_ICON == 262 && UII_LEXICAL_WORD == 276,
              "token codes are part of the file format's readers");
static_assert(int(UII_ICON) == int(UI_ICON_ATTR_ICON) &&
                  int(UII_SELECTED_ICON) == int(UI_ICON_ATTR_SELECTED_ICON) &&
                  int(UII_COLOR) == int(UI_ICON_ATTR_COLOR) && int(UII_MASK) == int(UI_ICON_ATTR_MASK) &&
                  int(UII_OVERLAY) == int(UI_ICON_ATTR_OVERLAY),
              "attribute kinds are the keyword codes");

// Characters above 255, undecodable bytes and NUL come back as this code:
// above every token code, so the parser sees a token no rule accepts.
static const int kOtherChar = UII_LEXICAL_WORD + 1;

struct uii_yy_buffer_state {
  FILE *file = nullptr;       // read whole at the first token; null: in memory
  std::vector<char> own;      // the bytes read or copied
  const char *data = nullptr; // the bytes scanned
  size_t len = 0;
  size_t pos = 0;
  bool filled = false;
  bool at_bol = true;         // next byte starts a line
};

extern "C" {
FILE *uii_yyin = nullptr;
FILE *uii_yyout = stdout;
const char *uii_yyin_name = nullptr;
int uii_yylineno = 1;
char *uii_yytext = nullptr;
wchar_t *uii_yywtext = nullptr;
int uii_yyleng = 0;
}

namespace {

uii_yy_buffer_state *current = nullptr;
uii_yy_buffer_state *file_buffer = nullptr;  // the scanner's own, for uii_yyrestart
std::vector<char> text_buf(1, '\0');
std::vector<wchar_t> wtext_buf(1, L'\0');

void fill(uii_yy_buffer_state *b) {
  if (b->filled) return;
  b->filled = true;
  b->own.clear();
  if (b->file) {
    char chunk[16384];
    size_t n;
    // A read error ends the input like its end: the parser reports what is missing.
    while ((n = std::fread(chunk, 1, sizeof chunk, b->file)) > 0) b->own.insert(b->own.end(), chunk, chunk + n);
  }
  b->data = b->own.data();
  b->len = b->own.size();
  b->pos = 0;
}

bool is_type_char(wint_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

bool is_word_char(wint_t c) {
  return is_type_char(c) || c == '-' || c == '+' || c == '.' || c == '=';
}

// The character at pos: its code (WEOF for a byte that does not decode) and
// its length in bytes (0 at the end).
struct Char {
  wint_t code;
  size_t bytes;
};

Char decode(const uii_yy_buffer_state *b, size_t pos) {
  if (pos >= b->len) return {WEOF, 0};
  unsigned char byte = static_cast<unsigned char>(b->data[pos]);
  if (byte < 0x80) return {byte, 1};
  std::mbstate_t state{};
  wchar_t wc = 0;
  size_t n = std::mbrtowc(&wc, b->data + pos, b->len - pos, &state);
  if (n == static_cast<size_t>(-1) || n == static_cast<size_t>(-2) || n == 0) return {WEOF, 1};
  return {static_cast<wint_t>(wc), n};
}

// Sets uii_yytext to the token's bytes and uii_yywtext to its characters.
void set_text(const uii_yy_buffer_state *b, size_t start, size_t end) {
  text_buf.assign(b->data + start, b->data + end);
  text_buf.push_back('\0');
  uii_yytext = text_buf.data();
  wtext_buf.clear();
  for (size_t p = start; p < end;) {
    Char c = decode(b, p);
    wtext_buf.push_back(c.code == WEOF ? L'\xFFFD' : static_cast<wchar_t>(c.code));
    p += c.bytes;
  }
  uii_yyleng = static_cast<int>(wtext_buf.size());
  wtext_buf.push_back(L'\0');
  uii_yywtext = wtext_buf.data();
}

bool match_at(const uii_yy_buffer_state *b, size_t pos, const char *word) {
  size_t n = std::strlen(word);
  return b->len - pos >= n && std::memcmp(b->data + pos, word, n) == 0;
}

struct Keyword {
  const char *text;
  int code;
};

const Keyword kWordKeywords[] = {
    {"-icon", UII_ICON},       {"-selected", UII_SELECTED_ICON}, {"-color", UII_COLOR},
    {"-mask", UII_MASK},       {"-overlay", UII_OVERLAY},        {"-vob", UII_VOB},
    {"-private", UII_PRIVATE}, {"-derived", UII_DERIVED},        {"-unix", UII_UNIX},
    {"-co", UII_CO},           {"-ci", UII_CI},
};

uii_yy_buffer_state *ensure_current() {
  if (!current) uii_yyrestart(uii_yyin ? uii_yyin : stdin);
  return current;
}

uii_yy_buffer_state *adopt(uii_yy_buffer_state *b) {
  b->data = b->own.data();
  b->filled = true;
  uii_yy_switch_to_buffer(b);
  return b;
}

}  // namespace

extern "C" {

int uii_yywrap(void) { return 1; }

int uii_yylex(void) {
  uii_yy_buffer_state *b = ensure_current();
  if (!b) return 0;
  fill(b);
  for (;;) {
    if (b->pos >= b->len) {
      set_text(b, b->len, b->len);
      return 0;
    }
    if (b->at_bol && b->data[b->pos] == '#') {
      // A comment line, newline included; at the very end of the input
      // without its newline the "#" is an ordinary character.
      const void *nl = std::memchr(b->data + b->pos, '\n', b->len - b->pos);
      if (nl) {
        b->pos = static_cast<size_t>(static_cast<const char *>(nl) - b->data) + 1;
        uii_yylineno++;
        continue;
      }
    }
    Char c = decode(b, b->pos);
    if (c.code == ' ' || c.code == '\t') {
      b->pos++;
      b->at_bol = false;
      continue;
    }
    if (c.code == '\n') {
      b->pos++;
      b->at_bol = true;
      uii_yylineno++;
      continue;
    }
    b->at_bol = false;
    size_t start = b->pos;
    int token;
    if (c.code != WEOF && is_word_char(c.code)) {
      size_t end = start;
      bool type_name = true;
      while (end < b->len && is_word_char(static_cast<unsigned char>(b->data[end]))) {
        type_name = type_name && is_type_char(static_cast<unsigned char>(b->data[end]));
        end++;
      }
      b->pos = end;
      set_text(b, start, end);
      token = type_name ? UII_TYPE_NAME : UII_LEXICAL_WORD;
      if (!type_name) {
        for (const Keyword &k : kWordKeywords) {
          if (std::strcmp(uii_yytext, k.text) == 0) {
            token = k.code;
            break;
          }
        }
      }
      if (token == UII_TYPE_NAME || token == UII_LEXICAL_WORD)
        uii_yylval.word = stg_area_strdup(uiIconStorageArea(), uii_yytext);
      return token;
    }
    size_t len = c.bytes;
    switch (c.code) {
      case '&':
      case '|':
        if (b->pos + 1 < b->len && b->data[b->pos + 1] == static_cast<char>(c.code)) len = 2;
        token = c.code == '&' ? UII_AND : UII_OR;
        break;
      case '^':
        token = UII_XOR;
        break;
      case '!':
        token = UII_NOT;
        break;
      case '%':
        if (match_at(b, b->pos, "%overlay")) {
          len = 8;
          token = UII_OVERLAY_DEF;
        } else if (match_at(b, b->pos, "%attribute")) {
          len = 10;
          token = UII_ATTR_DEF;
        } else {
          token = '%';
        }
        break;
      default:
        token = (c.code == WEOF || c.code == 0 || c.code > 255) ? kOtherChar : static_cast<int>(c.code);
        break;
    }
    b->pos += len;
    set_text(b, start, b->pos);
    return token;
  }
}

UII_YY_BUFFER_STATE uii_yy_create_buffer(FILE *file, int) {
  uii_yy_buffer_state *b = new (std::nothrow) uii_yy_buffer_state;
  if (b) uii_yy_init_buffer(b, file);
  return b;
}

void uii_yy_delete_buffer(UII_YY_BUFFER_STATE b) {
  if (!b) return;
  if (b == current) current = nullptr;
  if (b == file_buffer) file_buffer = nullptr;
  delete b;
}

void uii_yy_switch_to_buffer(UII_YY_BUFFER_STATE b) {
  current = b;
  uii_yy_load_buffer_state();
}

void uii_yy_flush_buffer(UII_YY_BUFFER_STATE b) {
  if (!b) return;
  b->own.clear();
  b->own.shrink_to_fit();
  b->data = nullptr;
  b->len = b->pos = 0;
  b->filled = false;
  b->at_bol = true;
}

void uii_yy_init_buffer(UII_YY_BUFFER_STATE b, FILE *file) {
  if (!b) return;
  uii_yy_flush_buffer(b);
  b->file = file;
}

void uii_yy_load_buffer_state(void) {
  if (current) uii_yyin = current->file;
}

void uii_yyrestart(FILE *file) {
  if (!current) {
    if (!file_buffer) file_buffer = uii_yy_create_buffer(file, 16384);
    current = file_buffer;
  }
  uii_yy_init_buffer(current, file);
  uii_yy_load_buffer_state();
}

UII_YY_BUFFER_STATE uii_yy_scan_buffer(char *base, size_t size) {
  if (!base || size < 2 || base[size - 2] != '\0' || base[size - 1] != '\0') return nullptr;
  uii_yy_buffer_state *b = new (std::nothrow) uii_yy_buffer_state;
  if (!b) return nullptr;
  b->data = base;
  b->len = size - 2;
  b->filled = true;
  uii_yy_switch_to_buffer(b);
  return b;
}

UII_YY_BUFFER_STATE uii_yy_scan_bytes(const char *bytes, int length) {
  if (length < 0 || (!bytes && length > 0)) return nullptr;
  uii_yy_buffer_state *b = new (std::nothrow) uii_yy_buffer_state;
  if (!b) return nullptr;
  if (length > 0) b->own.assign(bytes, bytes + length);
  b->len = static_cast<size_t>(length);
  return adopt(b);
}

UII_YY_BUFFER_STATE uii_yy_scan_string(const char *text) {
  return uii_yy_scan_bytes(text, text ? static_cast<int>(std::strlen(text)) : 0);
}

}  // extern "C"
