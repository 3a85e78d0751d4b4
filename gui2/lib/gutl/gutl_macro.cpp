// Macro registry (a process-wide list of descriptors) and the scanner that
// macro routines use to split their argument text.
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "gutl_internal.h"
#include "gutl_test_hooks.h"
#include "imsg.h"

extern "C" {
gutl_macro_desc *all_macro_descs = nullptr;
}

namespace {

bool is_command_kind(int kind) { return kind != GUTL_MACRO_INTERNAL && kind != GUTL_MACRO_REDIRECT; }

// Length of the character at p when the locale calls it multibyte, else 1
// (an invalid or single byte).
int char_length_within(const char *p, const char *end) {
  size_t room = static_cast<size_t>(end - p);
  if (room > static_cast<size_t>(MB_CUR_MAX)) room = MB_CUR_MAX;
  int n = std::mblen(p, room);
  return n > 1 ? n : 1;
}

}  // namespace

extern "C" {

void gutl_macro_reg_macro_int(const char *name, int kind, gutl_macro_routine routine,
                              const char *command, gutl_macro_redirect_routine redirect_routine,
                              const char *registration_text, int replace, int rescan) {
  if (!name) return;
  // A descriptor whose routine or command is missing would call through null
  // on its first expansion: refuse it, leaving any earlier one as it was.
  bool unusable = (kind == GUTL_MACRO_INTERNAL && !routine) ||
                  (kind == GUTL_MACRO_REDIRECT && !redirect_routine) ||
                  (is_command_kind(kind) && !command);
  if (unusable) {
    imsg_print(IMSG_WARNING,
               "Macro \"%s\" of kind %d not registered: it has no routine or command\n", -1,
               name, kind);
    return;
  }
  gutl_macro_desc *desc = all_macro_descs;
  gutl_macro_desc *tail = nullptr;
  for (; desc; tail = desc, desc = desc->next)
    if (std::strcmp(desc->name, name) == 0) break;
  if (desc && !replace) return;

  // New copies first: the caller may pass the stored name back in.
  char *new_name = gu_strdup(name);
  char *new_command = is_command_kind(kind) ? gu_strdup(command) : nullptr;
  if (desc) {
    gu_free(desc->name);
    if (is_command_kind(desc->kind)) gu_free(desc->u.command);
  } else {
    desc = static_cast<gutl_macro_desc *>(gu_malloc(sizeof(gutl_macro_desc)));
    desc->next = nullptr;
    if (tail)
      tail->next = desc;
    else
      all_macro_descs = desc;
  }
  desc->name = new_name;
  desc->kind = kind;
  desc->rescan = rescan;
  if (kind == GUTL_MACRO_INTERNAL)
    desc->u.routine = routine;
  else if (kind == GUTL_MACRO_REDIRECT)
    desc->u.redirect = redirect_routine;
  else
    desc->u.command = new_command;
  desc->registration_text = registration_text;
}

void gutl_macro_reg_macro(const char *name, int kind, gutl_macro_routine routine, void *,
                          const char *registration_text, int replace) {
  gutl_macro_reg_macro_int(name, kind, routine, nullptr, nullptr, registration_text, replace, 0);
}

void gutl_macro_reg_macro_rescan(const char *name, int kind, gutl_macro_routine routine, void *,
                                 const char *registration_text, int replace) {
  gutl_macro_reg_macro_int(name, kind, routine, nullptr, nullptr, registration_text, replace, 1);
}

void gutl_macro_reg_macro_redirect(const char *name, gutl_macro_redirect_routine redirect_routine,
                                   const char *registration_text, int replace) {
  gutl_macro_reg_macro_int(name, GUTL_MACRO_REDIRECT, nullptr, nullptr, redirect_routine,
                           registration_text, replace, 0);
}

gutl_macro_parse_handle *gutl_macro_parse_arg(const char *text, char separator) {
  if (!text) return nullptr;
  gutl_macro_parse_handle *h =
      static_cast<gutl_macro_parse_handle *>(gu_malloc(sizeof(gutl_macro_parse_handle)));
  h->text = gu_strdup(text);
  h->position = h->text;
  h->separator = separator;
  return h;
}

char *gutl_macro_next_arg(gutl_macro_parse_handle *h) {
  if (!h || !*h->position) return nullptr;
  char *p = h->position;
  while (*p && gutl::is_space(*p)) ++p;
  h->position = p;
  size_t remain = std::strlen(p);
  const char *end = p + remain;
  char *out = static_cast<char *>(gu_malloc(gutl::checked_add(remain, 1)));
  if (remain == 0) {
    out[0] = '\0';
    return out;
  }
  char *w = out;
  char *trim = out;      // just after the last white space written
  bool trim_flag = true; // cleared by unquoted white space, set by an opening quote
  bool quoted = false;
  bool at_separator = false;
  auto put = [&](char c) {
    *w++ = c;
    if (gutl::is_space(c)) trim = w;
  };
  while (p < end) {
    char c = *p;
    if (!quoted && c == h->separator) {
      at_separator = true;
      break;
    }
    int n = char_length_within(p, end);
    if (n > 1) {
      // Two bytes unexamined: a trail byte may look like a backslash.
      *w++ = p[0];
      *w++ = p[1];
      p += 2;
      continue;
    }
    if (c == '\\') {
      ++p;
      if (p < end) put(*p++);
      continue;
    }
    if (quoted) {
      if (c == '"')
        quoted = false;
      else
        put(c);
      ++p;
      continue;
    }
    if (c == '"') {
      quoted = true;
      trim_flag = true;
    } else if (gutl::is_space(c)) {
      trim_flag = false;
      if (w != trim) put(' ');
    } else {
      put(c);
    }
    ++p;
  }
  if (w != out && w == trim && !trim_flag) --w;
  *w = '\0';
  h->position = at_separator ? p + 1 : const_cast<char *>(end);
  return out;
}

char *gutl_macro_last_arg_verbatim(gutl_macro_parse_handle *h) {
  if (!h || !*h->position) return nullptr;
  char *rest = gu_strdup(h->position);
  h->position += std::strlen(h->position);
  return rest;
}

void gutl_macro_parse_free_handle(gutl_macro_parse_handle *h) {
  if (!h) return;
  gu_free(h->text);
  gu_free(h);
}

void gutl_test_macro_reset(void) {
  while (gutl_macro_desc *d = all_macro_descs) {
    all_macro_descs = d->next;
    gu_free(d->name);
    if (is_command_kind(d->kind)) gu_free(d->u.command);
    gu_free(d);
  }
}

}  // extern "C"
