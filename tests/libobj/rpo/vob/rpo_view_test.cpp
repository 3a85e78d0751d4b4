// Views through their servers: the server handle obtained once and freed
// once, the config spec through private temporary files
// (never one left behind), load rules end to end through the snapshot
// client, deactivation in every combination, freeze state and properties.
#include "rpo_view.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cerrno>
#include <functional>
#include <string>

#include "gcl_msg_tables.h"
#include "rpo_status_codes.h"
#include "rpo_view_list.h"
#include "sim_test_files.h"
#include "strutl.h"
#include "tbs.h"
#include "view.h"
#include "view_server_test_support.h"
#include "ws.h"

namespace {

using namespace view_server_test;

// Most tests here follow one pattern: register a view with add_view, open a handle with view, then
// arm a fault for the next server call. A handle that already holds its server connection does not
// ask for it again, which is why several tests open a new one.
class View : public view_server_test::Fixture {};

TEST_F(View, NullTagFailsTheCheckYetGivesAUsableHandle) {
  GCL_Status st;
  RPO_View v(st, RPO_ViewTag());
  EXPECT_EQ(st.value(), RPO_E_FAILED);
  ASSERT_EQ(sim_test::internal_errors().size(), 1u);
  EXPECT_EQ(sim_test::internal_errors()[0].source, "libobj/rpo/rpo_view_rep");
  EXPECT_TRUE(v.body()->is_null());
  // Copying and comparing must work on a null body too, as a caller may do both before looking at
  // the status.
  RPO_View copy(v);
  EXPECT_TRUE(copy == v);

  RPO_ViewTag out;
  GCL_Status tag_st;
  v.tag(tag_st, out);
  EXPECT_EQ(tag_st.value(), RPO_E_FAILED);
  GCL_Status spec_st;
  // The text is filled beforehand, so the test can tell an output left alone from one that was
  // emptied.
  GCL_String text("untouched");
  v.config_spec(spec_st, text);
  EXPECT_EQ(spec_st.value(), RPO_E_FAILED);
  EXPECT_EQ(str(text), "untouched");
  EXPECT_EQ(sim_test::calls("view_get_handle_by_tag"), 0);
}

TEST_F(View, MadeFromAServerHandleOwnsAndFreesIt) {
  add_view("v");
  view_server_handle* h = nullptr;
  // This direct call is the single one counted below; the view made from h must not ask for a
  // handle of its own.
  ASSERT_EQ(view_get_handle_by_tag("v", 1, &h), 0);
  {
    GCL_Status st;
    st.set(77);
    RPO_View v(st, h);
    EXPECT_TRUE(st.is_ok());
    EXPECT_FALSE(v.body()->is_null());
    // t begins as a real tag so that the null body found afterwards must come from v.tag. A view
    // made from a server handle knows no tag, and says so with success and a null handle.
    RPO_ViewTag t(st, GCL_String("v"));
    v.tag(st, t);
    EXPECT_TRUE(st.is_ok());
    EXPECT_TRUE(t.body()->is_null());
    view_server_handle* out = nullptr;
    v.handle(st, out);
    EXPECT_EQ(out, h);
    EXPECT_EQ(v.handle(), h);
    // The copy shares the server handle. Nothing is freed while either lives, and the handle is
    // freed once when both have gone at the end of the block.
    RPO_View copy = v;
    EXPECT_EQ(sim_test::calls("view_get_handle_by_tag"), 1);
    EXPECT_EQ(sim_test::calls("view_free_handle"), 0);
  }
  EXPECT_EQ(sim_test::calls("view_free_handle"), 1);
  EXPECT_EQ(sim_test::live("view.servers"), 0);
}

TEST_F(View, ServerHandleObtainedOnceAndAskedAgainAfterAFailure) {
  add_view("v");
  RPO_View v = view("v");
  // The last argument makes two calls in a row fail: the first is used up by handle(st, out), the
  // second by the handle() without a status.
  sim_test::fail("view_get_handle_by_tag", 1, 3501, "no server", 2);
  GCL_Status st;
  // A pointer that is neither null nor valid shows that a failing call writes null to out. It is
  // only compared, not followed.
  view_server_handle* out = reinterpret_cast<view_server_handle*>(1);
  v.handle(st, out);
  EXPECT_EQ(st.value(), 3501);
  EXPECT_NE(std::string(st.error_message().c_str()).find("no server"), std::string::npos);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(v.handle(), out);  // no status: still none, a second ask made
  v.handle(st, out);
  EXPECT_TRUE(st.is_ok());
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(v.handle(), out);
  // Two failed requests and one good one make three. The handle() after the good one adds none, so
  // a handle is kept once obtained, while a failure is not.
  EXPECT_EQ(sim_test::calls("view_get_handle_by_tag"), 3);
  EXPECT_EQ(sim_test::last_args("view_get_handle_by_tag")[1], "1");
}

TEST_F(View, EqualByTagAndListed) {
  add_view("a");
  add_view("b");
  // a1 and a2 are opened separately, so their equality comes from the tag and not from a shared
  // body.
  RPO_View a1 = view("a"), a2 = view("a"), b = view("b");
  EXPECT_TRUE(a1 == a2);
  EXPECT_FALSE(a1 == b);
  RPO_ViewList list(32);
  list.Append(a1);
  list.Append(b);
  ASSERT_EQ(list.Length(), 2u);
  EXPECT_TRUE(list[1] == b);
}

TEST_F(View, ConfigSpecReadAndLoadRulePutInFront) {
  add_view("v");
  sim_test::set_config_spec("v", "element * CHECKEDOUT\nelement * /main/LATEST\n");
  RPO_View v = view("v");
  GCL_Status st;
  GCL_String text;
  v.config_spec(st, text);
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  EXPECT_EQ(str(text), "element * CHECKEDOUT\nelement * /main/LATEST\n");
  v.add_load_path(st, GCL_String("/vobs/src"));
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  EXPECT_EQ(sim_test::config_spec("v"),
            "load /vobs/src\nelement * CHECKEDOUT\nelement * /main/LATEST\n");
  // Reading the old text, reading it again for the load rule and writing the new one all go
  // through one server handle. The view is invalidated once, for the single write.
  EXPECT_EQ(sim_test::calls("view_get_handle_by_tag"), 1);
  EXPECT_EQ(sim_test::calls("view_inval_view"), 1);
}

TEST_F(View, ConfigSpecTheServerCannotDeliver) {
  add_view("v");
  RPO_View v = view("v");
  sim_test::fail("view_get_config_spec", 1, 3502);
  GCL_Status st;
  GCL_String text("kept");
  v.config_spec(st, text);
  EXPECT_EQ(st.value(), 3502);
  // On failure the output keeps its old text, so callers have to look at the status and not at the
  // string.
  EXPECT_EQ(str(text), "kept");
  EXPECT_EQ(printed(_rpo_view_rpo_msg_table, RPO_VIEW_MSG_NO_CSPEC), 1);
  EXPECT_NE(printed_text(_rpo_view_rpo_msg_table, RPO_VIEW_MSG_NO_CSPEC).find("\"v\""),
            std::string::npos);
  EXPECT_TRUE(contains(st.error_message(), "Unable to retrieve config spec"));
}

TEST_F(View, ConfigSpecFileThatCannotBeRead) {
  add_view("v");
  RPO_View v = view("v");
  sim_test::fail("strutl_read", 1, EACCES);
  GCL_Status st;
  GCL_String text("kept");
  v.config_spec(st, text);
  EXPECT_EQ(st.value(), tbs_errno2status(EACCES));
  EXPECT_EQ(str(text), "kept");
  std::string row = printed_text(_rpo_view_rpo_msg_table, RPO_VIEW_MSG_CSPEC_READ_FAILED);
  EXPECT_NE(row.find("for view \"v\""), std::string::npos) << row;
  // The message also gives the path of the temporary file that could not be read, so the test
  // looks for the temporary directory in it.
  EXPECT_NE(row.find(sim_test::tmp_dir() + "/"), std::string::npos) << row;
  // Read without following links: never through a name swapped for one.
  EXPECT_EQ(sim_test::last_args("strutl_read")[1], std::to_string(STRUTL_READ_OWN_REGULAR));
}

// A load rule goes in front of the config spec read whole, and only then:
// a read that fails, for whatever reason, leaves the view's config spec as
// it was, and the next call reads again; a line the view does not know
// is kept as it stands.
TEST_F(View, ALoadRuleJoinsOnlyAConfigSpecReadWhole) {
  add_view("v");
  RPO_View v = view("v");
  const std::string old = "element * CHECKEDOUT\nelement * /main/LATEST\n";
  const struct {
    const char* what;
    int error;  // the read's failure; 0: none
    std::string spec;
  } rows[] = {
      {"ENOENT", ENOENT, old},   {"EACCES", EACCES, old}, {"EMFILE", EMFILE, old},
      {"EIO", EIO, old},         {"EISDIR", EISDIR, old},
      {"malformed line", 0, "element *\n\x01 not a rule\n" + old},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    sim_test::set_config_spec("v", r.spec);
    // The counter runs on over the rows, and the good call of each row adds to it, so a failed
    // read is checked against the value at the row's start.
    const long sets = sim_test::calls("view_set_spec");
    GCL_Status st;
    if (r.error != 0) {
      // The fault hits one read only. The second add_load_path below, on the same handle,
      // therefore reads the text whole and succeeds.
      sim_test::fail("strutl_read", 1, r.error);
      v.add_load_path(st, GCL_String("src"));
      EXPECT_EQ(st.value(), tbs_errno2status(r.error));
      EXPECT_EQ(sim_test::calls("view_set_spec"), sets);
      EXPECT_EQ(sim_test::config_spec("v"), r.spec);
    }
    v.add_load_path(st, GCL_String("src"));
    EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();
    EXPECT_EQ(sim_test::config_spec("v"), "load src\n" + r.spec);
    EXPECT_TRUE(sim_test::tmp_files().empty());
  }
}

TEST_F(View, NoTemporaryFileForTheConfigSpec) {
  add_view("v");
  sim_test::set_config_spec("v", "old\n");
  RPO_View v = view("v");
  // Reading and writing use different temporary-file calls. This one serves the read, and its
  // failure returns the translated errno before the server is asked for anything.
  sim_test::fail("fileutl_tmpfile_ext_binary", 1, EMFILE);
  GCL_Status st;
  GCL_String text;
  v.config_spec(st, text);
  EXPECT_EQ(st.value(), tbs_errno2status(EMFILE));
  EXPECT_EQ(sim_test::calls("view_get_config_spec"), 0);
  EXPECT_TRUE(rows_of(_rpo_view_rpo_msg_table).empty());

  // The write's temporary file comes from this call, and its failure gives RPO_E_FAILED, not the
  // translated errno that the read returns.
  sim_test::fail("fileutl_tmpfile_ext", 1, EMFILE);
  v.set_config_spec(st, GCL_String("new\n"));
  EXPECT_EQ(st.value(), RPO_E_FAILED);
  EXPECT_EQ(sim_test::calls("view_set_spec"), 0);
  EXPECT_EQ(sim_test::config_spec("v"), "old\n");
}

struct InvalCase {
  int code;  // view_inval_view's answer
  int logs;  // view-14 internal errors
};

TEST_F(View, InvalidationNeverFailsTheNewConfigSpec) {
  // The spec is already stored when the view is invalidated, so the status stays good in all three
  // rows. A server that does not support the call is passed over silently, while another code such
  // as 3503 is logged.
  const InvalCase cases[] = {{0, 0}, {VIEW_E_NOT_SUPPORTED, 0}, {3503, 1}};
  add_view("v");
  for (const InvalCase& c : cases) {
    SCOPED_TRACE(c.code);
    // Logged errors add up over the rows. Clearing them makes the count, and the entry at index 0,
    // belong to this row.
    sim_test::clear_internal_errors();
    if (c.code) sim_test::fail("view_inval_view", 1, c.code);
    RPO_View v = view("v");
    GCL_Status st;
    v.set_config_spec(st, GCL_String("element * /main/0\n"));
    EXPECT_TRUE(st.is_ok());
    EXPECT_EQ(sim_test::config_spec("v"), "element * /main/0\n");
    EXPECT_EQ(logged(_rpo_view_rpo_msg_table, RPO_VIEW_MSG_INVALIDATE_FAILED), c.logs);
    if (c.logs) {
      EXPECT_EQ(sim_test::internal_errors()[0].component, "rpo/view");
      EXPECT_NE(sim_test::internal_errors()[0].text.find("\"v\" failed with status: 3503"),
                std::string::npos);
    }
  }
}

TEST_F(View, AFailingWriteKeepsTheConfigSpec) {
  add_view("v");
  sim_test::set_config_spec("v", "old\n");
  RPO_View v = view("v");
  std::string big(4096, 'x');
  // The file-size limit makes the write itself fail, as a full device does.
  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct rlimit small = saved;
  // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
  // again afterwards. The text of 4096 bytes goes far past 16.
  small.rlim_cur = 16;
  // By default SIGXFSZ ends the process. With the signal ignored, the write returns EFBIG instead,
  // which is the failure wanted here.
  auto old_handler = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  GCL_Status st;
  v.set_config_spec(st, GCL_String(big.c_str()));
  // The limit applies to the whole process, including files the test runner writes, so it is
  // lifted before any expectation can print.
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, old_handler);
  EXPECT_EQ(st.value(), tbs_errno2status(EFBIG));
  EXPECT_EQ(sim_test::calls("view_set_spec"), 0);
  EXPECT_EQ(sim_test::config_spec("v"), "old\n");

