// Every exported call of libvelogutl that takes a name or a text, given a
// null one: each returns its failure value without a signal, changes
// nothing it could have changed with a name, and lets go of what it was
// handed. Each case runs in a child of its own, so that one that crashes
// fails alone, and the table is checked against the library's exports.
// Texts handed over carry an extra reference, so that a count back at 1
// shows the call released its own.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gutl.h"
#include "gutl_test_support.h"
#include "support/null_table.h"
#include "support/scoped_env.h"
#include "support/tempdir.h"

namespace {

int echo(const char *, void *, int, const char *registration, const char *args, char **result) {
  *result = gu_strdup((std::string(registration ? registration : "<none>") + ":" + args).c_str());
  return 0;
}

// Fits echo to the redirect signature by dropping the two extra pointers.
int echo_redirect(const char *name, void *context, int bracket, const char *registration,
                  const char *args, char **result, void *, void *) {
  return echo(name, context, bracket, registration, args, result);
}

// A gu string (or block) with a second reference, which the test keeps.
template <typename T>
T *held(T *block) {
  // The count is now 2: one reference for the call under test to consume, one that keeps the block
  // readable afterwards.
  return static_cast<T *>(gu_add_ref(block));
}
char *held_text(const char *text) { return held(gu_strdup(text)); }

// True when the call dropped its reference; the test's own goes too.
bool released(void *block) {
  // A count of 1 means only the test's reference is left. Had the call kept or leaked its own, the
  // count would be 2 and the answer false. Read it before gu_free, which may end the block.
  bool dropped = gu_get_ref_count(block) == 1;
  gu_free(block);
  return dropped;
}

// The item takes over the label, so the caller must not free it; the caller has to pass the item
// on to something that will own it.
gutl_menu_item *new_item(const char *label) {
  return gutl_act_create_item(gu_strdup(label), nullptr, nullptr, nullptr, nullptr, 0);
}

// Calls that take no name: no pointer at all, or only the library's own
// lists, records and scanner buffers (a null one is the empty list or no
// buffer), and the scanner's input stream, which it does not read.
const std::vector<velo_test::NullExempt> kNoNameTaken = {
    {{"gutl_debug_grp", "gutl_lexer_cleanup", "gutl_lexer_init", "gutl_mnu_get_menu_defs",
      "gutl_mnu_print_menu_defs", "gutl_pref_write", "gutl_test_macro_reset",
      "gutl_test_mnu_classes", "gutl_test_mnu_kept", "gutl_test_mnu_reset", "gutl_test_pref_reset",
      "libvelogutl_copyright_array", "libvelogutl_print_verid", "mnu_yylex", "mnu_yyparse",
      "mnu_yywrap", "pref_read_values"},
     "no pointer argument"},
    {{"gutl_act_append_item", "gutl_add_func", "gutl_test_pref_free", "pref_write_values",
      "mnu_yy_delete_buffer", "mnu_yy_flush_buffer", "mnu_yy_switch_to_buffer",
      "mnu_yy_create_buffer", "mnu_yyrestart"},
     "list, record and buffer handles of the library's own making, and a stream it does not read"},
};

class GutlNullName : public GutlTest {
 protected:
  void SetUp() override {
    GutlTest::SetUp();
    // Holds the one preference A.x, so that a good name is known to succeed and a null one fails
    // for being null.
    home_.write(".xtarsel", kPreferences);
    // Declares class a with a single menu, which the class lookup needs as a real cell to compare
    // against.
    grp_.write("tools.grp", "Scope a : here\nRootMenu Tools\n{\n  Open f.exec\n}\n");
  }

