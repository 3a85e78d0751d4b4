// Tests of RPO_ViewTag (the current, set and working-directory views).
// The current, set and working-directory views in a real view-root tree:
// which view applies where, which messages the loud forms print and the
// quiet forms do not, and making a view current.
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "rpo_obj_selector.h"
#include "rpo_status_codes.h"
#include "rpo_view_tag.h"
#include "rpo_vob_pathname.h"
#include "tbs.h"
#include "view.h"
#include "vob_view_test_support.h"

namespace {

using namespace vob_view_test;

// Views x and y are registered and have real directories under the view root, and outside_ lies in
// neither. Two inputs decide the answers here: the process's working directory, moved with cd, and
// the simulated set view. A test must choose both whenever its result depends on them.
class CurrentView : public RpoWorldTest {
 protected:
  void SetUp() override {
    RpoWorldTest::SetUp();
    for (const char* tag : {"x", "y"}) {
      sim_test::ViewSpec spec;
      spec.tag = tag;
      // Both views go into kRegion, where a lookup by name through the default region finds them.
      // HandlesByName puts its view z into another region to get the opposite result.
      spec.region = kRegion;
      sim_test::add_view(spec);
      ASSERT_EQ(mkdir(view_dir(tag).c_str(), 0755), 0);
    }
    ASSERT_EQ(mkdir(view_dir("x").append("/src").c_str(), 0755), 0);
    outside_ = tmp().path() + "/outside";
    ASSERT_EQ(mkdir(outside_.c_str(), 0755), 0);
  }
  // ASSERT_EQ returns only from this helper, so after a failed chdir the calling test goes on in
  // the old directory. The streamed path shows which move failed.
  void cd(const std::string& dir) { ASSERT_EQ(chdir(dir.c_str()), 0) << dir; }
  // Printed rows add up over a whole test, so callers either compare with a count taken earlier or
  // expect the total since the start.
  int view_rows() const { return int(rows_of(_rpo_view_rpo_msg_table).size()); }
  std::string outside_;
};

// getcwd reports a path with its symbolic links resolved. An expected directory must go through
// realpath before it is compared with cwd(), or a linked temporary directory would make equal
// places look different.
std::string real(const std::string& path) {
  char buf[PATH_MAX];
  return realpath(path.c_str(), buf) ? buf : "";
}

std::string cwd() {
  char buf[PATH_MAX];
  return getcwd(buf, sizeof buf) ? buf : "";
}

// One row sets up the two inputs and holds the expected status, name and message. Both the quiet
// and the loud form are checked against it, and loud_position matters only to the loud one.
struct Situation {
  const char* name;
  const char* wd_view;   // "" : outside every view
  const char* set_view;  // "" : none set
  int code;
  const char* current;
  int loud_position;  // view row printed when not quiet; -1 none
};

TEST_F(CurrentView, WorkingDirectoryFirstThenSetView) {
  // The row with neither view must stay last: the check after the loop relies on the outside
  // directory and the unset view that it leaves behind.
  const Situation cases[] = {
      {"in x, y set", "x", "y", 0, "x", -1},
      {"in x/src, none set", "x/src", "", 0, "x", -1},
      {"outside, y set", "", "y", 0, "y", -1},
      {"neither", "", "", VIEW_NO_VIEW, "", RPO_VIEW_MSG_NO_VIEW},
  };
  for (const Situation& c : cases) {
    for (bool quiet : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (quiet ? " quiet" : " loud"));
      sim_test::clear_faults();
      // Both counts are taken before the call because rows from earlier rounds remain. The four
      // cases run loud and quiet, which makes eight rounds on one simulator.
      size_t rows_before = sim_test::printed().size();
      int view_before = view_rows();
      cd(*c.wd_view ? view_dir(c.wd_view) : outside_);
      // nullopt means that no view is set, which is not the same as a set view with an empty name.
      sim_test::set_set_view(*c.set_view ? std::optional<std::string>(c.set_view) : std::nullopt);
      GCL_Status st;
      GCL_String name = RPO_ViewTagRep::current_view_tag_str(st, quiet);
      EXPECT_EQ(st.value(), c.code);
      EXPECT_EQ(str(name), c.current);
      if (quiet || c.loud_position < 0) {
        // The total over all message tables is compared here, so a message from any table would
        // fail a round that ought to be silent.
        EXPECT_EQ(sim_test::printed().size(), rows_before);
      } else {
        EXPECT_EQ(view_rows(), view_before + 1);
        EXPECT_EQ(sim_test::printed().back().position, c.loud_position);
        EXPECT_TRUE(contains(st.error_message(), "No view is set, and current working directory"));
      }
    }
  }
  // The quiet name has no status to report through.
  EXPECT_EQ(RPO_ViewTag::current_view_tagname().length(), 0u);
}

