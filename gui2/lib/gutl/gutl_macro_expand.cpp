// Macro expansion: %NAME(arguments) calls in a text are replaced by what the
// registered routine returns. Arguments are expanded first, results may be
// expanded again, and nesting stops at depth 32. A routine may unwind with
// pfm_raise: every level owns its pending blocks in a guard that frees them
// on the way out, so an unwinding expansion leaks nothing.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gutl_internal.h"
#include "imsg.h"
#include "pfm.h"

namespace {

// Replaces macro calls in a text through functions that call each other. gutl_macro_str_expand
// starts at depth 0; gutl_macro_str_expand_int copies ordinary characters and passes each call to
// gutl_macro_expand, which collects the argument text, recursing for calls inside it, and has
// run_macro invoke the registered routine. A result marked for rescan goes back through
// gutl_macro_str_expand_int. Depth grows by one for a call inside an argument and for a rescan,
// not for the next call in the same string. The first non-zero code ends every level and reaches
// the caller unchanged.
const int kMaxExpandDepth = 32;
const size_t kArgumentStart = 256;
const char kSelection[] = "%SELECTION";
const char kShellTest[] = "if [ ! -h ";
const char kShellChain[] = " ] && [ ! -h ";

// A growable byte buffer in a gu block.
struct Buffer {
  char *data = nullptr;
  size_t length = 0;
  size_t capacity = 0;