  // add_load_path inherits it.
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  signal(SIGXFSZ, SIG_IGN);
  v.add_load_path(st, GCL_String(big.c_str()));
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, old_handler);
  EXPECT_EQ(st.value(), tbs_errno2status(EFBIG));
  EXPECT_EQ(sim_test::config_spec("v"), "old\n");
}

// A close that reports a lost write keeps the old config spec, as a failed
// write does, and leaves no file; the read, which closes its stream only
// to hand the name on, is not disturbed by it.
TEST_F(View, AFailedCloseKeepsTheConfigSpec) {
  add_view("v");
  sim_test::set_config_spec("v", "old\n");
  RPO_View v = view("v");
  const struct {
    const char* name;
    std::function<void(GCL_Status&)> call;
  } writes[] = {
      {"set_config_spec", [&](GCL_Status& st) { v.set_config_spec(st, GCL_String("new\n")); }},
      {"add_load_path", [&](GCL_Status& st) { v.add_load_path(st, GCL_String("src")); }},
  };
  for (const auto& w : writes) {
    SCOPED_TRACE(w.name);
    // The fault has to last. add_load_path first closes the file it reads, and that close is
    // allowed to fail, so a fault for one call would be spent there and the write would go
    // through.
    sim_test::fail(sim_test::kTmpfileClose, 1, EIO, std::string(), sim_test::kForever);
    GCL_Status st;
    w.call(st);
    // Must be cleared before the next round and before the read below, as a lasting fault does not
    // run out by itself.
    sim_test::clear_faults();
    EXPECT_EQ(st.value(), tbs_errno2status(EIO));
    EXPECT_EQ(sim_test::calls("view_set_spec"), 0);
    EXPECT_EQ(sim_test::config_spec("v"), "old\n");
    EXPECT_TRUE(sim_test::tmp_files().empty());
  }
  sim_test::fail(sim_test::kTmpfileClose, 1, EIO);
  GCL_Status st;
  GCL_String text;
  v.config_spec(st, text);
  EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();
  EXPECT_EQ(str(text), "old\n");
}

