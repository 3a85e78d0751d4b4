// Scanner of menu-definition files, written by hand over wide characters.
// The file text is decoded lazily in the process locale (a byte the locale
// rejects is reported with its offset and skipped), so a multibyte character
// whose trail byte looks like a backslash or a brace stays one character.
// Each rule of the file language has one matcher returning its match length
// at the current position; the longest match wins, ties going to the lower
// rule.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "g_mnugram.h"
#include "gutl_internal.h"
#include "imsg.h"

extern "C" {
char *g_mnulex_buffer = nullptr;
size_t g_mnulex_buffer_pos = 0;
const char *mnu_yyin_name = nullptr;
int mnu_yylineno = 1;
void *mnu_yyin = nullptr;
void *mnu_yyout = nullptr;
char *mnu_yytext = nullptr;
int mnu_lex_debug = 0;
int mnu_yy_skip_tokens = 0;
int mnu_yy_ifdef_depth = 0;
int ifdef_stack[16];
wchar_t *str_buf = nullptr;
size_t str_buf_curr = 0;
size_t str_buf_size = 0;
}

static_assert(MNU_STRING == 258 && MNU_RAW_STRING == 259 && MNU_UNQUOTED_ITEM == 260 &&
                  MNU_FUNCTION == 261 && MNU_SEL_TYPE == 262 && MNU_BITMAP_FILE == 263 &&
                  MNU_MNEMONIC == 264 && MNU_ROOT_MENU == 265 && MNU_MENU == 266 &&
                  MNU_SCOPE == 267 && MNU_BG == 268 && MNU_EOL == 269,
              "token codes of the menu-definition parser");