// View y is set and could answer. Only VIEW_NO_VIEW from the working directory leads on to the set
// view; another failure, here 3500, ends the search with that code and an empty name.
TEST_F(CurrentView, WorkingDirectoryFailureDoesNotAskTheSetView) {
  sim_test::set_set_view(std::string("y"));
  // The second argument counts calls from the moment the fault is armed, so 1 makes the very next
  // call fail with the given code.
  sim_test::fail("view_cdview_view_info", 1, 3500);
  GCL_Status st;
  GCL_String name = RPO_ViewTagRep::current_view_tag_str(st, false);
  EXPECT_EQ(st.value(), 3500);
  EXPECT_EQ(name.length(), 0u);
  EXPECT_EQ(sim_test::calls("view_current_view_info"), 0);
  EXPECT_EQ(view_rows(), 1);
  EXPECT_EQ(printed(_rpo_view_rpo_msg_table, RPO_VIEW_MSG_NO_CURRENT_VIEW_INFO), 1);
  EXPECT_TRUE(contains(st.error_message(), tbs_strerror(3500)));
}

TEST_F(CurrentView, SetAndWorkingDirectoryViewsAlone) {
  // Each row pairs a finder with the view call it depends on and with its two messages, one for
  // "no view" and one for a failed call. The finders are static, so plain function pointers can
  // hold them.
  struct Case {
    const char* name;
    GCL_String (*finder)(GCL_Status&, bool);
    const char* fault;
    int no_view_position;
    int failure_position;
  } cases[] = {
      {"set", RPO_ViewTagRep::set_view_tag_str, "view_current_view_info", RPO_VIEW_MSG_NO_SET_VIEW,
       RPO_VIEW_MSG_NO_SET_VIEW_INFO},
      {"wd", RPO_ViewTagRep::wd_view_tag_str, "view_cdview_view_info",
       RPO_VIEW_MSG_WDIR_NOT_IN_VIEW, RPO_VIEW_MSG_NO_WDIR_VIEW_INFO},
  };
  // Standing outside with no view set gives both finders nothing to find, so the first two calls
  // of each round end in VIEW_NO_VIEW.
  cd(outside_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int rows = view_rows();
    GCL_Status st;
    EXPECT_EQ(c.finder(st, true).length(), 0u);
    EXPECT_EQ(st.value(), VIEW_NO_VIEW);
    EXPECT_EQ(view_rows(), rows);
    c.finder(st, false);
    EXPECT_EQ(printed(_rpo_view_rpo_msg_table, c.no_view_position), 1);
    sim_test::fail(c.fault, 1, 3501);
    c.finder(st, false);
    EXPECT_EQ(st.value(), 3501);
    EXPECT_EQ(printed(_rpo_view_rpo_msg_table, c.failure_position), 1);
    EXPECT_TRUE(contains(st.error_message(), tbs_strerror(3501)));
    // The quiet call adds nothing, while the loud "no view" call and the loud failure add one row
    // each, which gives rows + 2.
    EXPECT_EQ(view_rows(), rows + 2);
  }
  // With y set and the process still outside, one finder answers y and the other nothing. Neither
  // falls back on the other as the current-view finder does.
  sim_test::set_set_view(std::string("y"));
  EXPECT_EQ(str(RPO_ViewTag::set_view_tagname()), "y");
  EXPECT_EQ(RPO_ViewTag::working_directory_view_tagname().length(), 0u);
  cd(view_dir("x") + "/src");
  EXPECT_EQ(str(RPO_ViewTag::working_directory_view_tagname()), "x");
}