TEST_F(View, SetSpecFailuresLeaveNoFile) {
  add_view("v");
  sim_test::set_config_spec("v", "old\n");
  for (const char* function : {"view_get_handle_by_tag", "view_set_spec"}) {
    SCOPED_TRACE(function);
    // A new handle in each round has no server connection yet. With one kept from an earlier
    // round, the fault in view_get_handle_by_tag would not be reached.
    RPO_View v = view("v");
    sim_test::fail(function, 1, 3504);
    GCL_Status st;
    v.set_config_spec(st, GCL_String("new\n"));
    EXPECT_EQ(st.value(), 3504);
    EXPECT_EQ(sim_test::config_spec("v"), "old\n");
    EXPECT_TRUE(sim_test::tmp_files().empty());
  }
}

// Three faults and the stop flag go in; one status and at most one message come out. The two
// server faults matter only when stop is true.
struct DeactivateCase {
  bool stop;
  bool unregister_fails;
  bool handle_fails;
  bool exit_fails;
  int code;      // the status afterwards
  int position;  // the view row printed, -1 none
};

TEST_F(View, DeactivateInEveryCombination) {
  const int none = -1;
  // Without stop, a failed unregister is the result. With stop, the server's outcome decides: the
  // row with only unregister failing ends in 0 and prints nothing, and if the handle or the exit
  // fails too, only that failure is reported.
  const DeactivateCase cases[] = {
      {false, false, false, false, 0, none},
      {false, true, false, false, 3601, RPO_VIEW_MSG_UNREGISTER_FAILED},
      {true, false, false, false, 0, none},
      {true, true, false, false, 0, none},
      {true, false, true, false, 3602, RPO_VIEW_MSG_NO_VIEW_HANDLE},
      {true, true, true, false, 3602, RPO_VIEW_MSG_NO_VIEW_HANDLE},
      {true, false, false, true, 3603, RPO_VIEW_MSG_STOP_SERVER_FAILED},
      {true, true, false, true, 3603, RPO_VIEW_MSG_STOP_SERVER_FAILED},
  };
  for (const DeactivateCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "stop " << c.stop << " unregister " << c.unregister_fails
                                    << " handle " << c.handle_fails << " exit " << c.exit_fails);
    // Restarting sets counters and printed rows back, so the checks below can use plain totals.
    restart();
    // The tag carries the row's index, from v0 to v7, found by subtracting the array's start from
    // the element's address.
    add_view("v" + std::to_string(&c - cases));
    std::string tag = "v" + std::to_string(&c - cases);
    {
      RPO_View v = view(tag);
      GCL_Status st;
      // Starting the server makes the view directory, as the stat below confirms, but does not go
      // through view_get_handle_by_tag. That is why the count can be 0 in the rows without stop.
      v.start_server(st);
      ASSERT_TRUE(st.is_ok());
      struct stat sb;
      ASSERT_EQ(stat(view_dir(tag).c_str(), &sb), 0);
      if (c.unregister_fails) sim_test::fail("view_mfs_unregister_tag", 1, 3601);
      if (c.handle_fails) sim_test::fail("view_get_handle_by_tag", 1, 3602);
      if (c.exit_fails) sim_test::fail("view_server_exit", 1, 3603);
      v.deactivate(st, c.stop);
      EXPECT_EQ(st.value(), c.code);
      EXPECT_EQ(rows_of(_rpo_view_rpo_msg_table).size(), c.position == none ? 0u : 1u);
      if (c.position != none) {
        EXPECT_EQ(printed(_rpo_view_rpo_msg_table, c.position), 1);
        EXPECT_NE(printed_text(_rpo_view_rpo_msg_table, c.position).find("\"" + tag + "\""),
                  std::string::npos);
      }
      // The view stays registered exactly when unregistering failed, even in the row where
      // stopping the server makes the status 0.
      EXPECT_EQ(sim_test::is_view_registered(tag), c.unregister_fails);
      if (c.stop) {
        // Stopping passes 0 as the second argument, where the ordinary handle request passes 1.
        EXPECT_EQ(sim_test::last_args("view_get_handle_by_tag")[1], "0");
        EXPECT_EQ(sim_test::server_exits(tag), c.handle_fails || c.exit_fails ? 0 : 1);
      } else {
        EXPECT_EQ(sim_test::calls("view_get_handle_by_tag"), 0);
      }
      // The stop handle is freed at once; the view's own was never taken.
      EXPECT_EQ(sim_test::live("view.servers"), 0);
    }
  }
}