namespace {

using Ch = long;  // a wide character, or kEnd
const Ch kEnd = -1;
const int kBatch = 8192;          // refill size: at most kBatch - 1 characters
const size_t kInputStart = 16384; // initial input buffer, in characters
const size_t kStringStep = 256;   // string buffer growth, in characters
const int kMaxIfdefDepth = 15;    // conditional blocks open at once

enum Rule {
  R_NONE = 0,
  R_EMPTY_LINE = 1,
  R_COMMENT_LINE,
  R_IFDEF,
  R_IFNDEF,
  R_ELSE,
  R_ENDIF,
  R_RAW_STRING,
  R_STRING,
  R_COMMENT,
  R_FUNCTION,
  R_MENU,
  R_ROOT_MENU,
  R_SCOPE,
  R_SEL_TYPE,  // rules 14-17 share one matcher and one token
  R_BITMAP = 18,
  R_MNEMONIC,
  R_BG,
  R_ITEM,
  R_BLANKS,
  R_CONTINUATION,
  R_NEWLINE,
  R_CHAR,
  R_COUNT
};

// The scanner's working state for the current file.
struct Lexer {
  std::vector<wchar_t> input;  // decoded, not yet consumed from `pos`
  size_t pos = 0;
  bool eof = false;            // gutl_input reported the end
  bool bol = true;             // the next match starts a line
  bool newline_given = false;  // the text's final newline was produced
  std::vector<wchar_t> scratch;
  size_t text_size = 0;        // bytes allocated for mnu_yytext
} lex;

bool is_ws(Ch c) { return c == ' ' || c == '\t'; }
bool is_in(Ch c, const char *set) { return c > 0 && c < 128 && std::strchr(set, int(c)); }
bool is_item(Ch c) { return c != kEnd && c != '\n' && !is_ws(c) && !is_in(c, "\"%*:{},\\"); }
bool is_item_escape(Ch c) { return c != kEnd && c != '\n' && !is_ws(c) && c != '%' && c != '\\'; }
bool is_bitmap(Ch c) { return c != kEnd && c != '\n' && !is_ws(c) && !is_in(c, "\"*:{}"); }
bool is_bitmap_escape(Ch c) { return c != kEnd && c != '\n' && !is_ws(c) && c != '\\'; }
bool is_mnemonic(Ch c) { return c != kEnd && c != '\n' && !is_ws(c) && !is_in(c, "\"%*:{},"); }
bool is_letter(Ch c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(Ch c) { return c >= '0' && c <= '9'; }
bool is_directive(Ch c) { return is_letter(c) || is_ascii_digit(c) || c == '-' || c == '.' || c == '_'; }

void refill() {
  if (lex.eof) return;
  if (lex.pos > 0 && lex.pos >= lex.input.size() / 2) {
    lex.input.erase(lex.input.begin(), lex.input.begin() + long(lex.pos));
    lex.pos = 0;
  }
  if (lex.input.capacity() < kInputStart) lex.input.reserve(kInputStart);
  wchar_t batch[kBatch];
  int count = 0;
  gutl_input(batch, &count, kBatch);
  if (count <= 0)
    lex.eof = true;
  else
    lex.input.insert(lex.input.end(), batch, batch + count);
}

// The character i places ahead of the current position.
Ch peek(size_t i) {
  while (lex.pos + i >= lex.input.size()) {
    if (lex.eof) return kEnd;
    refill();
  }
  return lex.input[lex.pos + i];
}

void consume(size_t n) { lex.pos += n; }

// A match that ends with its line's newline.
void finish_line(size_t n) {
  consume(n);
  ++mnu_yylineno;
  lex.bol = true;
}

bool literal(size_t at, const char *word) {
  for (size_t i = 0; word[i]; ++i)
    if (peek(at + i) != Ch(static_cast<unsigned char>(word[i]))) return false;
  return true;
}

// Up to the end of the line: the offset of its newline, or 0 without one.
size_t to_newline(size_t i) {
  while (peek(i) != '\n') {
    if (peek(i) == kEnd) return 0;
    ++i;
  }
  return i;
}

size_t match_empty_line() {
  size_t i = 0;
  while (is_ws(peek(i))) ++i;
  return peek(i) == '\n' ? i + 1 : 0;
}

size_t match_comment_line() {
  if (peek(0) != '!') return 0;
  size_t nl = to_newline(1);
  return nl ? nl + 1 : 0;
}

// "#ifdef" / "#ifndef", blanks, a directive name, blanks, newline.
size_t match_conditional(const char *word) {
  if (!literal(0, word)) return 0;
  size_t i = std::strlen(word);
  if (!is_ws(peek(i))) return 0;
  while (is_ws(peek(i))) ++i;
  if (!is_directive(peek(i))) return 0;
  while (is_directive(peek(i))) ++i;
  while (is_ws(peek(i))) ++i;
  return peek(i) == '\n' ? i + 1 : 0;
}

size_t match_directive_line(const char *word) {
  if (!literal(0, word)) return 0;
  size_t nl = to_newline(std::strlen(word));
  return nl ? nl + 1 : 0;
}

size_t match_comment() {
  if (peek(0) != '#') return 0;
  size_t i = 1;
  while (peek(i) != '\n' && peek(i) != kEnd) ++i;
  return i;
}

size_t match_function() {
  if (!literal(0, "f.")) return 0;
  size_t i = 2;
  while (peek(i) >= 'a' && peek(i) <= 'z') ++i;
  return i > 2 ? i : 0;
}

size_t match_word(const char *word) { return literal(0, word) ? std::strlen(word) : 0; }

// '%' letters, then optionally a complete [...] of digits, '+' and '-', then
// optionally a complete (...) without ')' or newline.
size_t match_sel_type() {
  if (peek(0) != '%' || !is_letter(peek(1))) return 0;
  size_t i = 1;
  while (is_letter(peek(i))) ++i;
  if (peek(i) == '[') {
    size_t j = i + 1;
    while (is_ascii_digit(peek(j)) || peek(j) == '+' || peek(j) == '-') ++j;
    if (peek(j) == ']') i = j + 1;
  }
  if (peek(i) == '(') {
    size_t j = i + 1;
    while (peek(j) != ')' && peek(j) != '\n' && peek(j) != kEnd) ++j;
    if (peek(j) == ')') i = j + 1;
  }
  return i;
}

// first-char, then (plain | '\\'+ escaped)*, then '\\'*.
size_t match_escaped_run(size_t i, bool (*plain)(Ch), bool (*escaped)(Ch)) {
  for (;;) {
    Ch c = peek(i);
    if (c == '\\') {
      size_t j = i;
      while (peek(j) == '\\') ++j;
      if (escaped(peek(j))) {
        i = j + 1;
        continue;
      }
      return j;
    }
    if (!plain(c)) return i;
    ++i;
  }
}

bool is_bitmap_plain(Ch c) { return is_bitmap(c) && c != '\\'; }

size_t match_bitmap() {
  if (peek(0) != '@' || !is_bitmap(peek(1))) return 0;
  return match_escaped_run(2, is_bitmap_plain, is_bitmap_escape);
}

size_t match_mnemonic() { return peek(0) == '_' && is_mnemonic(peek(1)) ? 2 : 0; }

size_t match_item() {
  Ch c = peek(0);
  if (!is_item(c) && c != '\\') return 0;
  return match_escaped_run(1, is_item, is_item_escape);
}

size_t match_blanks() {
  size_t i = 0;
  while (is_ws(peek(i))) ++i;
  return i;
}

size_t match_rule(int rule) {
  switch (rule) {
    case R_EMPTY_LINE: return lex.bol ? match_empty_line() : 0;
    case R_COMMENT_LINE: return lex.bol ? match_comment_line() : 0;
    case R_IFDEF: return lex.bol ? match_conditional("#ifdef") : 0;
    case R_IFNDEF: return lex.bol ? match_conditional("#ifndef") : 0;
    case R_ELSE: return lex.bol ? match_directive_line("#else") : 0;
    case R_ENDIF: return lex.bol ? match_directive_line("#endif") : 0;
    case R_RAW_STRING: return match_word("%QUOTE%");
    case R_STRING: return peek(0) == '"' ? 1 : 0;
    case R_COMMENT: return match_comment();
    case R_FUNCTION: return match_function();
    case R_MENU: return match_word("Menu");
    case R_ROOT_MENU: return match_word("RootMenu");
    case R_SCOPE: return match_word("Scope");
    case R_SEL_TYPE: return match_sel_type();
    case R_BITMAP: return match_bitmap();
    case R_MNEMONIC: return match_mnemonic();
    case R_BG: return peek(0) == '&' ? 1 : 0;
    case R_ITEM: return match_item();
    case R_BLANKS: return match_blanks();
    case R_CONTINUATION: return peek(0) == '\\' && peek(1) == '\n' ? 2 : 0;
    case R_NEWLINE: return peek(0) == '\n' ? 1 : 0;
    case R_CHAR: return is_in(peek(0), "%*:{},") ? 1 : 0;
    default: return 0;
  }
}

// mnu_yytext from count wide characters.
void set_text(const wchar_t *chars, size_t count) {
  lex.scratch.assign(chars, chars + count);
  lex.scratch.push_back(L'\0');
  size_t need = gutl::checked_add(gutl::checked_mul(count, MB_CUR_MAX), 81);
  if (need > lex.text_size) {
    if (mnu_yytext) gu_free(mnu_yytext);
    mnu_yytext = static_cast<char *>(gu_malloc(need));
    lex.text_size = need;
  }
  size_t n = std::wcstombs(mnu_yytext, lex.scratch.data(), lex.text_size);
  if (n == static_cast<size_t>(-1)) n = 0;
  mnu_yytext[n < lex.text_size ? n : lex.text_size - 1] = '\0';
}

void str_reset() { str_buf_curr = 0; }

void str_add(wchar_t c) {
  if (str_buf_curr + 1 >= str_buf_size) {
    // Geometric growth: a megabyte string would otherwise cost thousands of
    // copies of a growing buffer.
    size_t grown = str_buf_size ? gutl::checked_mul(str_buf_size, 2) : kStringStep;
    if (grown < str_buf_size + kStringStep) grown = str_buf_size + kStringStep;
    size_t bytes = gutl::checked_mul(grown, sizeof(wchar_t));
    str_buf = static_cast<wchar_t *>(str_buf ? gu_realloc(str_buf, bytes) : gu_malloc(bytes));
    str_buf_size = grown;
  }
  str_buf[str_buf_curr++] = c;
}

void unterminated() {
  imsg_print(IMSG_ERROR, &_gutl_gutl_msg_table, GUTL_MSG_UNTERMINATED_STRING, gutl::path_name());
}

// The next character of a string, its newline counted; kEnd, reported, at
// the end of the file.
Ch string_char() {
  Ch c = peek(0);
  if (c == kEnd) {
    unterminated();
    return kEnd;
  }
  consume(1);
  if (c == '\n') ++mnu_yylineno;
  return c;
}

// Reads a quoted string after its opening quote: quotes and backslashes stay
// in the value; a backslash takes the next character along.
void read_string() {
  str_reset();
  str_add(L'"');
  for (;;) {
    Ch c = string_char();
    if (c == kEnd) return;
    str_add(wchar_t(c));
    if (c == '"') return;
    if (c == '\\') {
      Ch next = string_char();
      if (next == kEnd) return;
      str_add(wchar_t(next));
    }
  }
}

// Reads a raw string up to its "%QUOTE%" end marker, which is left out. A
// '%' not followed by the rest of the marker is ordinary text; at the end of
// the file only what was really read goes back.
void read_raw_string() {
  str_reset();
  for (;;) {
    Ch c = string_char();
    if (c == kEnd) return;
    if (c == '%' && literal(0, "QUOTE%")) {
      consume(6);
      return;
    }
    str_add(wchar_t(c));
  }
}

void conditional_message(const char *what) {
  imsg_print(IMSG_ERROR, &_gutl_gutl_msg_table, GUTL_MSG_CONDITIONAL, what, gutl::path_name(),
             mnu_yylineno);
}

// The directive's word: the first run of name characters after the blanks.
std::string directive_word(size_t keyword_length) {
  size_t i = keyword_length;
  while (is_ws(peek(i))) ++i;
  std::string word;
  while (is_directive(peek(i)) && word.size() < 127) word += char(peek(i++));
  return word;
}

void open_block(bool ifdef, const std::string &word) {
  bool condition = condition_true(word.c_str()) != 0;
  if (mnu_yy_ifdef_depth >= kMaxIfdefDepth) {
    conditional_message("#ifdef nesting too deep");
    return;
  }
  ifdef_stack[mnu_yy_ifdef_depth++] = mnu_yy_skip_tokens;
  mnu_yy_skip_tokens = ifdef ? !condition : condition;
}

int best_rule(size_t *length) {
  int best = R_NONE;
  size_t best_length = 0;
  for (int rule = R_EMPTY_LINE; rule < R_COUNT; ++rule) {
    size_t n = match_rule(rule);
    if (n > best_length) {
      best = rule;
      best_length = n;
    }
  }
  *length = best_length;
  return best;
}

int token_of(int rule) {
  switch (rule) {
    case R_FUNCTION: return MNU_FUNCTION;
    case R_MENU: return MNU_MENU;
    case R_ROOT_MENU: return MNU_ROOT_MENU;
    case R_SCOPE: return MNU_SCOPE;
    case R_SEL_TYPE: return MNU_SEL_TYPE;
    case R_BITMAP: return MNU_BITMAP_FILE;
    case R_MNEMONIC: return MNU_MNEMONIC;
    case R_BG: return MNU_BG;
    case R_ITEM: return MNU_UNQUOTED_ITEM;
    case R_NEWLINE: return MNU_EOL;
    default: return int(peek(0));  // R_CHAR: the character itself
  }
}

bool has_value(int token) {
  return token == MNU_STRING || token == MNU_RAW_STRING || token == MNU_UNQUOTED_ITEM ||
         token == MNU_FUNCTION || token == MNU_SEL_TYPE || token == MNU_BITMAP_FILE ||
         token == MNU_MNEMONIC;
}

// Hands a token over, or drops it inside a skipped block.
bool deliver(int token) {
  if (mnu_yy_skip_tokens) return false;
  if (has_value(token)) mnu_yylval.text = gu_strdup(mnu_yytext);
  if (mnu_lex_debug) std::fprintf(stderr, "[%s] --> %s\n", mnu_yytext, "TOKEN");
  return true;
}

}  // namespace

namespace gutl {

void lexer_reset_input() {
  lex.input.clear();
  lex.pos = 0;
  lex.eof = false;
  lex.bol = true;
  lex.newline_given = false;
  std::mbtowc(nullptr, nullptr, 0);
}

}  // namespace gutl

extern "C" {

int mnu_yywrap(void) { return 1; }

int condition_true(const char *) { return 0; }

void gutl_input(wchar_t *buffer, int *count, int max) {
  if (!count) return;
  *count = 0;
  if (!buffer || !g_mnulex_buffer || max < 2) return;
  int produced = 0;
  for (;;) {
    unsigned char byte = static_cast<unsigned char>(g_mnulex_buffer[g_mnulex_buffer_pos]);
    if (byte == 0) {
      // The end of the text ends its last line, once, also when a batch
      // stopped right in front of it; an empty text stays empty.
      if (!lex.newline_given && g_mnulex_buffer_pos > 0 && produced < max - 1) {
        buffer[produced++] = L'\n';
        lex.newline_given = true;
      }
      break;
    }
    if (produced >= max - 1) break;
    if (byte < 0x80) {
      buffer[produced++] = wchar_t(byte);
      ++g_mnulex_buffer_pos;
      continue;
    }
    const char *p = g_mnulex_buffer + g_mnulex_buffer_pos;
    wchar_t wc = 0;
    int n = std::mbtowc(&wc, p, strnlen(p, MB_CUR_MAX));
    if (n > 0) {
      buffer[produced++] = wc;
      g_mnulex_buffer_pos += size_t(n);
      continue;
    }
    std::mbtowc(nullptr, nullptr, 0);
    if (produced > 0) break;  // this byte again on the next call
    imsg_print(IMSG_WARNING, &_gutl_gutl_msg_table, GUTL_MSG_BAD_MULTIBYTE, unsigned(byte),
               int(g_mnulex_buffer_pos), gutl::path_name());
    ++g_mnulex_buffer_pos;
  }
  *count = produced;
}

void gutl_lexer_init(void) { gutl::lexer_reset_input(); }

void gutl_lexer_cleanup(void) {
  if (str_buf) gu_free(str_buf);
  str_buf = nullptr;
  str_buf_curr = str_buf_size = 0;
  if (mnu_yytext) gu_free(mnu_yytext);
  mnu_yytext = nullptr;
  lex.text_size = 0;
  lex.input = std::vector<wchar_t>();
  lex.scratch = std::vector<wchar_t>();
  lex.pos = 0;
}

int mnu_yylex(void) {
  for (;;) {
    if (peek(0) == kEnd) {
      set_text(nullptr, 0);
      return 0;
    }
    size_t length = 0;
    int rule = best_rule(&length);
    const wchar_t *start = lex.input.data() + lex.pos;
    switch (rule) {
      case R_EMPTY_LINE:
      case R_COMMENT_LINE:
      case R_CONTINUATION:
        finish_line(length);
        continue;
      case R_IFDEF:
      case R_IFNDEF: {
        std::string word = directive_word(rule == R_IFDEF ? 6 : 7);
        finish_line(length);
        open_block(rule == R_IFDEF, word);
        continue;
      }
      case R_ELSE:
        finish_line(length);
        if (mnu_yy_ifdef_depth == 0)
          conditional_message("#else without matching #ifdef");
        else
          mnu_yy_skip_tokens = !mnu_yy_skip_tokens;
        continue;
      case R_ENDIF:
        finish_line(length);
        if (mnu_yy_ifdef_depth == 0)
          conditional_message("#endif without matching #ifdef");
        else
          mnu_yy_skip_tokens = ifdef_stack[--mnu_yy_ifdef_depth];
        continue;
      case R_COMMENT:
      case R_BLANKS:
        consume(length);
        lex.bol = false;
        continue;
      case R_STRING:
      case R_RAW_STRING:
        consume(length);
        lex.bol = false;
        if (rule == R_STRING)
          read_string();
        else
          read_raw_string();
        set_text(str_buf, str_buf_curr);
        if (deliver(rule == R_STRING ? MNU_STRING : MNU_RAW_STRING))
          return rule == R_STRING ? MNU_STRING : MNU_RAW_STRING;
        continue;
      default: {
        int token = token_of(rule);
        set_text(start, length);
        consume(length);
        lex.bol = rule == R_NEWLINE;
        if (rule == R_NEWLINE) ++mnu_yylineno;
        if (deliver(token)) return token;
        continue;
      }
    }
  }
}

// The buffer operations of a generated scanner, over the in-memory text.
struct mnu_yy_buffer_state {
  char *text;  // gu copy, or the caller's buffer
  bool owned;
};

static void fatal(const char *text) {
  std::fprintf(stderr, "%s\n", text);
  std::exit(2);
}

void mnu_yyrestart(void *) { gutl_lexer_init(); }

static mnu_yy_buffer_state *new_state(const char *failure) {
  auto *b = static_cast<mnu_yy_buffer_state *>(std::calloc(1, sizeof(mnu_yy_buffer_state)));
  if (!b) fatal(failure);
  return b;
}

MNU_YY_BUFFER_STATE mnu_yy_create_buffer(void *, int) {
  return new_state("out of dynamic memory in mnu_yy_create_buffer()");
}

void mnu_yy_delete_buffer(MNU_YY_BUFFER_STATE b) {
  if (!b) return;
  if (b->text && g_mnulex_buffer == b->text) {
    g_mnulex_buffer = nullptr;
    g_mnulex_buffer_pos = 0;
  }
  if (b->owned && b->text) gu_free(b->text);
  std::free(b);
}

void mnu_yy_flush_buffer(MNU_YY_BUFFER_STATE b) {
  if (b && b->text == g_mnulex_buffer) gutl_lexer_init();
}

void mnu_yy_switch_to_buffer(MNU_YY_BUFFER_STATE b) {
  if (!b || !b->text) return;
  g_mnulex_buffer = b->text;
  g_mnulex_buffer_pos = 0;
  gutl_lexer_init();
}

MNU_YY_BUFFER_STATE mnu_yy_scan_buffer(char *base, size_t size) {
  if (!base || size < 2 || base[size - 2] != '\0' || base[size - 1] != '\0') return nullptr;
  mnu_yy_buffer_state *b = new_state("out of dynamic memory in mnu_yy_scan_buffer()");
  b->text = base;
  mnu_yy_switch_to_buffer(b);
  return b;
}

MNU_YY_BUFFER_STATE mnu_yy_scan_bytes(const char *bytes, int length) {
  if (length < 0) fatal("bad buffer in mnu_yy_scan_bytes()");
  if (!bytes) return nullptr;
  mnu_yy_buffer_state *b = new_state("out of dynamic memory in mnu_yy_scan_bytes()");
  b->text = static_cast<char *>(gu_malloc(size_t(length) + 1));
  if (length > 0) std::memcpy(b->text, bytes, size_t(length));
  b->text[length] = '\0';
  b->owned = true;
  mnu_yy_switch_to_buffer(b);
  return b;
}

MNU_YY_BUFFER_STATE mnu_yy_scan_string(const char *text) {
  if (!text) return nullptr;
  return mnu_yy_scan_bytes(text, int(std::strlen(text)));
}

}  // extern "C"