  static constexpr const char *kPreferences = "A.x: 5\n";
  // Declared ahead of the ScopedEnv members, which read these paths while they are built. Members
  // are built in order of declaration, so moving the directories down would read objects that do
  // not exist yet.
  velo_test::TempDir home_, grp_;
  velo_test::ScopedEnv home_env_{"HOME", home_.path().c_str()};
  velo_test::ScopedEnv grp_env_{"GRP_PATH", grp_.path().c_str()};
  velo_test::ScopedEnv debug_env_{"DEBUG_PREFERENCE", nullptr};
};

TEST_F(GutlNullName, EveryCallRefusesANullNameWithItsFailureValue) {
  // The message expected by the row that registers a command macro without a command;
  // GUTL_MACRO_EXTERNAL is the kind 2 it names.
  const std::string no_command = gutl_test::warning(
      "Macro \"%C\" of kind 2 not registered: it has no routine or command\n");
  // Each row lists the exports it covers, a label and the checks to run, and may end with the
  // message it expects. An export can appear in several rows, as gutl_macro_reg_macro does.
  const std::vector<velo_test::NullRow> rows = {
      // Preferences: the file holds A.x, so a name in the null's place finds it.
      {{"gutl_pref_get"},
       "gutl_pref_get(null, item) and (class, null)",
       [] {
         EXPECT_EQ(gutl_pref_get(nullptr, "x"), -1);
         EXPECT_EQ(gutl_pref_get("A", nullptr), -1);
         // Shows that the file was read, so the two -1 results come from the null names and not
         // from an empty table.
         EXPECT_EQ(gutl_pref_get("A", "x"), 5);
       }},
      {{"gutl_pref_set"},
       "gutl_pref_set(null, item) and (class, null)",
       [this] {
         // Loads the table before the refused sets, so they act on real contents.
         EXPECT_EQ(gutl_pref_get("A", "x"), 5);
         EXPECT_EQ(gutl_pref_set(nullptr, "x", 1), 0);
         EXPECT_EQ(gutl_pref_set("A", nullptr, 1), 0);
         // Class B does not exist: a set that made the class before checking the item name would
         // leave a change behind to be written.
         EXPECT_EQ(gutl_pref_set("B", nullptr, 1), 0);
         // Nothing was set, so the table is as read and nothing is written.
         EXPECT_EQ(gutl_pref_get("A", "x"), 5);
         EXPECT_EQ(gutl_pref_write(), 0);
         EXPECT_EQ(velo_test::TempDir::read(home_.file(".xtarsel")), kPreferences);
       }},
      {{"pref_new_class"},
       "pref_new_class(list, null) and (null, name)",
       [] {
         pref_class *list = nullptr;
         EXPECT_EQ(pref_new_class(&list, nullptr), nullptr);
         // The list head must stay null, which shows that no nameless class was linked in.
         EXPECT_EQ(list, nullptr);
         EXPECT_EQ(pref_new_class(nullptr, "A"), nullptr);
       }},
      {{"pref_new_item"},
       "pref_new_item(class, null) and (null, name)",
       [] {
         pref_class *list = nullptr;
         pref_class *a = pref_new_class(&list, "A");
         EXPECT_EQ(pref_new_item(a, nullptr, 1), nullptr);
         EXPECT_EQ(a->items, nullptr);
         EXPECT_EQ(pref_new_item(nullptr, "x", 1), nullptr);
         // This list is local to the test and not the library's own table, so the test has to free
         // it.
         gutl_test_pref_free(list);
       }},
      {{"pref_locate_class", "pref_locate_item"},
       "pref_locate_class(list, null) and pref_locate_item(class, null)",
       [] {
         pref_class *list = nullptr;
         pref_class *a = pref_new_class(&list, "A");
         // The lists must not be empty, or the lookups would return null without ever comparing a
         // name.
         pref_new_item(a, "x", 1);
         EXPECT_EQ(pref_locate_class(list, nullptr), nullptr);
         EXPECT_EQ(pref_locate_item(a, nullptr), nullptr);
         gutl_test_pref_free(list);
       }},
      {{"pref_convert_to_str"},
       "pref_convert_to_str(value, null)", [] { EXPECT_EQ(pref_convert_to_str(1, nullptr), 0); }},
      {{"translate_preference_value"},
       "translate_preference_value(null, value) and (text, null)",
       [] {
         // 42 is not what "On" translates to, which is 1, so a stray write would show.
         int value = 42;
         EXPECT_EQ(translate_preference_value(nullptr, &value), 0);
         EXPECT_EQ(value, 42);
         EXPECT_EQ(translate_preference_value("On", nullptr), 0);
       }},

      // Macros.
      {{"gutl_macro_reg_macro_int", "gutl_macro_reg_macro", "gutl_macro_reg_macro_rescan",
        "gutl_macro_reg_macro_redirect"},
       "gutl_macro_reg_macro_int, _reg_macro, _rescan, _redirect (null name)",
       [] {
         // All four registration calls get a valid routine, so the missing name is the only reason
         // left to refuse them. One check at the end is enough, as the registry starts empty.
         gutl_macro_reg_macro_int(nullptr, GUTL_MACRO_INTERNAL, echo, nullptr, nullptr, "r", 1, 0);
         gutl_macro_reg_macro(nullptr, GUTL_MACRO_INTERNAL, echo, nullptr, "r", 1);
         gutl_macro_reg_macro_rescan(nullptr, GUTL_MACRO_INTERNAL, echo, nullptr, "r", 1);
         gutl_macro_reg_macro_redirect(nullptr, echo_redirect, "r", 1);
         EXPECT_EQ(all_macro_descs, nullptr);
       }},
      {{"gutl_macro_reg_macro_int"},
       "gutl_macro_reg_macro_int(command kind, null command)",
       [] {
         gutl_macro_reg_macro_int("%C", GUTL_MACRO_EXTERNAL, nullptr, nullptr, nullptr, "r", 1, 0);
         EXPECT_EQ(all_macro_descs, nullptr);
       },
       no_command},
      // The registration text is the caller's to give or not: null is kept.
      {{"gutl_macro_reg_macro"},
       "gutl_macro_reg_macro(name, null registration text)",
       [] {
         gutl_macro_reg_macro("%E", GUTL_MACRO_INTERNAL, echo, nullptr, nullptr, 0);
         // Stops the row here if the registration was refused, since the next line reads through
         // the pointer.
         ASSERT_NE(all_macro_descs, nullptr);
         EXPECT_EQ(all_macro_descs->registration_text, nullptr);
         char *out = nullptr;
         ASSERT_EQ(gutl_macro_str_expand("%E(a)", nullptr, &out, nullptr, nullptr), 0);
         EXPECT_STREQ(out, "<none>:a");
         gu_free(out);
       }},
      {{"gutl_macro_parse_arg", "gutl_macro_next_arg", "gutl_macro_last_arg_verbatim",
        "gutl_macro_parse_free_handle"},
       "gutl_macro_parse_arg(null), _next_arg(null), _last_arg_verbatim(null)",
       [] {
         EXPECT_EQ(gutl_macro_parse_arg(nullptr, ','), nullptr);
         // A null text gives a null handle, so the calls that take a handle must accept null too;
         // a caller may then go through the whole sequence without checking.
         EXPECT_EQ(gutl_macro_next_arg(nullptr), nullptr);
         EXPECT_EQ(gutl_macro_last_arg_verbatim(nullptr), nullptr);
         gutl_macro_parse_free_handle(nullptr);
       }},
      {{"gutl_macro_str_expand"},
       "gutl_macro_str_expand(null text) and (text, null result)",
       [] {
         char sentinel[] = "untouched";
         char *out = sentinel;
         EXPECT_EQ(gutl_macro_str_expand(nullptr, nullptr, &out, nullptr, nullptr), 1);
         // Compares addresses, not text: the caller's pointer must still be the one it came with.
         EXPECT_EQ(out, sentinel);
         EXPECT_EQ(gutl_macro_str_expand("a", nullptr, nullptr, nullptr, nullptr), 1);
       }},

      // Menus: the file on GRP_PATH names the class a.
      {{"gutl_mnu_get_class_menus"},
       "gutl_mnu_get_class_menus(null, fallback), (class, null), (null, null)",
       [] {
         // Found by name first, so that the fallback lookup below can be held to the very same
         // cell and not just to any non-null one.
         gutl_class_cell *a = gutl_mnu_get_class_menus("a", nullptr);
         ASSERT_NE(a, nullptr);
         EXPECT_EQ(gutl_mnu_get_class_menus(nullptr, "a"), a);
         EXPECT_EQ(gutl_mnu_get_class_menus(nullptr, nullptr), nullptr);
         EXPECT_EQ(gutl_mnu_get_class_menus("unknown", nullptr), nullptr);
       }},
      {{"gutl_mnu_register_menu"},
       "gutl_mnu_register_menu(null) and (menu without a name)",
       [] {
         gutl_mnu_register_menu(nullptr);
         auto *menu = held(static_cast<gutl_menu_def *>(gu_malloc(sizeof(gutl_menu_def))));
         // Clears every field, so the menu has no name and no stray pointers for the call to
         // follow or free.
         memset(menu, 0, sizeof *menu);
         gutl_mnu_register_menu(menu);
         // Refusing the menu still uses up the reference handed over; the caller does not get it
         // back.
         EXPECT_TRUE(released(menu));
       }},
      {{"gutl_mnu_register_scope"},
       "gutl_mnu_register_scope(null) and (scope with a class without a name)",
       [] {
         gutl_mnu_register_scope(nullptr);
         // gutl_act_add_to_list refuses a null text, so the nameless cell is made with a real one,
         // which is then freed and cleared by hand.
         gutl_name_cell *classes = gutl_act_add_to_list(nullptr, gu_strdup("b"));
         gu_free(classes->text);
         classes->text = nullptr;
         classes = gutl_act_add_to_list(classes, gu_strdup("c"));
         auto *scope = static_cast<gutl_scope_def *>(gu_malloc(sizeof(gutl_scope_def)));
         memset(scope, 0, sizeof *scope);
         scope->classes = classes;
         gutl_mnu_register_scope(scope);
         gutl_class_cell *cells = gutl_test_mnu_classes();
         ASSERT_NE(cells, nullptr);
         // The nameless cell is skipped without ending the walk: of the two cells only "c" is
         // registered, and nothing follows it.
         EXPECT_STREQ(cells->class_name, "c");
         EXPECT_EQ(cells->next, nullptr);
       }},
      {{"gutl_act_add_to_list", "gutl_act_reg_scope"},
       "gutl_act_add_to_list(list, null)",
       [] {
         gutl_name_cell *list = gutl_act_add_to_list(nullptr, gu_strdup("a"));
         // The same list comes back unchanged, so a caller that assigns the result does not lose
         // what it had.
         EXPECT_EQ(gutl_act_add_to_list(list, nullptr), list);
         EXPECT_EQ(list->next, nullptr);
         EXPECT_EQ(gutl_act_add_to_list(nullptr, nullptr), nullptr);
         gutl_act_reg_scope(list, nullptr);  // the registry keeps it
       }},
      {{"gutl_act_reg_menu"},
       "gutl_act_reg_menu(null text, items, mnemonic)",
       [] {
         gutl_menu_item *item = held(new_item("Open"));
         char *mnemonic = held_text("_O");
         // Two calls, so that the item and the mnemonic are each tried on their own; both
         // references must go although no menu is made.
         gutl_act_reg_menu(nullptr, item, 0, nullptr);
         gutl_act_reg_menu(nullptr, nullptr, 1, mnemonic);
         EXPECT_TRUE(released(item));
         EXPECT_TRUE(released(mnemonic));
       }},
      {{"gutl_act_create_item"},
       "gutl_act_create_item(null label, ...)",
       [] {
         char *bitmap = held_text("@a,b");
         char *mnemonic = held_text("_O");
         char *selection = held_text("%FILE[2]");
         gutl_menu_func *function = held(gutl_create_func(gu_strdup("f.exec"), nullptr));
         // With no label there is no item to own the other parts, so the call has to release all
         // four itself.
         EXPECT_EQ(gutl_act_create_item(nullptr, bitmap, mnemonic, selection, function, 1),
                   nullptr);
         EXPECT_TRUE(released(bitmap));
         EXPECT_TRUE(released(mnemonic));
         EXPECT_TRUE(released(selection));
         EXPECT_TRUE(released(function));
       }},
      {{"gutl_create_func"},
       "gutl_create_func(null name, argument)",
       [] {
         char *argument = held_text("ls");
         EXPECT_EQ(gutl_create_func(nullptr, argument), nullptr);
         // The argument is consumed even though no function record is made to hold it.
         EXPECT_TRUE(released(argument));
       }},
      {{"parse_pre_selection"},
       "parse_pre_selection(item, null) and (null, text)",
       [] {
         gutl_menu_item *item = new_item("Open");
         // A marker value: a failed parse must return -1 without touching the range already in the
         // item.
         item->lowest = 7;
         EXPECT_EQ(parse_pre_selection(item, nullptr), -1);
         EXPECT_EQ(item->lowest, 7);
         EXPECT_EQ(parse_pre_selection(nullptr, "%FILE[2]"), -1);
         gutl_act_reg_menu(gu_strdup("M"), item, 0, nullptr);  // the registry keeps it
       }},
      {{"gutl_get_type_range"},
       "gutl_get_type_range(null, ...) and (text, null, ...)",
       [] {
         // Two different markers, so that a write to either bound, or a swap of them, would show.
         int32_t lowest = 7, highest = 8;
         EXPECT_NE(gutl_get_type_range(nullptr, &lowest, &highest), 0);
         EXPECT_EQ(lowest, 7);
         EXPECT_EQ(highest, 8);
         // The text is one that names a type and a number; only the missing output pointer makes
         // the call fail.
         EXPECT_NE(gutl_get_type_range("%FILE[2]", nullptr, &highest), 0);
         EXPECT_NE(gutl_get_type_range("%FILE[2]", &lowest, nullptr), 0);
       }},
      {{"mnu_yyerror"},
       "mnu_yyerror(null)", [] { EXPECT_EQ(mnu_yyerror(nullptr), 0); }},
      {{"condition_true"},
       "condition_true(null)", [] { EXPECT_EQ(condition_true(nullptr), 0); }},
      {{"gutl_input"},
       "gutl_input(null buffer) and (buffer, null count)",
       [] {
         char text[] = "Menu m\n";
         // gutl_input takes its text from these globals, so real text has to be waiting for the
         // position check to mean anything.
         g_mnulex_buffer = text;
         g_mnulex_buffer_pos = 0;
         int count = 5;
         gutl_input(nullptr, &count, 8);
         // With no buffer to fill, the count drops from 5 to 0, which tells the scanner that
         // nothing was delivered.
         EXPECT_EQ(count, 0);
         wchar_t buffer[8];
         gutl_input(buffer, nullptr, 8);
         // Neither call may use up input, so the text stays available to a later, complete call.
         EXPECT_EQ(g_mnulex_buffer_pos, 0u);
         // text lives only as long as this lambda, so the global must not go on pointing to it.
         g_mnulex_buffer = nullptr;
       }},
      {{"mnu_yy_scan_string", "mnu_yy_scan_bytes", "mnu_yy_scan_buffer"},
       "mnu_yy_scan_string(null), _scan_bytes(null, n), _scan_buffer(null, n)",
       [] {
         EXPECT_EQ(mnu_yy_scan_string(nullptr), nullptr);
         EXPECT_EQ(mnu_yy_scan_bytes(nullptr, 3), nullptr);
         // A length of 0 does not turn a null pointer into an empty text; it is refused as well.
         EXPECT_EQ(mnu_yy_scan_bytes(nullptr, 0), nullptr);
         EXPECT_EQ(mnu_yy_scan_buffer(nullptr, 2), nullptr);
       }},
      {{"gutl_test_mnu_parse_text"},
       "gutl_test_mnu_parse_text(null, path) and (text, null)",
       [] {
         gutl_test_mnu_parse_text(nullptr, "/x/tools.grp");
         // The menu text is well formed, so the missing path is the only reason for nothing to be
         // kept.
         gutl_test_mnu_parse_text("RootMenu Tools\n{\n}\n", nullptr);
         EXPECT_EQ(gutl_test_mnu_kept(), nullptr);
       }},
      {{"libvelogutl_sprintf_verid"},
       "libvelogutl_sprintf_verid(null): the length, nothing written",
       [] {
         char line[1024];
         // Both calls must return the same length, so a caller can ask for the size with null
         // before it provides a buffer.
         EXPECT_EQ(libvelogutl_sprintf_verid(nullptr), libvelogutl_sprintf_verid(line));
       }},
  };
  // Compares the library's exports with the rows and the exempt list, so a newly exported call has
  // to be added to one of them.
  velo_test::expect_rows_cover_exports({VELO_LIBVELOGUTL_PATH}, rows, kNoNameTaken);
  velo_test::run_null_rows(rows);
}

}  // namespace