TEST_F(View, LoadRulesEndToEnd) {
  add_view("ws", true);
  sim_test::set_config_spec("ws", "element * /main/LATEST\nload src\nload doc/guide\n");
  RPO_View v = view("ws");
  // A rule covers its path and what lies below it, by whole names: "src" takes in "src/a/b.c" but
  // not "srcx". "./src//lib/." is reduced to "src/lib" and matches, while "/src" is absolute and
  // does not.
  struct {
    const char* path;
    bool in;
  } cases[] = {{"src", true},          {"src/a/b.c", true}, {"doc/guide/x", true},
               {"doc/other", false},   {"srcx", false},     {"/src", false},
               {"./src//lib/.", true}, {"lib", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    GCL_Status st;
    EXPECT_EQ(v.is_in_load_rules(st, GCL_String(c.path)), c.in);
    EXPECT_TRUE(st.is_ok());
  }
  GCL_Status st;
  // "lib" was refused in the table above. After the rule is added, the same handle accepts
  // "lib/x", so the rules are read anew for each question.
  v.add_load_path(st, GCL_String("lib"));
  ASSERT_TRUE(st.is_ok());
  EXPECT_TRUE(v.is_in_load_rules(st, GCL_String("lib/x")));
  EXPECT_EQ(sim_test::live("ws.handles"), 0);
  EXPECT_EQ(sim_test::live("ws.scopes"), 0);
}

TEST_F(View, LoadRuleFailuresFreeTheSnapshotHandle) {
  add_view("dyn");
  add_view("ws", true);
  sim_test::set_config_spec("ws", "load src\n");
  {
    // A view that is no snapshot has no load rules. The answer is false with WS_E_NOT_SNAPSHOT, so
    // false alone does not mean that the path is outside the rules.
    RPO_View d = view("dyn");
    GCL_Status st;
    EXPECT_FALSE(d.is_in_load_rules(st, GCL_String("src")));
    EXPECT_EQ(st.value(), WS_E_NOT_SNAPSHOT);
  }
  for (const char* function :
       {"view_get_handle_by_tag", "ws_get_handle_by_viewh", "ws_get_scopes"}) {
    SCOPED_TRACE(function);
    // The handle is new in each round so that the first fault, in obtaining the server connection,
    // is reached.
    RPO_View v = view("ws");
    sim_test::fail(function, 1, 3505);
    GCL_Status st;
    EXPECT_FALSE(v.is_in_load_rules(st, GCL_String("src")));
    EXPECT_EQ(st.value(), 3505);
    EXPECT_EQ(sim_test::live("ws.handles"), 0);
    EXPECT_EQ(sim_test::live("ws.scopes"), 0);
  }
}

TEST_F(View, UpdatePathLoadsOrRefusesAPathThatDoesNotFit) {
  add_view("ws", true);
  RPO_View v = view("ws");
  GCL_Status st;
  // 1023 characters and the closing null make 1024 bytes, the longest path accepted. One character
  // more is refused with RPO_E_FAILED and is not cut short, as the list of loaded paths shows.
  std::string longest(1023, 'p');
  v.update_path(st, GCL_String("src/main.c"));
  EXPECT_TRUE(st.is_ok());
  v.update_path(st, GCL_String(longest.c_str()));
  EXPECT_TRUE(st.is_ok());
  std::string too_long(1024, 'p');
  v.update_path(st, GCL_String(too_long.c_str()));
  EXPECT_EQ(st.value(), RPO_E_FAILED);
  EXPECT_EQ(sim_test::loaded_paths("ws"), (std::vector<std::string>{"src/main.c", longest}));
  EXPECT_EQ(sim_test::calls("ws_load_scopes"), 2);
  // Three frees against two loads: for the refused path the snapshot handle had already been
  // obtained, and it must still be given back.
  EXPECT_EQ(sim_test::calls("ws_free_handle"), 3);

  sim_test::fail("ws_load_scopes", 1, 3506);
  v.update_path(st, GCL_String("x"));
  EXPECT_EQ(st.value(), 3506);
  EXPECT_EQ(sim_test::live("ws.handles"), 0);

  sim_test::fail("ws_get_handle_by_viewh", 1, 3512);
  v.update_path(st, GCL_String("y"));
  EXPECT_EQ(st.value(), 3512);
  // Two good loads and the one that failed with 3506 make three. The call for "y" stopped before
  // loading.
  EXPECT_EQ(sim_test::calls("ws_load_scopes"), 3) << "nothing loaded without the snapshot";
  EXPECT_EQ(sim_test::live("ws.handles"), 0);
}

TEST_F(View, LoadStateOnlyOneToThree) {
  add_view("v");
  RPO_View v = view("v");
  const struct {
    int reported;
    int answer;
  } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 0}, {-1, 0}, {1 << 20, 0}};
  for (const auto& c : cases) {
    sim_test::set_freeze_state("v", c.reported);
    GCL_Status st;
    // The leftover 99 must be cleared by the call itself. An unknown state such as 4 or -1 becomes
    // 0 with a good status, so only the status tells it from a failed question, which also returns
    // 0.
    st.set(99);
    EXPECT_EQ(v.load_state(st), c.answer) << c.reported;
    EXPECT_TRUE(st.is_ok());
  }
  sim_test::set_freeze_state("v", 2);
  sim_test::fail("view_frz_get_freeze_state", 1, 3507);
  GCL_Status st;
  EXPECT_EQ(v.load_state(st), 0);
  EXPECT_EQ(st.value(), 3507);

  // v already has its server connection, so only a new handle can show what happens when none can
  // be obtained.
  RPO_View fresh = view("v");
  sim_test::fail("view_get_handle_by_tag", 1, 3508);
  EXPECT_EQ(fresh.load_state(st), 0);
  EXPECT_EQ(st.value(), 3508);
}

