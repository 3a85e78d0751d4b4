// The view-server and snapshot stand-ins: counted handles (a second free is
// flagged, never a crash), the config spec file never written through a
// link, load scopes from the "load " lines, and the snapshot view that
// holds a path.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "sim_test_fixture.h"
#include "sim_test_view_server.h"
#include "sim_test_views.h"
#include "support/tempdir.h"
#include "view.h"
#include "ws.h"

namespace {

// Runs the simulated view calls against two views made anew for each test: "dyn", which is no
// snapshot, and "ws", a snapshot view whose root is a real directory below the temp dir. A test
// gets a server handle by tag, or a snapshot handle from that handle or from a path, and frees
// what it took. The sim_test functions work from the other side: they seed config specs and read
// back live counts, misuses and loaded paths.
class ViewServerStandIn : public sim_test::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    sim_test::set_view_root(tmp_.path());
    sim_test::ViewSpec dyn;
    dyn.tag = "dyn";
    sim_test::add_view(dyn);
    sim_test::ViewSpec ws;
    ws.tag = "ws";
    ws.snapshot = true;
    ws.snapshot_root = tmp_.path() + "/ws";
    // The root must exist before the view is added. A failure here leaves SetUp at once, and gtest
    // then skips the test body.
    ASSERT_EQ(mkdir(ws.snapshot_root.c_str(), 0755), 0);
    sim_test::add_view(ws);
  }
  velo_test::TempDir tmp_;
};

TEST_F(ViewServerStandIn, HandlesAreCountedAndASecondFreeIsFlagged) {
  view_server_handle *a = nullptr, *b = nullptr;
  EXPECT_NE(view_get_handle_by_tag("nosuch", 1, &a), 0);
  EXPECT_EQ(a, nullptr);
  ASSERT_EQ(view_get_handle_by_tag("dyn", 1, &a), 0);
  ASSERT_EQ(view_dup_handle(a, &b), 0);
  // A duplicate counts as a handle of its own, so one lookup and one dup make two, and each needs
  // its own free.
  EXPECT_EQ(sim_test::live("view.servers"), 2);
  EXPECT_EQ(view_free_handle(a), 0);
  EXPECT_EQ(view_free_handle(b), 0);
  // The free takes the pointer by value, so b still holds its old value and can be passed again.
  // This and the use of the freed a below are the two misuses counted.
  EXPECT_EQ(view_free_handle(b), VIEW_E_BAD_HANDLE);
  int state = 0;
  EXPECT_EQ(view_frz_get_freeze_state(a, &state), VIEW_E_BAD_HANDLE);
  EXPECT_EQ(sim_test::misuses().size(), 2u);
  sim_test::reset();
}

TEST_F(ViewServerStandIn, ConfigSpecFileNeverWrittenThroughALink) {
  sim_test::set_config_spec("dyn", "secret\n");
  std::string target = tmp_.write("target", "keep");
  std::string link = tmp_.file("link");
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  view_server_handle* h = nullptr;
  ASSERT_EQ(view_get_handle_by_tag("dyn", 1, &h), 0);
  EXPECT_NE(view_get_config_spec(h, link.c_str(), 0), 0);
  // The set call reads the file rather than writing it, yet it refuses a link too; otherwise the
  // spec would become "keep".
  EXPECT_NE(view_set_spec(h, link.c_str()), 0);
  EXPECT_EQ(velo_test::TempDir::read(target), "keep");
  EXPECT_EQ(sim_test::config_spec("dyn"), "secret\n");
  // The same get with a plain file works, which shows that the link, not the handle or the spec,
  // caused the refusals.
  std::string file = tmp_.write("spec", "");
  ASSERT_EQ(view_get_config_spec(h, file.c_str(), 0), 0);
  EXPECT_EQ(velo_test::TempDir::read(file), "secret\n");
  view_free_handle(h);
}

TEST_F(ViewServerStandIn, ScopesAreTheLoadLinesInOrder) {
  // Only lines that start with "load " count: "loadx y" and " load no" drop out. Outer blanks,
  // tabs and the carriage return are trimmed but inner blanks stay, giving "doc/a b". An empty
  // "load " adds nothing, and the last line needs no newline.
  sim_test::set_config_spec("ws",
                            "element * /main/LATEST\nload src\nloadx y\n load no\n"
                            "load  doc/a b \t\r\nload \nload last");
  view_server_handle* h = nullptr;
  ASSERT_EQ(view_get_handle_by_tag("ws", 1, &h), 0);
  ws_handle_t w = nullptr;
  ASSERT_EQ(ws_get_handle_by_viewh(h, &w), 0);
  char** scopes = nullptr;
  int count = -1;
  ASSERT_EQ(ws_get_scopes(w, &scopes, &count), 0);
  std::vector<std::string> got(scopes, scopes + count);
  EXPECT_EQ(got, (std::vector<std::string>{"src", "doc/a b", "last"}));
  // The list counts as one live item, however many scopes it holds.
  EXPECT_EQ(sim_test::live("ws.scopes"), 1);
  EXPECT_EQ(ws_free_scopes(w, scopes, count), 0);
  const char* list[] = {"src/x"};
  EXPECT_EQ(ws_load_scopes(w, list, 1), 0);
  EXPECT_EQ(sim_test::loaded_paths("ws"), std::vector<std::string>{"src/x"});
  EXPECT_EQ(ws_free_handle(&w), 0);
  EXPECT_EQ(w, nullptr);
  EXPECT_EQ(ws_free_handle(&w), 0);  // a null handle is nothing to free

  ws_handle_t none = nullptr;
  view_server_handle* d = nullptr;
  ASSERT_EQ(view_get_handle_by_tag("dyn", 1, &d), 0);
  EXPECT_EQ(ws_get_handle_by_viewh(d, &none), WS_E_NOT_SNAPSHOT);
  EXPECT_EQ(none, nullptr);
  view_free_handle(d);
  view_free_handle(h);
}

TEST_F(ViewServerStandIn, TheSnapshotViewThatHoldsAPath) {
  std::string inside = tmp_.path() + "/ws/src/a.c";
  char tag[256];
  ws_view_record_s record;
  // Here nonzero means found and 0 not found, the reverse of the status calls. The file a.c is
  // never created, so the path need not exist.
  EXPECT_NE(ws_get_view_by_ws_root(inside.c_str(), &record, sizeof tag, tag), 0);
  EXPECT_STREQ(tag, "ws");
  // "ws" takes three bytes with its terminator.
  EXPECT_EQ(ws_get_view_by_ws_root(inside.c_str(), &record, 2, tag), 0);  // tag does not fit
  EXPECT_EQ(ws_get_view_by_ws_root((tmp_.path() + "/dyn/x").c_str(), &record, sizeof tag, tag),
            0);
  // "/wsx" begins with the same text as "/ws" but is not below it, so a bare prefix match would
  // fail here.
  EXPECT_EQ(ws_get_view_by_ws_root((tmp_.path() + "/wsx").c_str(), &record, sizeof tag, tag), 0);

  ws_handle_t w = nullptr;
  ASSERT_EQ(ws_get_handle(inside.c_str(), 1, &w), 0);
  // The handle names the root of the view, not the path it was looked up by.
  EXPECT_EQ(std::string(ws_get_pname(w)), tmp_.path() + "/ws");
  ws_free_handle(&w);
  EXPECT_EQ(ws_get_handle("/elsewhere", 1, &w), WS_E_NOT_SNAPSHOT);
  EXPECT_EQ(w, nullptr);
}

}  // namespace
