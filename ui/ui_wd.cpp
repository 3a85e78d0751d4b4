// The working-directory field: expansion and checks of the entered text,
// then the change of directory, PWD and the dependents' sensitivity.
#include "ui_wd.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include <Xm/Text.h>

#include "fileutl.h"
#include "ui_wd_internal.h"
#include "imsg.h"
#include "stg.h"
#include "wild.h"

namespace {

constexpr size_t kBlock = 4096;

// The field's process-wide state: one record (uiWdResetForTests).
struct WdState {
  Widget wd_text_w = nullptr;  // the field, once uiWdInit made it ours
  Widget *wd_dimP = nullptr;   // its dependents, ended by a null
  char *g_last_pwd = nullptr;  // the "PWD=" text the environment holds
};
WdState g_wd;

void set_dependents(Boolean sensitive) {
  for (Widget *w = g_wd.wd_dimP; w != nullptr && *w != nullptr; ++w) XtSetSensitive(*w, sensitive);
}

void dim(Widget, XtPointer, XtPointer) { set_dependents(False); }

// Information message with the text as typed, printed through a plain "%s"
// so that "%" in the text is shown as it is; then the bell.
void report(const char *format, const char *text) {
  int length = snprintf(nullptr, 0, format, text);
  std::string message(length > 0 ? static_cast<size_t>(length) : 0, '\0');
  snprintf(&message[0], message.size() + 1, format, text);
  imsg_print(IMSG_INFO, "%s", -1, message.c_str());
  if (g_wd.wd_text_w != nullptr) XBell(XtDisplay(g_wd.wd_text_w), 0);
}

// Only a text with a pattern character is expanded, so that a single name
// holding a space is not taken for two names.
bool is_pattern(const char *text) { return text[0] == '~' || strpbrk(text, "*?[") != nullptr; }

void enter(const char *text, const char *path) {
  // Change first: when that fails, PWD and the field keep telling the truth.
  if (chdir(path) != 0) {
    report("'%s' is not accessible\n", text);
    return;
  }
  size_t length = strlen(path);
  char *pwd = static_cast<char *>(stg_malloc(length + 5));
  if (pwd != nullptr) {
    memcpy(pwd, "PWD=", 4);
    memcpy(pwd + 4, path, length + 1);
    putenv(pwd);
    stg_free(g_wd.g_last_pwd);
    g_wd.g_last_pwd = pwd;
  }
  if (g_wd.wd_text_w != nullptr) XmTextSetString(g_wd.wd_text_w, const_cast<char *>(path));
  set_dependents(True);
}

void validate(const char *text) {
  char *expansion = nullptr;
  if (!is_pattern(text)) {
    size_t length = strlen(text);
    expansion = static_cast<char *>(stg_malloc(length + 1));
    if (expansion != nullptr) memcpy(expansion, text, length + 1);
  } else if (wild_glob(text, ".", &expansion) != 0) {
    expansion = nullptr;
  }
  if (expansion == nullptr) {
    report("'%s' does not exist\n", text);
    return;
  }
  char *absolute = static_cast<char *>(stg_malloc(kBlock));
  fileutl_stat_t record;
  if (is_pattern(text) && strchr(expansion, ' ') != nullptr)
    report("'%s' is ambiguous\n", text);
  else if (absolute == nullptr || fileutl_abspn(expansion, absolute, kBlock) == -1)
    report("'%s' does not exist\n", text);
  else if (fileutl_stat(absolute, 1, &record) != 0 || record.nlink == 0 ||
           (record.mode & 0xF000) != 0x4000)
    report("'%s' is not a directory\n", text);
  else
    enter(text, absolute);
  stg_free(absolute);
  stg_free(expansion);
}

}  // namespace

extern "C" {

void uiWdInit(Widget field, Widget *dependents) {
  g_wd.wd_text_w = field;
  g_wd.wd_dimP = dependents;
  XtAddCallback(field, XmNactivateCallback, uiWdMod, nullptr);
  XtAddCallback(field, XmNvalueChangedCallback, dim, nullptr);
  char *cwd = static_cast<char *>(stg_malloc(kBlock));
  if (cwd == nullptr) return;
  if (fileutl_getcwd(cwd, kBlock) == -1) cwd[0] = '\0';
  validate(cwd);
  stg_free(cwd);
}

char *uiWdGet(void) {
  return g_wd.wd_text_w != nullptr ? XmTextGetString(g_wd.wd_text_w) : nullptr;
}

void uiWdSet(const char *path) {
  if (path == nullptr) return;  // the field and the directory stay
  if (g_wd.wd_text_w != nullptr) XmTextSetString(g_wd.wd_text_w, const_cast<char *>(path));
  validate(path);
}

void uiWdMod(Widget, XtPointer, XtPointer) {
  char *text = uiWdGet();
  if (text == nullptr) return;
  validate(text);
  XtFree(text);
}

}  // extern "C"

// Forgets the field and its dependents (their display is gone); the PWD
// text stays, as the environment still holds it.
void uiWdResetForTests() {
  g_wd.wd_text_w = nullptr;
  g_wd.wd_dimP = nullptr;
}