TEST_F(View, PropertiesAndTheSnapshotQuestion) {
  add_view("v");
  add_view("ws", true);
  RPO_View v = view("v");
  EXPECT_FALSE(v.ws_ptime_mode());
  EXPECT_FALSE(v.builds_nonshareable_dos());
  sim_test::set_view_prop("v", VIEW_PROP_WS_PTIME, 1);
  EXPECT_TRUE(v.ws_ptime_mode());
  GCL_Status st;
  v.set_nonshareable_do_mode(st, true);
  EXPECT_TRUE(st.is_ok());
  EXPECT_EQ(sim_test::view_prop("v", VIEW_PROP_NONSHAREABLE_DOS), 1);
  EXPECT_TRUE(v.builds_nonshareable_dos());
  EXPECT_FALSE(v.is_ws_view());
  EXPECT_TRUE(view("ws").is_ws_view());

  // The property is 1 at this point, so the false answer comes from the failed call. These
  // questions have no status, and a failure looks like "no".
  sim_test::fail("view_getprop", 1, 3509);
  EXPECT_FALSE(v.ws_ptime_mode());
  sim_test::fail("view_ws_is_ws_view", 1, 3509);
  EXPECT_FALSE(view("ws").is_ws_view());
  // A failed change is reported through the status and leaves the stored value at 1.
  sim_test::fail("view_setprop", 1, 3510);
  v.set_nonshareable_do_mode(st, false);
  EXPECT_EQ(st.value(), 3510);
  EXPECT_EQ(sim_test::view_prop("v", VIEW_PROP_NONSHAREABLE_DOS), 1);

  // Without a server every answer is false.
  RPO_View fresh = view("v");
  // Each question below asks for the server again, since a failure is not kept. The fault has to
  // last for all of them and for the change that follows.
  sim_test::fail("view_get_handle_by_tag", 1, 3511, "", sim_test::kForever);
  EXPECT_FALSE(fresh.ws_ptime_mode());
  EXPECT_FALSE(fresh.builds_nonshareable_dos());
  EXPECT_FALSE(fresh.is_ws_view());
  // Earlier changes in this test have already been counted, so the number is saved first.
  long sets = sim_test::calls("view_setprop");
  fresh.set_nonshareable_do_mode(st, false);
  EXPECT_EQ(st.value(), 3511);
  EXPECT_EQ(sim_test::calls("view_setprop"), sets) << "no server, no change";
}

