// Tests of RPO_VobSymlink, RPO_ViewPrivate, RPO_ObjSelector (in a VOB's context) and RPO_InfoStg.
// Objects met through open VOBs: symbolic links, view-private objects, the
// selector that takes its context from a VOB, and the shared information
// storage.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <fstream>
#include <memory>
#include <sstream>

#include "rpo_info_stg.h"
#include "rpo_status_codes.h"
#include "rpo_view_private.h"
#include "rpo_vob_object.h"
#include "rpo_vob_object_cache.h"
#include "rpo_vob_symlink.h"
#include "support/self_assign.h"
#include "vob_test_support.h"

namespace {

using namespace vob_test;

// The tests share the fixture's open VOB as vob_ and use ids_.replica to add simulated objects to
// that same VOB.
class VobObjects : public RpoWorld<rpo_test::open_vob> {};

TEST_F(VobObjects, ASymlinkOfAnotherMetaTypeIsRefused) {
  uint32_t element = sim_test::add_vob_object(ids_.replica, VOB_MTYPE_FILE_ELEMENT, "/vobs/a/elem");
  GCL_Status st;
  RPO_VobSymlink link(st, vob_, element);
  EXPECT_EQ(st.value(), RPO_E_WRONG_KIND);
  EXPECT_EQ(printed(_rpo_rpo_msg_table, RPO_MSG_NOT_A_SYMLINK_MTYPE), 1);
  EXPECT_TRUE(contains(st.error_message(), vob_utl_mtype_to_str(VOB_MTYPE_FILE_ELEMENT)));
  // An object known to be of the wrong kind is let go, and the handle ends on a null body. When
  // the type cannot be read at all, as in the second half, the object stays bound.
  EXPECT_TRUE(link.body()->is_null());

  sim_test::fail("vob_obj_get_mtype");
  st.set_ok();  // a failure on entry would skip the check
  RPO_VobSymlink unread(st, vob_, element);
  EXPECT_EQ(st.value(), sim_test::kPlannedFailure);
  EXPECT_EQ(printed(_rpo_rpo_msg_table, RPO_MSG_NO_SYMLINK_MTYPE), 1);
  EXPECT_FALSE(unread.body()->is_null()) << "still bound";
}

TEST_F(VobObjects, ASymlinkHasATargetAndALeafInAView) {
  uint32_t dbid =
      sim_test::add_vob_object(ids_.replica, VOB_MTYPE_SYMLINK, "/vobs/a/dir/link", "../target");
  // The leaf name depends on a view: name() asks for the object's pathname in that view and then
  // splits off the last part, "link" from /vobs/a/dir/link.
  add_view("v1");
  GCL_Status st;
  RPO_VobSymlink link(st, vob_, dbid);
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  GCL_String text;
  link.target(st, text);
  EXPECT_TRUE(st.is_ok());
  EXPECT_EQ(str(text), "../target");
  RPO_ViewTag view(st, GCL_String("v1"));
  ASSERT_TRUE(st.is_ok());
  GCL_String leaf("unchanged");
  link.name(st, view, leaf);
  EXPECT_TRUE(st.is_ok());
  EXPECT_EQ(str(leaf), "link");
  // The argument at index 2 is the view tag, which shows that the lookup was made in the view that
  // was passed in.
  EXPECT_EQ(sim_test::last_args("vob_obj_to_pname_flags").at(2), "v1");
  // A pathname whose leaf cannot be split off: 1001 and an empty text,
  // whether the splitter refuses it or the path outgrows its buffers.
  sim_test::fail("fileutl_strip_leaf", 1, 1);
  link.name(st, view, leaf);
  EXPECT_EQ(st.value(), RPO_E_FAILED);
  EXPECT_EQ(str(leaf), "");
  sim_test::fail("fileutl_strip_leaf", 1, 2);
  // The text is filled again so that the empty result must come from this call and not from the
  // failed one before it.
  leaf = GCL_String("unchanged");
  link.name(st, view, leaf);
  EXPECT_EQ(st.value(), RPO_E_FAILED);
  EXPECT_EQ(str(leaf), "");
  link.name(st, view, leaf);
  EXPECT_TRUE(st.is_ok()) << "the next split succeeds again";
  EXPECT_EQ(str(leaf), "link");

  // The same object is reached by a selector text made of its number and its VOB. The bodies are
  // compared by value, as the two links were bound separately.
  RPO_ObjSelector selector(st, S("dbid:" + std::to_string(dbid) + "@vob:/vobs/a"));
  RPO_VobSymlink by_selector(st, selector);
  EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();
  EXPECT_TRUE(*by_selector.body() == *link.body());
}

TEST_F(VobObjects, PrintingAnUnreadableTarget) {
  uint32_t dbid = sim_test::add_vob_object(ids_.replica, VOB_MTYPE_SYMLINK, "/vobs/a/link", "t");
  GCL_Status st;
  RPO_VobSymlink link(st, vob_, dbid);
  sim_test::fail("vob_slink_get_text", 1, sim_test::kPlannedFailure, "link text lost");
  std::ostringstream out;
  out << *link.body();
  std::string text = out.str();
  EXPECT_NE(text.find("Pathname: "), std::string::npos) << text;
  // The failure's own text is searched for from this position on, which checks that it follows the
  // label. The pathname is still printed although the target cannot be read.
  size_t error = text.find("ERROR: Failed to get target.\n");
  ASSERT_NE(error, std::string::npos) << text;
  EXPECT_NE(text.find("link text lost", error), std::string::npos) << text;
}

TEST_F(VobObjects, ASymlinkHandleFromAnotherClassBindsTheNullBody) {
  uint32_t dbid = sim_test::add_vob_object(ids_.replica, VOB_MTYPE_SYMLINK, "/vobs/a/link", "t");
  GCL_Status st;
  RPO_VobObject plain(st, vob_, dbid);
  // The class of the body decides here, not the object's type: the number belongs to a symbolic
  // link, but plain holds a general object body, so the conversion yields the shared null
  // instance.
  RPO_VobSymlink from_plain(plain);
  EXPECT_EQ(from_plain.body(), RPO_VobSymlinkRep::null_instance());
  GCL_String text("x");
  from_plain.target(st, text);
  EXPECT_NE(st.value(), 0);
  RPO_VobSymlink link(st, vob_, dbid);
  // A general handle made from the link's body keeps that body, so converting it back gives the
  // very same pointer.
  RPO_VobObject as_object(link.body());
  RPO_VobSymlink again(as_object);
  EXPECT_EQ(again.body(), link.body());
}

TEST_F(VobObjects, ViewPrivateObjects) {
  sim_test::ViewIds view = add_view("v1");
  std::string dir = view_dir("v1");
  // The view's directory and the file in it are real ones on disk, while the element exists only
  // in the simulation.
  ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
  std::ofstream(dir + "/notes.txt") << "text";
  sim_test::add_vob_object(ids_.replica, VOB_MTYPE_FILE_ELEMENT, "/vobs/a/elem");

  GCL_Status st;
  RPO_ViewPrivate file(st, RPO_ObjSelector(st, S(dir + "/notes.txt")));
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  GCL_HandleBase none;
  EXPECT_FALSE(file == none);
  EXPECT_FALSE(none == file);
  RPO_MetaType mtype;
  file.metatype(st, mtype);
  EXPECT_EQ(mtype.mtype(), VOB_MTYPE_VIEW_PRIVATE_FILE);
  RPO_ViewTag holder;
  file.view(st, holder);
  RPO_ObjectId holder_id;
  holder.object_id(st, holder_id);
  EXPECT_TRUE(holder_id == RPO_ObjectId(RPO_Uuid(view.uuid)));

  // A path that leads to an element is reported as invalid, yet the handle keeps its body and can
  // still tell its metatype. Only the view is missing, so holder, which was set above, becomes
  // null.
  RPO_ViewPrivate element(st, RPO_ObjSelector(st, S(dir + "/vobs/a/elem")));
  EXPECT_EQ(st.value(), RPO_E_INVALID);
  element.metatype(st, mtype);
  EXPECT_EQ(mtype.mtype(), VOB_MTYPE_FILE_ELEMENT);
  element.view(st, holder);
  EXPECT_TRUE(holder.body()->is_null());
  EXPECT_FALSE(element.body()->is_null());

  // The metatype given here is a directory, unlike the one read for file, so the equality cannot
  // depend on it.
  RPO_ViewPrivate twin(st, RPO_ObjSelector(st, S(dir + "/notes.txt")),
                       RPO_ObjectId(RPO_Uuid(view.uuid)),
                       RPO_MetaType(VOB_MTYPE_VIEW_PRIVATE_DIRECTORY));
  EXPECT_TRUE(twin == file) << "equal selector texts";
}

TEST_F(VobObjects, ViewPrivateFileStatusFallsBackToTheBaseRead) {
  add_view("v1");
  std::string dir = view_dir("v1");
  ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
  std::ofstream(dir + "/f") << "12345";
  GCL_Status st;
  RPO_ViewPrivate file(st, RPO_ObjSelector(st, S(dir + "/f")));
  ASSERT_TRUE(st.is_ok());
  tbs_fstat_db_s status{};
  file.get_fstat(st, status);
  EXPECT_TRUE(st.is_ok());
  EXPECT_EQ(status.size, 5);

  // With the view's read failing, the size has to come from the base read. The structure is
  // cleared and the status set to 9 first, so neither the 5 nor the ok can be left over from the
  // call before.
  sim_test::fail("view_lget_xstat_credmap");
  status = tbs_fstat_db_s{};
  st.set(9);
  file.get_fstat(st, status);
  EXPECT_TRUE(st.is_ok());
  EXPECT_EQ(status.size, 5);

  ASSERT_EQ(unlink((dir + "/f").c_str()), 0);
  // Now the file itself is gone and the fallback fails too. The 77 shows that a failed read leaves
  // the caller's structure as it was.
  status.size = 77;
  file.get_fstat(st, status);
  EXPECT_EQ(st.value(), tbs_errno2status(ENOENT)) << "the fourth argument's value";
  EXPECT_EQ(status.size, 77);
}

TEST_F(VobObjects, ASelectorTakesItsContextFromTheVob) {
  GCL_Status st;
  // A text without a context of its own takes the VOB's tag and counts as having a default
  // context. In the next case the text names vob:/vobs/b, and that takes precedence over the VOB
  // passed in.
  RPO_ObjSelector with(st, GCL_String("eltype:text_file"), RPO_ObjSelector::Kind(VOB_OBJSEL_KIND_ELTYPE), vob_);
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  EXPECT_EQ(str(with.context()), "/vobs/a");
  EXPECT_TRUE(with.default_context());
  EXPECT_EQ(with.kind(), VOB_OBJSEL_KIND_ELTYPE);

  RPO_ObjSelector given(st, GCL_String("eltype:text_file@vob:/vobs/b"),
                        RPO_ObjSelector::Kind(VOB_OBJSEL_KIND_ELTYPE), vob_);
  EXPECT_EQ(str(given.context()), "vob:/vobs/b");
  EXPECT_FALSE(given.default_context());

  RPO_ObjSelector none(st, GCL_String("eltype:text_file"), RPO_ObjSelector::Kind(VOB_OBJSEL_KIND_ELTYPE), RPO_Vob());
  EXPECT_TRUE(none.default_context()) << "as without a VOB";

  // The VOB's tag cannot be looked up, so the context falls back to "." and is not marked as
  // default. The text itself is still parsed, which leaves text_file as the specifier.
  sim_test::fail("rgy_findbyuuid_entry");
  RPO_ObjSelector failed(st, GCL_String("eltype:text_file"), RPO_ObjSelector::Kind(VOB_OBJSEL_KIND_ELTYPE), vob_);
  EXPECT_FALSE(st.is_ok());
  EXPECT_EQ(str(failed.context()), ".");
  EXPECT_FALSE(failed.default_context());
  EXPECT_EQ(str(failed.object_specifier()), "text_file");

  // A text the parser refuses: its code, and the null selector.
  const struct {
    const char* text;
    int code;
  } refusals[] = {{"eltype:", VOB_E_OBJSEL_EMPTY}, {"eltype:x@", VOB_E_OBJSEL_CONTEXT}};
  for (const auto& r : refusals) {
    GCL_Status refused_st;
    RPO_ObjSelector refused(refused_st, GCL_String(r.text),
                            RPO_ObjSelector::Kind(VOB_OBJSEL_KIND_ELTYPE), vob_);
    EXPECT_EQ(refused_st.value(), r.code) << r.text;
    EXPECT_TRUE(refused.is_null()) << r.text;
    EXPECT_EQ(str(refused.object_specifier()), "") << r.text;
  }
}

TEST_F(VobObjects, InfoStorageHoldersAndCounts) {
  int count_before = rpo_info_stg_count;
  {
    RPO_InfoStg<vob_lock_info_s> holder(vob_);
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(holder.info());
    // The information structure starts with each byte set to 1 and not to zero, so code that takes
    // a new one must not expect cleared fields.
    for (size_t i = 0; i < sizeof(vob_lock_info_s); ++i) EXPECT_EQ(bytes[i], 0x01) << i;
    EXPECT_EQ(rpo_info_stg_area_refcount, 1);
    // The block is not freed by hand: the holder is the only one, and when it goes the count drops
    // from 1 to 0 and the area is emptied.
    ASSERT_NE(stg_alloc(holder.stg_area(), 8), nullptr);
    EXPECT_TRUE(holder.vob() == vob_);
  }
  EXPECT_EQ(rpo_info_stg_area_refcount, 0);
  EXPECT_EQ(sim_test::live_blocks(rpo_info_stg_area), 0u);
  EXPECT_EQ(rpo_info_stg_count, count_before + 1) << "not reset by the holder count";
  {
    RPO_InfoStg<vob_event_info_s> a(vob_), b(RPO_Vob{});
    // The three holders are a, b and c. Assignment, to itself as well, changes which VOB b refers
    // to but not the number of holders, so the count stays at 3.
    RPO_InfoStg<vob_event_info_s> c(a);
    b = a;
    velo_test::assign_to_itself(b);
    EXPECT_EQ(rpo_info_stg_area_refcount, 3);
    EXPECT_TRUE(b.vob() == vob_);
  }
  EXPECT_EQ(rpo_info_stg_area_refcount, 0);
}

TEST_F(VobObjects, TheFiveHundredAndFirstReleaseEmptiesOnlyWithTheCacheOff) {
  for (bool cache_on : {false, true}) {
    std::unique_ptr<RPO_VobObjectCache> scope(cache_on ? new RPO_VobObjectCache : nullptr);
    EXPECT_EQ(RPO_VobObjectCache::is_enabled(), cache_on);
    // This holder lives through the whole round, so the holder count never reaches zero and any
    // emptying must come from the periodic rule. The tally is cleared after it is made, so that
    // only the passing holders are counted.
    RPO_InfoStg<vob_hlink_info_s> keeper(vob_);
    rpo_info_stg_count = 0;
    for (int i = 0; i < 500; ++i) RPO_InfoStg<vob_lock_info_s> passing(vob_);
    EXPECT_EQ(rpo_info_stg_count, 500);
    // The block is taken after 500 releases, so its fate depends on the next one alone. With the
    // cache on, the tally goes to 501 and the block stays; with it off, the tally returns to 0 and
    // the block is gone, though keeper still exists.
    ASSERT_NE(stg_alloc(keeper.stg_area(), 8), nullptr);
    { RPO_InfoStg<vob_lock_info_s> last(vob_); }
    if (cache_on) {
      EXPECT_EQ(rpo_info_stg_count, 501);
      EXPECT_EQ(sim_test::live_blocks(rpo_info_stg_area), 1u);
    } else {
      EXPECT_EQ(rpo_info_stg_count, 0);
      EXPECT_EQ(sim_test::live_blocks(rpo_info_stg_area), 0u) << "emptied under a live holder";
    }
  }
  EXPECT_FALSE(RPO_VobObjectCache::is_enabled());
}

// The core asks only the registered predicate: a stand-in for the cache's
// switch decides both ways, and the cache's own one is back afterwards.
bool g_hold = false;
bool hold_for_test() { return g_hold; }

struct HoldTestSwap {
  HoldTestSwap() : former(RPO_InfoStgArea::set_hold_test(&hold_for_test)) {}
  ~HoldTestSwap() { RPO_InfoStgArea::set_hold_test(former); }
  RPO_InfoStgArea::HoldTest former;
};

TEST_F(VobObjects, TheRegisteredHoldTestDecidesThePeriodicEmptying) {
  HoldTestSwap swap;
  EXPECT_NE(swap.former, nullptr) << "the object cache registers itself at load";
  RPO_VobObjectCache scope;  // on, yet no longer asked
  for (bool hold : {true, false}) {
    g_hold = hold;
    RPO_InfoStg<vob_hlink_info_s> keeper(vob_);
    ASSERT_NE(stg_alloc(keeper.stg_area(), 8), nullptr);
    // Setting the tally by hand makes the next release the one that goes past 500, without a loop.
    // In the hold round the block outlives that release and goes when keeper, the last holder,
    // ends, so the second round starts with an empty area.
    rpo_info_stg_count = 500;
    { RPO_InfoStg<vob_lock_info_s> last(vob_); }
    EXPECT_EQ(sim_test::live_blocks(rpo_info_stg_area), hold ? 1u : 0u) << hold;
    EXPECT_EQ(rpo_info_stg_count, hold ? 501 : 0) << hold;
  }
}

}  // namespace
