// The view stand-ins: the view root with its buffer size, error texts,
// existence tests, and the view client's answers about the set view, the
// working directory and registration, over real directories.
#include "view.h"

#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "fileutl.h"
#include "sim_test_fixture.h"
#include "sim_test_views.h"
#include "support/scoped_env.h"
#include "support/tempdir.h"
#include "tbs.h"
#include "vob.h"

namespace {

// Checks the view calls over a real directory used as the view root, with a new root for each
// test. Views are first made known through add_view, then registered, which gives them a directory
// below the root, and only then can they be set and entered. Setting a view moves the working
// directory of the whole process, so SetUp records where it started and TearDown returns there.
class ViewStandIn : public sim_test::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    char buf[PATH_MAX];
    ASSERT_NE(getcwd(buf, sizeof buf), nullptr);
    saved_ = buf;
    root_ = tmp_.path() + "/view";
    ASSERT_EQ(mkdir(root_.c_str(), 0755), 0);
    sim_test::set_view_root(root_);
  }
  void TearDown() override {
    // Going back comes before the members are destroyed, so the process no longer stands inside
    // tmp_ when it goes, and the next test does not start in this one's view.
    EXPECT_EQ(chdir(saved_.c_str()), 0);
    Fixture::TearDown();
  }
  velo_test::TempDir tmp_;
  std::string root_;
  std::string saved_;
};

// Gives an empty string when getcwd fails, which equals no real directory.
std::string cwd() {
  char buf[PATH_MAX];
  return getcwd(buf, sizeof buf) ? buf : "";
}

TEST_F(ViewStandIn, ViewRootFitsItsBufferOrIsRefused) {
  char buf[1024];
  // A null tag asks for the root itself, while a tag asks for that view's directory below it. An
  // empty tag is neither and is refused further down.
  ASSERT_EQ(tbs_view_root(buf, sizeof buf, nullptr), 0);
  EXPECT_EQ(std::string(buf), root_);
  ASSERT_EQ(tbs_view_root(buf, sizeof buf, "t"), 0);
  EXPECT_EQ(std::string(buf), root_ + "/t");
  // Exactly full, and one byte short.
  size_t need = root_.size() + 3;  // "/t" and the terminator
  EXPECT_EQ(tbs_view_root(buf, need, "t"), 0);
  EXPECT_EQ(tbs_view_root(buf, need - 1, "t"), tbs_errno2status(ENAMETOOLONG));
  // A refusal empties the buffer, so a caller that ignores the status finds no cut-off path in it.
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(tbs_view_root(buf, sizeof buf, ""), tbs_errno2status(EINVAL));
  EXPECT_EQ(tbs_view_root(nullptr, 10, nullptr), tbs_errno2status(EINVAL));
  // The default lies below the install root.
  sim_test::set_view_root(std::nullopt);
  // With no root set, the answer is built from VELO_HOME plus "/views". The variable stays changed
  // until the end of this test's scope.
  velo_test::ScopedEnv home("VELO_HOME", "/opt/elsewhere");
  ASSERT_EQ(tbs_view_root(buf, sizeof buf, nullptr), 0);
  EXPECT_STREQ(buf, "/opt/elsewhere/views");
}

TEST_F(ViewStandIn, ErrorCodesAndTexts) {
  // Zero stays zero and is not moved up by the base, so success remains success after the
  // conversion.
  EXPECT_EQ(tbs_errno2status(0), 0);
  EXPECT_EQ(tbs_errno2status(ENOENT), TBS_ERRNO_BASE + ENOENT);
  EXPECT_STREQ(tbs_strerror(tbs_errno2status(ENOENT)), strerror(ENOENT));
  EXPECT_STREQ(tbs_strerror(TBS_E_NOT_A_VIEW), "not a view");
  EXPECT_STREQ(tbs_strerror(987654), "unknown error 987654");
  // For a negative code only a non-null text is required; its wording is left open.
  EXPECT_NE(tbs_strerror(-5), nullptr);
}

TEST_F(ViewStandIn, Exists) {
  // Nonzero means the path exists, unlike the status calls, where 0 is the good answer. Empty and
  // null paths count as not there.
  EXPECT_NE(fileutl_exists(root_.c_str(), 0), 0);
  EXPECT_EQ(fileutl_exists((root_ + "/none").c_str(), 0), 0);
  EXPECT_EQ(fileutl_exists("", 0), 0);
  EXPECT_EQ(fileutl_exists(nullptr, 0), 0);
}