TEST_F(CurrentView, PathFinder) {
  sim_test::set_set_view(std::string("y"));
  // The working directory is in x while y is set, so the name returned tells which of the two
  // sources answered.
  cd(view_dir("x"));
  // The empty path, "/" and "." are answered without the VOB client, and each selects a different
  // source. Other spellings go to the client, even "/." which means the same directory as "/".
  // From x, "../y" leads to y's directory.
  struct Case {
    std::string path;
    const char* view;
    bool asks_vob_client;
  } cases[] = {
      {"", "x", false},                                    // the current view
      {"/", "y", false},                                   // the set view
      {".", "x", false},                                   // the working directory's
      {"./src", "x", true},                                // a longer path goes to the client
      {"/.", "y", true},
      {view_dir("y") + "/a/b", "y", true},                 // need not exist
      {outside_ + "/file", "y", true},                     // in no view: the set view
      {"../y", "y", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // The call counter runs on through the loop, so each round checks the difference: 0 for the
    // three short forms, 1 for the rest.
    long asked = sim_test::calls("vob_utl_get_view_from_path");
    GCL_Status st;
    GCL_String name =
        RPO_ViewTagRep::path_to_view_tag_str(st, RPO_VobPathname(GCL_String(c.path.c_str())), true);
    EXPECT_TRUE(st.is_ok());
    EXPECT_EQ(str(name), c.view);
    EXPECT_EQ(sim_test::calls("vob_utl_get_view_from_path") - asked, c.asks_vob_client ? 1 : 0);
  }
  // The client's other failures are passed on, and the set view not asked.
  sim_test::fail("vob_utl_get_view_from_path", 1, 3502);
  // Earlier rows have already asked for the set view, so the count is saved to show that the
  // failing call adds none to it.
  long set_asked = sim_test::calls("view_current_view_info");
  GCL_Status st;
  EXPECT_EQ(RPO_ViewTagRep::path_to_view_tag_str(st, RPO_VobPathname(GCL_String("/a")), false)
                .length(),
            0u);
  EXPECT_EQ(st.value(), 3502);
  EXPECT_EQ(sim_test::calls("view_current_view_info"), set_asked);
  // The rows in the loop were looked up quietly, and this last lookup was loud. The total of 0
  // therefore shows that the client's failure is passed on without a view message.
  EXPECT_EQ(view_rows(), 0);
}

// The snapshot directory lies outside the view root, so the view is recognised by its registered
// root rather than by a tag in the path. Neither dir nor file is created below it, yet the lookup
// succeeds.
TEST_F(CurrentView, SnapshotRootHoldsItsView) {
  std::string ws = tmp().path() + "/ws";
  ASSERT_EQ(mkdir(ws.c_str(), 0755), 0);
  sim_test::ViewSpec spec;
  spec.tag = "snap";
  spec.region = kRegion;
  spec.snapshot = true;
  spec.snapshot_root = ws;
  sim_test::add_view(spec);
  GCL_Status st;
  RPO_ViewTag t(st, RPO_VobPathname(GCL_String((ws + "/dir/file").c_str())));
  ASSERT_TRUE(st.is_ok());
  GCL_String name;
  t.tag(st, name);
  EXPECT_EQ(str(name), "snap");
  EXPECT_TRUE(t.is_ws_view());
  cd(ws);
  EXPECT_EQ(str(RPO_ViewTag::working_directory_view_tagname()), "snap");
}

// A selector without a context takes the current view, a path selector the view of its path, and
// one with a part after "@" the view of that part. x is current and y is in the paths, so the
// results can be told apart.
TEST_F(CurrentView, SelectorContext) {
  sim_test::set_set_view(std::string("y"));
  cd(view_dir("x"));
  GCL_Status st;
  RPO_ObjSelector by_dbid(st, GCL_String("dbid:12"));
  ASSERT_TRUE(st.is_ok());
  ASSERT_TRUE(by_dbid.default_context());
  EXPECT_EQ(str(RPO_ViewTag::objsel_view_context(by_dbid)), "x");

  RPO_ObjSelector by_path(st, GCL_String((view_dir("y") + "/src/main.c").c_str()));
  ASSERT_TRUE(st.is_ok());
  EXPECT_EQ(str(RPO_ViewTag::objsel_view_context(by_path)), "y");

  RPO_ObjSelector in_context(st, GCL_String(("lbtype:REL@" + view_dir("y") + "/vob").c_str()));
  ASSERT_TRUE(st.is_ok());
  ASSERT_FALSE(in_context.default_context());
  EXPECT_EQ(str(RPO_ViewTag::objsel_view_context(in_context)), "y");

  // A context that is no VOB selector: the parse's status, no name.
  RPO_ObjSelector bad(st, GCL_String("lbtype:REL@pool:"));
  // Building the selector succeeds although its context is unusable. The context is parsed only
  // when the view is asked for, so the error first shows in the next call.
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  GCL_String name = RPO_ViewTagRep::objsel_to_view_tag_str(st, bad, false);
  EXPECT_NE(st.value(), 0);
  EXPECT_EQ(name.length(), 0u);
  EXPECT_EQ(view_rows(), 0);
  // by_path and in_context account for the two client calls. The dbid selector was answered from
  // the current view, and the bad one stopped at its parse.
  EXPECT_EQ(sim_test::calls("vob_utl_get_view_from_path"), 2);

  RPO_ViewTag tag(st, in_context);
  ASSERT_TRUE(st.is_ok());
  tag.tag(st, name);
  EXPECT_EQ(str(name), "y");
}

TEST_F(CurrentView, HandlesByName) {
  cd(view_dir("x"));
  sim_test::set_set_view(std::string("y"));
  GCL_Status st;
  // One handle is passed through the calls below, so what a failed call leaves in it can be seen.
  RPO_ViewTag out;
  RPO_ViewTag::current_view_tag(st, out);
  ASSERT_TRUE(st.is_ok());
  GCL_String name;
  out.tag(st, name);
  EXPECT_EQ(str(name), "x");
  RPO_ViewTag::set_view_tag(st, out);
  out.tag(st, name);
  EXPECT_EQ(str(name), "y");

  // Not found: out left as it was.
  cd(outside_);
  RPO_ViewTag::working_directory_view_tag(st, out);
  EXPECT_EQ(st.value(), VIEW_NO_VIEW);
  out.tag(st, name);
  EXPECT_EQ(str(name), "y");

  // A view the default region does not hold: out replaced by a null body.
  sim_test::ViewSpec other;
  other.tag = "z";
  // z has a directory, so the working directory yields its name, but the registry lookup in the
  // default region finds no such tag. The failure comes in the second step, after a view name was
  // found, and that is when out is replaced.
  other.region = "east";
  sim_test::add_view(other);
  ASSERT_EQ(mkdir(view_dir("z").c_str(), 0755), 0);
  cd(view_dir("z"));
  RPO_ViewTag::current_view_tag(st, out);
  EXPECT_EQ(st.value(), RPO_E_NOT_FOUND);
  EXPECT_EQ(printed(_rpo_rpo_msg_table, RPO_MSG_NO_VIEW_TAG_FOR_TAG), 1);
  EXPECT_TRUE(out.body()->is_null());

  RPO_ViewTag in_path(st, RPO_VobPathname(GCL_String((view_dir("z") + "/f").c_str())));
  EXPECT_EQ(st.value(), RPO_E_NOT_FOUND);
  EXPECT_TRUE(in_path.body()->is_null());
}

TEST_F(CurrentView, SetCurrentViewTagChangesIntoTheView) {
  // y's directory is removed first, so the later change into it can succeed only if making the
  // view current brings the directory back.
  ASSERT_EQ(rmdir(view_dir("y").c_str()), 0);
  cd(outside_);
  GCL_Status st;
  RPO_ViewTag y(st, GCL_String("y"));
  ASSERT_TRUE(st.is_ok());
  RPO_ViewTag::set_current_view_tag(st, y);
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  EXPECT_EQ(cwd(), real(view_dir("y")));
  EXPECT_TRUE(sim_test::is_view_registered("y"));
  EXPECT_EQ(sim_test::set_view(), std::optional<std::string>("y"));
  EXPECT_TRUE(y.is_active());
  EXPECT_EQ(str(RPO_ViewTag::current_view_tagname()), "y");

  cd(outside_);
  RPO_ViewTag x(st, GCL_String("x"));
  // Registering comes before the change of directory and the setting of the view. When it fails,
  // both stay as they were, and the count of 1 below belongs to the successful call for y.
  sim_test::fail("view_register_view_tag", 1, 3600);
  RPO_ViewTag::set_current_view_tag(st, x);
  EXPECT_EQ(st.value(), 3600);
  EXPECT_EQ(cwd(), real(outside_));
  EXPECT_EQ(sim_test::set_view(), std::optional<std::string>("y"));
  EXPECT_EQ(sim_test::calls("view_set_current_view_chdir"), 1);

  // A null tag names no view.
  RPO_ViewTag::set_current_view_tag(st, RPO_ViewTag());
  EXPECT_NE(st.value(), 0);
  EXPECT_EQ(cwd(), real(outside_));
}


// Each view call failing under each finder: a failed status always comes
// with an empty name, a found name always with success.
TEST_F(CurrentView, FaultAtEveryViewCall) {
  cd(view_dir("x"));
  sim_test::set_set_view(std::string("y"));
  const char* functions[] = {"view_cdview_view_info", "view_current_view_info",
                             "vob_utl_get_view_from_path", "rgy_findbystring_entry"};
  const char* paths[] = {"", "/", ".", "./src", "/nowhere"};
  for (const char* function : functions)
    for (const char* path : paths) {
      SCOPED_TRACE(std::string(function) + " on \"" + path + "\"");
      // A fault that the last combination did not reach would still be armed, so it is dropped
      // before the next one is set.
      sim_test::clear_faults();
      sim_test::fail(function, 1, 3950);
      GCL_Status st;
      RPO_ViewTag t(st, RPO_VobPathname(GCL_String(path)));
      EXPECT_EQ(st.is_ok(), !t.body()->is_null());
      // Success is allowed because not every path reaches every function. With ".", for example,
      // the VOB client is not asked, so a fault in vob_utl_get_view_from_path is not met and x is
      // found.
      EXPECT_TRUE(st.is_ok() || st.value() == 3950) << st.value();
      EXPECT_EQ(sim_test::live("rgy.entries"), 0);
      EXPECT_EQ(sim_test::live("rgy.cursors"), 0);
    }
}

}  // namespace