  // Call it once, on an empty buffer: an earlier block would be overwritten here, not freed.
  void reserve(size_t size) {
    data = static_cast<char *>(gu_malloc(size));
    capacity = size;
  }
  // Keeps one byte beyond length for the terminator, so data is a C string after each append.
  // bytes must not point into this buffer, because gu_realloc may move it.
  void append(const char *bytes, size_t n) {
    size_t need = gutl::checked_add(gutl::checked_add(length, n), 1);
    if (need > capacity) {
      // Doubling keeps single-byte appends cheap, and a larger need wins: with capacity 256, one
      // byte at length 255 needs 257 and gets 512, while 600 bytes at length 250 get 851.
      size_t grown = gutl::checked_mul(capacity ? capacity : 1, 2);
      if (grown < need) grown = need;
      data = static_cast<char *>(gu_realloc(data, grown));
      capacity = grown;
    }
    std::memcpy(data + length, bytes, n);
    length += n;
    data[length] = '\0';
  }
  void append(char c) { append(&c, 1); }
};

// The blocks one level still owns. They are freed when the level ends, by
// return or by an unwinding pfm_raise; handing one over clears its slot.
struct Pending {
  Buffer buffer;             // the argument or output text
  char *expansion = nullptr; // a call's expansion not yet appended
  char *routine = nullptr;   // a routine's result
  Pending() = default;
  Pending(const Pending &) = delete;
  Pending &operator=(const Pending &) = delete;
  ~Pending() {
    pfm_inhibit();
    if (buffer.data) gu_free(buffer.data);
    if (expansion) gu_free(expansion);
    if (routine) gu_free(routine);
    pfm_enable();
  }
  // Moves *slot into *out between pfm_inhibit and pfm_enable.
  static void hand_over(char **slot, char **out) {
    pfm_inhibit();
    *out = *slot;
    *slot = nullptr;
    pfm_enable();
  }
  static void release(char **slot) {
    pfm_inhibit();
    if (*slot) gu_free(*slot);
    *slot = nullptr;
    pfm_enable();
  }
};

bool is_alpha(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool is_digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// The result is at least 1, also at the terminator and for an invalid sequence, where mblen
// returns -1. strnlen keeps mblen from reading past the end of the text.
int char_length(const char *p) {
  size_t room = strnlen(p, MB_CUR_MAX);
  if (room == 0) return 1;
  int n = std::mblen(p, room);
  return n > 1 ? n : 1;
}

// name points into the call text and is not terminated there, so the lengths must agree too: %FILE
// does not find a registered %FILES.
const gutl_macro_desc *find_macro(const char *name, size_t length) {
  for (const gutl_macro_desc *d = all_macro_descs; d; d = d->next)
    if (std::strlen(d->name) == length && std::memcmp(d->name, name, length) == 0) return d;
  return nullptr;
}

// Writes a %SELECTION result inside a shell test as one test per word. Words
// end at blanks outside quotes and not after a backslash, so shell-quoted
// names stay whole.
void append_chained(Buffer &out, const char *text) {
  bool single = false, dbl = false, escaped = false;
  for (const char *p = text; *p;) {
    int n = char_length(p);
    if (n > 1) {
      out.append(p, 2);
      p += 2;
      escaped = false;
      continue;
    }
    char c = *p++;
    if (escaped) {
      escaped = false;
    } else if (c == '\\' && !single) {
      // Inside single quotes a backslash is literal, as in the shell; inside double quotes it
      // still protects the next character, so \" does not end them.
      escaped = true;
    } else if (c == '\'' && !dbl) {
      single = !single;
    } else if (c == '"' && !single) {
      dbl = !dbl;
    } else if (c == ' ' && !single && !dbl) {
      // For the result a b the output becomes if [ ! -h a ] && [ ! -h b, and the ] that follows
      // the call in the text closes the last test. The blank itself is dropped.
      out.append(kShellChain, sizeof kShellChain - 1);
      continue;
    }
    out.append(c);
  }
}

int run_macro(const gutl_macro_desc *desc, const char *arguments, void *context, int bracket,
              int depth, char **result, void *extra1, void *extra2);

}  // namespace

extern "C" int gutl_macro_str_expand_int(const char *text, void *context, int depth,
                                         char **result, void *extra1, void *extra2);
extern "C" int gutl_macro_expand(const char *call, void *context, int depth, const char **end,
                                 char **result, void *extra1, void *extra2);

extern "C" int gutl_macro_str_expand_int(const char *text, void *context, int depth,
                                         char **result, void *extra1, void *extra2) {
  gutl::FunctionTrace trace("gutl", "gutl_macro_str_expand_int");
  if (!text) text = "";
  if (gutl::trace_on("gutl", 3))
    imsg_print(IMSG_TRACE, &_gutl_gutl_msg_table, GUTL_MSG_EXPANDING_STRING, text);
  Pending level;
  level.buffer.reserve(gutl::checked_add(std::strlen(text), 1));
  level.buffer.data[0] = '\0';
  Buffer &out = level.buffer;
  const char *p = text;
  while (*p) {
    int n = char_length(p);
    if (n > 1) {
      out.append(p, 2);
      p += 2;
      continue;
    }
    if (*p != '%') {
      out.append(*p++);
      continue;
    }
    // %% gives a plain % and %) a plain ), settled here before the % is taken for a call.
    if (p[1] == '%' || p[1] == ')') {
      out.append(p[1]);
      p += 2;
      continue;
    }
    const char *after = p;
    int rc = gutl_macro_expand(p, context, depth, &after, &level.expansion, extra1, extra2);
    if (rc != 0) return rc;
    const char *expansion = level.expansion;
    // The comparison looks at the output written so far, not at the source text. An expansion
    // without a blank is a single word and fits the test already opened, so it is appended as it
    // is.
    bool chain = std::strchr(expansion, ' ') && std::strncmp(p, kSelection, 10) == 0 &&
                 out.length >= 10 &&
                 std::memcmp(out.data + out.length - 10, kShellTest, 10) == 0;
    if (chain)
      append_chained(out, expansion);
    else
      out.append(expansion, std::strlen(expansion));
    Pending::release(&level.expansion);
    p = after;
  }
  // The caller gets a copy because the buffer is still printed by the trace below and is freed
  // with level.
  char *copy = gu_strdup(out.data);
  Pending::hand_over(&copy, result);
  if (gutl::trace_on("gutl", 2) && out.length > 0) {
    std::puts("EXPANDED STRING:\n------------------------------------------------------------");
    std::printf("%s\n------------------------------------------------------------\n", out.data);
  }
  return 0;
}

extern "C" int gutl_macro_expand(const char *call, void *context, int depth, const char **end,
                                 char **result, void *extra1, void *extra2) {
  gutl::FunctionTrace trace("gutl", "gutl_macro_expand");
  *result = nullptr;
  if (gutl::trace_on("gutl", 3))
    imsg_print(IMSG_TRACE, &_gutl_gutl_msg_table, GUTL_MSG_EXPANDING_MACRO, call);
  // Depths 0 to 32 are expanded. A rescanned macro whose result calls itself runs 33 times, then
  // the call at depth 33 fails with 1.
  if (depth > kMaxExpandDepth) {
    imsg_print(IMSG_ERROR, &_gutl_gutl_msg_table, GUTL_MSG_NESTED_TOO_DEEP, kMaxExpandDepth, call);
    return 1;
  }
  const char *p = call + 1;
  while (is_alpha(*p)) ++p;
  const gutl_macro_desc *desc = find_macro(call, static_cast<size_t>(p - call));
  int bracket = 0;
  if (*p == '[') {
    ++p;
    bracket = 1;
    if (*p == ']') {
      ++p;
    } else if (*p) {
      const char *skipped = p;
      while (is_digit(*p) || *p == ' ') ++p;
      if (p > skipped) imsg_print(IMSG_ERROR, &_gutl_gutl_msg_table, GUTL_MSG_EXTRA_IN_BRACKETS);
      if (*p) ++p;
    }
  }
  if (!desc) {
    imsg_print(IMSG_ERROR, &_gutl_gutl_msg_table, GUTL_MSG_UNDEFINED_MACRO, call);
    return 1;
  }
  while (gutl::is_space(*p)) ++p;
  if (*p != '(') {
    imsg_print(IMSG_ERROR, &_gutl_gutl_msg_table, GUTL_MSG_MACRO_NO_PARENS, call);
    return 1;
  }
  ++p;
  Pending level;
  level.buffer.reserve(kArgumentStart);
  level.buffer.data[0] = '\0';
  // The first unescaped ) ends the argument, since an opening ( is not counted: in %A(f(x)) the
  // argument is f(x and the last ) stays in the text. A ) that belongs to the argument is written
  // %).
  for (;;) {
    if (!*p) {
      imsg_print(IMSG_ERROR, &_gutl_gutl_msg_table, GUTL_MSG_MACRO_UNCLOSED, call);
      return 1;
    }
    if (*p == '%') {
      if (p[1] == '%' || p[1] == ')' || p[1] == '(') {
        level.buffer.append(p[1]);
        p += 2;
        continue;
      }
      const char *after = p;
      int rc = gutl_macro_expand(p, context, depth + 1, &after, &level.expansion, extra1, extra2);
      if (rc != 0) return rc;
      // The inserted expansion is not scanned again here, so a ) or % in it neither closes the
      // argument nor starts a call.
      level.buffer.append(level.expansion, std::strlen(level.expansion));
      Pending::release(&level.expansion);
      p = after;
      continue;
    }
    if (*p == ')') {
      ++p;
      break;
    }
    level.buffer.append(*p++);
  }
  *end = p;
  return run_macro(desc, level.buffer.data, context, bracket, depth, result, extra1, extra2);
}

namespace {

int run_macro(const gutl_macro_desc *desc, const char *arguments, void *context, int bracket,
              int depth, char **result, void *extra1, void *extra2) {
  gutl::FunctionTrace trace("gutl", "gutl_run_macro");
  const char *registration = desc->registration_text ? desc->registration_text : "NULL";
  Pending level;
  int rc;
  switch (desc->kind) {
    case GUTL_MACRO_INTERNAL:
      if (gutl::trace_on("gutl", 2))
        imsg_print(IMSG_TRACE, &_gutl_gutl_msg_table, GUTL_MSG_CALL_INTERNAL, desc->name,
                   registration, arguments);
      // The routine stores into a slot that level owns, so a result left behind by a failure or an
      // unwinding is freed. It must be a gu block, because gu_free releases it.
      rc = desc->u.routine(desc->name, context, bracket, desc->registration_text, arguments,
                           &level.routine);
      break;
    case GUTL_MACRO_REDIRECT:
      if (gutl::trace_on("gutl", 2))
        imsg_print(IMSG_TRACE, &_gutl_gutl_msg_table, GUTL_MSG_CALL_REDIRECT, desc->name,
                   registration, arguments);
      rc = desc->u.redirect(desc->name, context, bracket, desc->registration_text, arguments,
                            &level.routine, extra1, extra2);
      break;
    case GUTL_MACRO_EXTERNAL:
      if (gutl::trace_on("gutl", 2))
        imsg_print(IMSG_TRACE, &_gutl_gutl_msg_table, GUTL_MSG_CALL_INTERNAL, desc->name,
                   desc->u.command, registration);
      imsg_print(IMSG_INFO, "**** Time to implement MACRO_EXEC in %s() ****\n", -1,
                 "gutl_run_macro");
      return 1;
    default:
      return 1;
  }
  // A failure's result, if any, is freed with the level.
  if (rc != 0) return rc;
  // A routine may succeed without storing a result. The callers take strlen of what they get, so
  // null becomes an empty string.
  if (!level.routine) level.routine = gu_strdup("");
  // After a rescan the expansion goes out and the routine's text is freed with level; otherwise
  // the routine's own block goes out uncopied.
  if (desc->rescan) {
    rc = gutl_macro_str_expand_int(level.routine, context, depth + 1, &level.expansion, extra1,
                                   extra2);
    if (rc != 0) return rc;
    Pending::hand_over(&level.expansion, result);
  } else {
    Pending::hand_over(&level.routine, result);
  }
  return 0;
}

}  // namespace

extern "C" int gutl_macro_str_expand(const char *text, void *context, char **result, void *extra1,
                                     void *extra2) {
  gutl::FunctionTrace trace("gutl", "gutl_macro_str_expand");
  // gutl_macro_str_expand_int would take a null text as an empty one; here it is refused.
  if (!text || !result) return 1;
  char *expanded = nullptr;
  int rc = gutl_macro_str_expand_int(text, context, 0, &expanded, extra1, extra2);
  if (rc == 0) *result = expanded;
  return rc;
}