TEST_F(ViewStandIn, RegisterSetAndFind) {
  sim_test::ViewSpec spec;
  spec.tag = "dev";
  spec.region = "r";
  spec.host = "h1";
  sim_test::ViewIds ids = sim_test::add_view(spec);
  char tag[256];
  // No view has been set at this point. The null pointers with zero sizes mark the answers this
  // caller does not want.
  EXPECT_EQ(view_current_view_info(tag, sizeof tag, 0, 0, 0, 0, 0, 0, 0), VIEW_NO_VIEW);
  EXPECT_EQ(view_register_view_tag("dev", 1), 0);
  struct stat st;
  EXPECT_EQ(stat((root_ + "/dev").c_str(), &st), 0);
  EXPECT_TRUE(sim_test::is_view_registered("dev"));
  ASSERT_EQ(view_set_current_view_chdir("dev"), 0);
  // getcwd reports a path with links resolved, so the expected path is resolved too; the temp dir
  // may itself lie behind a link.
  char real[PATH_MAX];
  ASSERT_NE(realpath((root_ + "/dev").c_str(), real), nullptr);
  EXPECT_EQ(cwd(), real);

  tbs_uuid_s uuid{};
  char root[PATH_MAX];
  char host[16];
  // Starting at -1 shows that the call really wrote the 0.
  int snapshot = -1;
  ASSERT_EQ(view_current_view_info(tag, sizeof tag, &uuid, root, sizeof root, &snapshot, host,
                                   sizeof host, 0),
            0);
  EXPECT_STREQ(tag, "dev");
  EXPECT_TRUE(tbs_uuid_eq(&uuid, &ids.uuid));
  EXPECT_EQ(snapshot, 0);
  EXPECT_STREQ(host, "h1");
  ASSERT_EQ(view_cdview_view_info(tag, sizeof tag, 0, 0, 0, 0, 0, 0, 0), 0);
  EXPECT_STREQ(tag, "dev");
  // A buffer too small: refused, never cut.
  EXPECT_EQ(view_cdview_view_info(tag, 3, 0, 0, 0, 0, 0, 0, 0), tbs_errno2status(ENAMETOOLONG));
  // "dev" needs four bytes with its terminator, so a size of 3 is refused and the tag left empty.
  EXPECT_STREQ(tag, "");

  // Neither a nor b exists below dev. The view is still found, and the ".." only steps back from
  // a, so the path stays inside dev.
  EXPECT_EQ(vob_utl_get_view_from_path((root_ + "/dev/a/../b").c_str(), 1, sizeof tag, tag, 0, 0, 0,
                                       0, 0, 0, 0),
            0);
  EXPECT_STREQ(tag, "dev");
  char rest[64];
  // A relative path is taken from the working directory, which is still the top of dev, so the
  // part inside the view is the whole "x/y".
  EXPECT_EQ(vob_utl_get_view_from_path("x/y", 1, sizeof tag, tag, 0, 0, 0, rest, sizeof rest, 0, 0),
            0);
  EXPECT_STREQ(rest, "x/y");
  // The root itself belongs to no view, and neither does a name below it that no view was added
  // for.
  EXPECT_EQ(vob_utl_get_view_from_path(root_.c_str(), 1, sizeof tag, tag, 0, 0, 0, 0, 0, 0, 0),
            VIEW_NO_VIEW);
  EXPECT_EQ(vob_utl_get_view_from_path((root_ + "/other").c_str(), 1, sizeof tag, tag, 0, 0, 0, 0,
                                       0, 0, 0),
            VIEW_NO_VIEW);
  // Having no view to report is an ordinary answer here: the calls above that returned
  // VIEW_NO_VIEW printed nothing.
  EXPECT_TRUE(sim_test::printed().empty());
}

TEST_F(ViewStandIn, RefusalsPrintAndChangeNothing) {
  EXPECT_EQ(view_register_view_tag("nobody", 1), VIEW_E_UNKNOWN_TAG);
  // Tags become directory names below the view root, so one that would climb out of it is a bad
  // argument, not merely an unknown tag.
  EXPECT_EQ(view_register_view_tag("../escape", 1), VIEW_E_BAD_ARGUMENT);
  EXPECT_EQ(view_register_view_tag("..", 1), VIEW_E_BAD_ARGUMENT);
  std::string before = cwd();
  EXPECT_EQ(view_set_current_view_chdir("nobody"), VIEW_E_UNKNOWN_TAG);
  // Known but never registered: no directory to change into.
  sim_test::ViewSpec spec;
  spec.tag = "cold";
  sim_test::add_view(spec);
  EXPECT_NE(view_set_current_view_chdir("cold"), 0);
  EXPECT_EQ(cwd(), before);
  // The failed change must not leave "cold" as the set view while the working directory stays
  // where it was.
  EXPECT_EQ(sim_test::set_view(), std::nullopt);
  // One message for each refusal: three from registering and two from setting a view.
  EXPECT_EQ(sim_test::printed().size(), 5u);
  int answer = -1;
  // The question can be answered for a view that is known but not registered. The status says that
  // the call worked, and the answer of 0 says "not a snapshot".
  EXPECT_EQ(view_ws_is_ws_tag("cold", &answer), 0);
  EXPECT_EQ(answer, 0);
}

}  // namespace
