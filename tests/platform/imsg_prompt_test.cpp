// Prompt dispatch: installed procedures get every call with the parent
// appended and their code is returned unchanged. The terminal side is tested
// through querant on a pseudo-terminal.
#include <gtest/gtest.h>

#include <string>

#include "imsg.h"

namespace {

std::string g_calls;
void *g_parent_seen = nullptr;

int text_proc(const char *prompt, const char *def, int multi, char **out, void *parent) {
  g_calls += std::string("text:") + prompt + ":" + (def ? def : "-") + ":" + std::to_string(multi);
  g_parent_seen = parent;
  static char answer[] = "typed";
  *out = answer;
  return 2;
}
int file_proc(const char *prompt, const char *, const char *dir, const char *pattern, char **,
              void *parent) {
  g_calls += std::string("file:") + prompt + ":" + dir + ":" + pattern;
  g_parent_seen = parent;
  return 1;
}
int list_proc(const char *, char **items, int *, int choices, int **out, void *parent) {
  g_calls += std::string("list:") + items[0] + ":" + std::to_string(choices);
  g_parent_seen = parent;
  *out = nullptr;
  return 3;  // a code outside the usual set still passes unchanged
}
int proceed_proc(int type, const char *, int mask, int def, void *parent) {
  g_calls += "proceed:" + std::to_string(type) + std::to_string(mask) + std::to_string(def);
  g_parent_seen = parent;
  return 2;
}
int yes_no_proc(int, const char *, int, int def, void *) { return def; }

}  // namespace

TEST(ImsgPrompt, InstalledProceduresTakeEveryCall) {
  imsg_prompt_procs_t table = {text_proc, file_proc, list_proc, proceed_proc, yes_no_proc, nullptr};
  int parent_marker = 0;
  imsg_use_prompt_procs(&table, &parent_marker);
  table.text = nullptr;  // the layer keeps its own copy of the table

  char *text = nullptr;
  EXPECT_EQ(imsg_prompt_text("Name?", nullptr, 1, &text), 2);
  EXPECT_STREQ(text, "typed");
  EXPECT_EQ(g_parent_seen, &parent_marker);
  EXPECT_EQ(imsg_prompt_file("F", "d", ".", "*", &text), 1);
  char a[] = "a";
  char *items[] = {a, nullptr};
  int *selected = nullptr;
  EXPECT_EQ(imsg_prompt_list("L", items, nullptr, 1, &selected), 3);
  EXPECT_EQ(imsg_prompt_proceed(4, "P", 3, 1), 2);
  EXPECT_EQ(imsg_prompt_yes_no(0, "Y", 13, 8), 8);
  EXPECT_EQ(g_calls, "text:Name?:-:1file:F:.:*list:a:1proceed:431");
  imsg_use_prompt_procs(nullptr, nullptr);
}