TEST_F(View, FaultAtEveryOutsideCallLeavesNothingBehind) {
  const char* functions[] = {
      "view_get_handle_by_tag", "view_get_config_spec",  "view_set_spec",
      "view_inval_view",        "fileutl_tmpfile_ext",   "fileutl_tmpfile_ext_binary",
      "ws_get_handle_by_viewh", "ws_get_scopes",         "ws_free_scopes",
      "ws_load_scopes",         "ws_free_handle",        "view_frz_get_freeze_state",
      "view_free_handle",       "strutl_read"};
  for (size_t i = 0; i < sizeof functions / sizeof functions[0]; ++i) {
    const char* function = functions[i];
    SCOPED_TRACE(function);
    restart();
    std::string tag = "ws_" + std::to_string(i);
    add_view(tag, true);
    sim_test::set_config_spec(tag, "load a\n");
    // The fault is met by whichever operation below first calls the function; the later ones run
    // normally on the same view. Their statuses are not checked, only what is left behind.
    sim_test::fail(function, 1, 3512);
    {
      // The inner block ends the view's life before the counts are read, so that its server handle
      // has been released by then.
      RPO_View v = view(tag);
      GCL_Status st;
      GCL_String text;
      v.config_spec(st, text);
      v.add_load_path(st, GCL_String("b"));
      v.is_in_load_rules(st, GCL_String("a"));
      v.update_path(st, GCL_String("a"));
      v.load_state(st);
    }
    // This must hold even when the freeing call itself is the one that reports a failure, as with
    // view_free_handle, ws_free_handle and ws_free_scopes.
    EXPECT_EQ(sim_test::live("view.servers"), 0);
    EXPECT_EQ(sim_test::live("ws.handles"), 0);
    EXPECT_EQ(sim_test::live("ws.scopes"), 0);
    EXPECT_TRUE(sim_test::tmp_files().empty());
    EXPECT_TRUE(sim_test::misuses().empty());
  }
}

}  // namespace
