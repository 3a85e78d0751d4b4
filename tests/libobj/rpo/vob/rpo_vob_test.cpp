// Tests of RPO_Vob, RPO_VobCursor, RPO_VobFilter and RPO_VobObserver.
// Open VOBs: opening from each source, the facts and queries of a VOB,
// failed opens, deleted VOBs, handles, cursors, filters and observers.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <utility>

#include "rpo_attribute_manager.h"
#include "rpo_branch_manager.h"
#include "rpo_element_manager.h"
#include "rpo_hyperlink_manager.h"
#include "rpo_label_manager.h"
#include "rpo_event.h"
#include "rpo_status_codes.h"
#include "rpo_vob_cursor.h"
#include "rpo_vob_filter.h"
#include "rpo_vob_filter_list.h"
#include "rpo_vob_handle.h"
#include "rpo_vob_list.h"
#include "rpo_vob_observer.h"
#include "rpo_vob_operation_list.h"
#include "rpo_vob_tag.h"
#include "support/cerr_capture.h"
#include "support/self_assign.h"
#include "vob_hlink.h"
#include "vob_test_support.h"

namespace {

using namespace vob_test;

class Vob : public RpoWorldTest {};

using velo_test::CerrCapture;

// A tag, a selector, a pathname below the tag, two kinds of oid and an open handle must lead to
// the same underlying handle. The facts compared in the loop are then the same whichever source
// was used.
TEST_F(Vob, OpensFromEverySourceToTheSameVob) {
  sim_test::VobIds ids = add_vob("/vobs/a", true);
  GCL_Status st;
  RPO_VobTag tag(st, GCL_String("/vobs/a"));
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();

  std::vector<RPO_Vob> opened;
  opened.emplace_back(st, tag);
  EXPECT_TRUE(st.is_ok()) << "tag: " << st.error_message().c_str();
  opened.emplace_back(st, RPO_ObjSelector(st, GCL_String("vob:/vobs/a")));
  EXPECT_TRUE(st.is_ok()) << "VOB selector";
  opened.emplace_back(st, RPO_ObjSelector(st, GCL_String("/vobs/a/src/main.c")));
  EXPECT_TRUE(st.is_ok()) << "pathname below the tag";
  opened.emplace_back(st, RPO_ObjectId(ids.vob_oid), RPO_Vob::VOB_OID);
  EXPECT_TRUE(st.is_ok()) << "VOB object's oid";
  opened.emplace_back(st, RPO_ObjectId(RPO_Uuid(ids.replica)), RPO_Vob::REPLICA_OID);
  EXPECT_TRUE(st.is_ok()) << "replica oid";
  opened.emplace_back(st, opened.front().handle());
  EXPECT_TRUE(st.is_ok()) << "open handle";

  for (const RPO_Vob& v : opened) {
    EXPECT_FALSE(v.body()->is_null());
    EXPECT_EQ(v.handle(), opened.front().handle()) << "one handle per VOB";
    EXPECT_EQ(v.dbid(), ids.vob_dbid);
    EXPECT_TRUE(v.replica_oid() == RPO_ObjectId(RPO_Uuid(ids.replica)));
    EXPECT_TRUE(v.isa_pvob());
    EXPECT_TRUE(v == opened.front());
  }
  RPO_VobList list(32);
  for (const RPO_Vob& v : opened) list.Append(v);
  EXPECT_EQ(list.Length(), opened.size());
  // A handle without a body is the empty VOB: unequal to an open one.
  GCL_HandleBase none;
  EXPECT_FALSE(opened.front() == none);
  EXPECT_FALSE(none == opened.front());
  EXPECT_FALSE(RPO_VobHandle(opened.front().handle()) == none);
}

TEST_F(Vob, AnUnknownOrUnmountedNameFailsWithAClearedBody) {
  sim_test::VobSpec spec;
  spec.tag = "/vobs/off";
  // The tag is registered but not mounted. Opening it must fail with the same code as a name that
  // was never registered.
  spec.mount = false;
  sim_test::add_vob(spec);
  for (const char* name : {"/vobs/none", "/vobs/off"}) {
    GCL_Status st;
    RPO_Vob v(st, RPO_ObjSelector(st, GCL_String(name)));
    EXPECT_EQ(st.value(), VOB_E_NO_VOB) << name;
    EXPECT_TRUE(v.body()->is_null());
    // A failed open clears a body that belongs to this object alone. The shared null body is kept
    // for default-constructed VOBs.
    EXPECT_NE(v.body(), RPO_VobRep::null_instance()) << "a body of its own";
  }
}

TEST_F(Vob, ADatabaseIdSelectorNamesNoVob) {
  add_vob("/vobs/a");
  GCL_Status st;
  RPO_ObjSelector selector(st, GCL_String("dbid:1000@vob:/vobs/a"));
  // Makes sure the selector itself parsed and has the database-id kind, so that the failure below
  // can only come from opening the VOB with it.
  ASSERT_EQ(selector.kind(), VOB_OBJSEL_KIND_DBID);
  RPO_Vob v(st, selector);
  EXPECT_EQ(st.value(), RPO_E_WRONG_KIND);
  EXPECT_EQ(printed(_rpo_rpo_msg_table, RPO_MSG_NO_VOB_FOR_SELECTOR), 1);
  EXPECT_TRUE(contains(st.error_message(), "dbid:1000@vob:/vobs/a"));
  EXPECT_TRUE(v.body()->is_null());
  // The kind is refused before any resolving is tried, so the simulated library sees no call.
  EXPECT_EQ(sim_test::calls("vob_resolve_vob"), 0);
}

TEST_F(Vob, AFailedFactLeavesAClearedBodyWithoutManagers) {
  add_vob("/vobs/a");
  for (const char* call : {"vob_ob_get_wk_obj", "vob_ob_get_replica_oid", "vob_ob_is_pvob"}) {
    // With no code given, the planned fault returns kPlannedFailure. The open must then give up
    // the facts it had already read, so dbid and replica oid are back at their null values
    // whichever of the three calls failed.
    sim_test::fail(call);
    GCL_Status st;
    RPO_Vob v(st, RPO_ObjSelector(st, GCL_String("vob:/vobs/a")));
    EXPECT_EQ(st.value(), sim_test::kPlannedFailure) << call;
    EXPECT_TRUE(v.body()->is_null());
    EXPECT_EQ(v.dbid(), 0u);
    EXPECT_TRUE(v.replica_oid().is_null());
    CerrCapture cerr;
    // The accessor returns a reference and cannot report failure. On a cleared body it writes an
    // assertion line and still hands out a usable manager, one that belongs to no VOB.
    RPO_ElementManager& manager = v.body()->element_manager();
    EXPECT_EQ(cerr.text(),
              "RPO_VobRep::element_manager: Assertion failure: m_element_manager != 0\n")
        << call;
    EXPECT_TRUE(manager.vob().body()->is_null());
  }
}

TEST_F(Vob, AnOpenVobHasItsManagersAndACopyHasNone) {
  add_vob("/vobs/a");
  GCL_Status st;
  RPO_Vob v(st, RPO_ObjSelector(st, GCL_String("vob:/vobs/a")));
  ASSERT_TRUE(st.is_ok());
  CerrCapture cerr;
  EXPECT_TRUE(v.body()->element_manager().vob() == v);
  EXPECT_TRUE(v.body()->hyperlink_manager().vob() == v);
  EXPECT_EQ(cerr.text(), "");
  // The managers know their VOB without counting as owners of it. A counted reference from a
  // manager back to the body that keeps it would form a cycle, and the body would never be
  // released.
  EXPECT_EQ(v.body()->reference_count(), 1) << "the managers hold no reference";

  // Copying a body takes over the handle and compares equal, but the managers stay behind with the
  // original. Asking the copy for one therefore triggers the assertion.
  RPO_VobRep copy(*v.body());
  EXPECT_TRUE(copy == *v.body());
  EXPECT_EQ(copy.handle(), v.handle());
  copy.label_manager();
  EXPECT_EQ(cerr.text(), "RPO_VobRep::label_manager: Assertion failure: m_label_manager != 0\n");
  // Both the const and the non-const overload must answer null for a body that is not of the PVOB
  // type.
  EXPECT_EQ(copy.downcast_to_pvob_rep(), nullptr);
  EXPECT_EQ(static_cast<const RPO_VobRep&>(copy).downcast_to_pvob_rep(), nullptr);
}

// A manager's address and its VOB.
typedef std::pair<const void*, RPO_Vob> Held;
// Reduces managers of different types to one result type, so that the accessors fit in a single
// table. The address shows whether two calls returned the same manager.
template <class Manager>
Held held(const Manager& m) {
  return Held(&m, m.vob());
}

// Every accessor on a body that has no managers (a copy) writes its own
// assertion line once, then keeps a manager of no VOB; on the open body it
// hands out the manager of that VOB and writes nothing.
TEST_F(Vob, EveryManagerAccessorAssertsOnceOnABodyWithoutManagers) {
  add_vob("/vobs/a");
  GCL_Status st;
  RPO_Vob v(st, RPO_ObjSelector(st, GCL_String("vob:/vobs/a")));
  ASSERT_TRUE(st.is_ok());
  const struct {
    const char* name;
    std::function<Held(RPO_VobRep&)> get;
  } accessors[] = {
      {"attribute", [](RPO_VobRep& b) { return held(b.attribute_manager()); }},
      {"label", [](RPO_VobRep& b) { return held(b.label_manager()); }},
      {"branch", [](RPO_VobRep& b) { return held(b.branch_manager()); }},
      {"element", [](RPO_VobRep& b) { return held(b.element_manager()); }},
      {"hyperlink", [](RPO_VobRep& b) { return held(b.hyperlink_manager()); }},
  };
  RPO_VobRep copy(*v.body());
  for (const auto& a : accessors) {
    SCOPED_TRACE(a.name);
    // Builds the names used in the assertion line: "attribute" gives "attribute_manager", so the
    // line must name RPO_VobRep::attribute_manager and the field m_attribute_manager.
    std::string field = std::string(a.name) + "_manager";
    CerrCapture cerr;
    auto open = a.get(*v.body());
    EXPECT_TRUE(open.second == v);
    EXPECT_EQ(cerr.text(), "");
    auto first = a.get(copy);
    EXPECT_EQ(cerr.text(), "RPO_VobRep::" + field + ": Assertion failure: m_" + field + " != 0\n");
    EXPECT_TRUE(first.second.body()->is_null()) << "a manager of no VOB";
    // The second call must return the same address, and the captured text must still hold just the
    // one line. The manager made on the first call is therefore stored in the body and not made
    // anew.
    auto again = a.get(copy);
    EXPECT_EQ(again.first, first.first) << "kept";
    EXPECT_EQ(cerr.text(), "RPO_VobRep::" + field + ": Assertion failure: m_" + field + " != 0\n");
  }
}

TEST_F(Vob, AnswersAboutTheWholeVob) {
  sim_test::VobIds ids = add_vob("/vobs/a");
  GCL_Status st;
  // The VOB is opened through a pathname inside it, yet the answers below describe the whole VOB:
  // the mount path and the selector name /vobs/a and not the directory.
  RPO_Vob v(st, RPO_ObjSelector(st, GCL_String("/vobs/a/dir")));
  ASSERT_TRUE(st.is_ok());

  GCL_String path;
  v.mount_pathname(st, path);
  EXPECT_TRUE(st.is_ok());
  EXPECT_EQ(str(path), "/vobs/a");
  EXPECT_EQ(str(v.selector().string()), "vob:/vobs/a");
  EXPECT_EQ(str(v.body()->name()), "/vobs/a");

  RPO_Event event;
  v.creation_event(st, event);
  EXPECT_TRUE(st.is_ok());
  EXPECT_EQ(event.handle(), v.handle());
  EXPECT_NE(event.dbid(), 0u);
  EXPECT_FALSE(v.is_replicated(st));
  EXPECT_TRUE(st.is_ok());

  std::ostringstream out;
  out << *v.body();
  EXPECT_EQ(out.str(), "VOB replica oid: " + uuid_str(ids.replica) + "\n");

  unsigned int dbid = 0;
  // The object has to exist before it can be registered as well known, because the registration
  // takes its dbid.
  uint32_t guard = sim_test::add_vob_object(ids.replica, VOB_MTYPE_HYPERLINK_TYPE);
  sim_test::set_well_known(ids.replica, VOB_WKOBJ_GUARD_HLTYPE, guard);
  // The plain number 26 must find the object registered under VOB_WKOBJ_GUARD_HLTYPE, which ties
  // the public number to the constant.
  v.predefined_object_util(st, 26, dbid);
  EXPECT_TRUE(st.is_ok());
  EXPECT_EQ(dbid, guard);
}

TEST_F(Vob, AMissingWellKnownObjectNamesNumberAndTag) {
  add_vob("/vobs/a");
  GCL_Status st;
  RPO_Vob v(st, RPO_ObjSelector(st, GCL_String("vob:/vobs/a")));
  unsigned int dbid = 7;
  // Nothing is registered under 31, so the lookup itself works but finds no object. That case gets
  // a message with the number and the VOB's tag, unlike the failing call further down.
  v.predefined_object_util(st, 31, dbid);
  EXPECT_EQ(st.value(), RPO_E_NOT_FOUND);
  EXPECT_EQ(printed(_rpo_rpo_msg_table, RPO_MSG_NO_WELL_KNOWN_OBJECT), 1);
  EXPECT_TRUE(contains(st.error_message(), "#31 in VOB \"/vobs/a\""))
      << st.error_message().c_str();

  // A lookup that fails says so itself: its code, no row of ours, and the
  // dbid as it was.
  sim_test::fail("vob_ob_get_wk_obj", 1, 3520, "well-known objects unreadable\n");
  GCL_Status failed;
  // Set again so that the check below can show that a failed lookup leaves the caller's value
  // alone.
  dbid = 7;
  v.predefined_object_util(failed, VOB_WKOBJ_MERGE_HLTYPE, dbid);
  EXPECT_EQ(failed.value(), 3520);
  EXPECT_EQ(str(failed.error_message()), "well-known objects unreadable\n");
  EXPECT_EQ(dbid, 7u);
  // The count is still 1 from the first half of the test, so the failed lookup added no row of its
  // own.
  EXPECT_EQ(printed(_rpo_rpo_msg_table, RPO_MSG_NO_WELL_KNOWN_OBJECT), 1);
}

TEST_F(Vob, ReplicationAndAFailedReplicationQuestion) {
  sim_test::VobSpec spec;
  spec.tag = "/vobs/r";
  spec.replicated = true;
  sim_test::add_vob(spec);
  GCL_Status st;
  RPO_Vob v(st, RPO_ObjSelector(st, GCL_String("vob:/vobs/r")));
  EXPECT_TRUE(v.is_replicated(st));
  // The same VOB answered true just before. The false that follows comes with a failure code, so
  // the answer is asked for on every call, and a caller must check the status before trusting a
  // false.
  sim_test::fail("vob_ob_is_replicated");
  EXPECT_FALSE(v.is_replicated(st));
  EXPECT_EQ(st.value(), sim_test::kPlannedFailure);
}

TEST_F(Vob, CallsOnADeletedVobFailWithoutACrash) {
  add_vob("/vobs/a");
  GCL_Status st;
  RPO_Vob v(st, RPO_ObjSelector(st, GCL_String("vob:/vobs/a")));
  ASSERT_TRUE(st.is_ok());
  // The delete call sets the pointer it is given to null. Passing a copy leaves v with the old
  // handle value, which is the situation under test.
  vob_vob_h_t_struct* other = v.handle();
  ASSERT_EQ(vob_ob_delete_user(&other, 1), 0);
  EXPECT_EQ(other, nullptr);

  // Starts with text in it, so that the empty result below proves the failed call cleared the
  // string.
  GCL_String path("x");
  v.mount_pathname(st, path);
  EXPECT_EQ(st.value(), VOB_E_BAD_HANDLE);
  EXPECT_EQ(str(path), "");
  EXPECT_FALSE(v.is_replicated(st));
  // This accessor takes no status, so a null selector is the only sign of failure the caller gets.
  EXPECT_TRUE(v.selector().is_null());
  RPO_Event event;
  v.creation_event(st, event);
  EXPECT_EQ(st.value(), VOB_E_BAD_HANDLE);
  EXPECT_TRUE(event.is_null());
  RPO_Vob again(st, v.handle());
  EXPECT_EQ(st.value(), VOB_E_BAD_HANDLE);
  EXPECT_TRUE(sim_test::misuses().empty()) << "a deleted VOB's handle is no misuse";
}

TEST_F(Vob, HandlesFromBeforeAResetAreRefused) {
  add_vob("/vobs/a");
  GCL_Status st;
  RPO_Vob v(st, RPO_ObjSelector(st, GCL_String("vob:/vobs/a")));
  ASSERT_TRUE(st.is_ok());
  // The reset makes the old handle foreign to the simulated world. It is refused with the same
  // code as a deleted VOB's handle, but unlike that one it is also recorded as a misuse.
  sim_test::reset();
  GCL_String path;
  v.mount_pathname(st, path);
  EXPECT_EQ(st.value(), VOB_E_BAD_HANDLE);
  EXPECT_EQ(sim_test::misuses().size(), 1u);
  sim_test::reset();
}

TEST_F(Vob, NullAndDefaultHandles) {
  RPO_Vob a, b;
  EXPECT_EQ(a.body(), b.body());
  EXPECT_TRUE(a.body()->is_null());
  EXPECT_TRUE(a.selector().is_null());
  // A null VOB gives its null selector without asking the library.
  EXPECT_EQ(sim_test::calls("vob_obj_get_selector"), 0);

  // An arbitrary address is enough here because the handles are only compared. Two wrappers of the
  // same pointer have separate bodies and are still equal, so equality goes by the pointer they
  // hold.
  vob_vob_h_t_struct* raw = reinterpret_cast<vob_vob_h_t_struct*>(0x1230);
  RPO_VobHandle one(raw), two(raw), none;
  EXPECT_NE(one.body(), two.body());
  EXPECT_TRUE(one == two);
  EXPECT_TRUE(none.body()->is_null());
  EXPECT_EQ(none.body(), RPO_VobHandle().body());
}

TEST_F(Vob, ACursorIsClosedOnlyWhenOpen) {
  sim_test::VobIds ids = add_vob("/vobs/a");
  sim_test::add_vob_view(ids.replica, add_view("v1").uuid);
  sim_test::add_vob_view(ids.replica, add_view("v2").uuid);
  GCL_Status st;
  RPO_Vob v(st, RPO_ObjSelector(st, GCL_String("vob:/vobs/a")));
  { RPO_VobCursor never(v); }
  // A cursor that was never passed to a listing holds nothing, so its destructor must not call
  // close.
  EXPECT_EQ(sim_test::calls("vob_ob_cursor_close"), 0);

  vob_view_id_t ids_out[32];
  int count = 0;
  {
    // There is room for 32 ids and only two views, so the listing can reach its end. The end shows
    // as a null cursor, which stops the loop and leaves the destructor nothing to close.
    RPO_VobCursor cursor(v);
    while (vob_ob_next_views(v.handle(), cursor.handle(), 32, ids_out, &count) == 0 &&
           !cursor.is_null()) {
    }
    EXPECT_TRUE(cursor.is_null()) << "a listing run to its end";
  }
  EXPECT_EQ(sim_test::calls("vob_ob_cursor_close"), 0);
  {
    RPO_VobCursor cursor(v);
    // Taking one of the two views leaves the listing unfinished and the cursor open. The
    // destructor at the end of the block then has to close it, which accounts for the single close
    // counted below.
    ASSERT_EQ(vob_ob_next_views(v.handle(), cursor.handle(), 1, ids_out, &count), 0);
    EXPECT_FALSE(cursor.is_null());
  }
  EXPECT_EQ(sim_test::calls("vob_ob_cursor_close"), 1);
  EXPECT_EQ(logged(_rpo_rpo_msg_table, RPO_MSG_VOB_CURSOR_CLOSE_FAILED), 0);
}

TEST_F(Vob, AFailedCursorCloseIsLogged) {
  sim_test::VobIds ids = add_vob("/vobs/a");
  sim_test::add_vob_view(ids.replica, add_view("v1").uuid);
  GCL_Status st;
  RPO_Vob v(st, RPO_ObjSelector(st, GCL_String("vob:/vobs/a")));
  // A destructor has no status to fill in, so a failing close can only show up in the log. The
  // planned code and text are what the logged entry must contain.
  sim_test::fail("vob_ob_cursor_close", 1, sim_test::kPlannedFailure, "cursor gone astray");
  {
    RPO_VobCursor cursor(v);
    vob_view_id_t out[1];
    int count = 0;
    ASSERT_EQ(vob_ob_next_views(v.handle(), cursor.handle(), 1, out, &count), 0);
  }
  ASSERT_EQ(logged(_rpo_rpo_msg_table, RPO_MSG_VOB_CURSOR_CLOSE_FAILED), 1);
  const sim_test::InternalError& e = sim_test::internal_errors().back();
  EXPECT_NE(e.text.find("Status value: " + std::to_string(sim_test::kPlannedFailure)),
            std::string::npos)
      << e.text;
  EXPECT_NE(e.text.find("cursor gone astray"), std::string::npos) << e.text;
  EXPECT_TRUE(st.is_ok()) << "nothing reaches the caller";
}

TEST(VobFilter, OnlyKindZeroIsTaken) {
  struct Case {
    vob_filter_entry_kind_t kind;
    unsigned value;
    // Expected status: 0 for kind zero and 1 for other kinds. The row {3, 9, 1} must give status
    // 1, a kind forced to 0 and the value 9 kept as passed.
    int status;
  } cases[] = {{0, 0, 0}, {0, 7, 0}, {3, 9, 1}, {-1, 0, 1}};
  for (const Case& c : cases) {
    GCL_Status st;
    // A code the constructor does not produce in these rows, so that the expected 0 or 1 must have
    // been written by it.
    st.set(55);
    RPO_VobFilter f(st, c.kind, c.value);
    EXPECT_EQ(st.value(), c.status) << c.kind;
    EXPECT_EQ(f.kind(), 0);
    EXPECT_EQ(f.value(), c.value);
  }
  GCL_Status st;
  EXPECT_TRUE(RPO_VobFilter(st, 0, 0) == RPO_VobFilter());
  EXPECT_EQ(RPO_VobFilterList::nil.Length(), 0u);
  EXPECT_EQ(RPO_VobOperationList::nil.Length(), 0u);
  RPO_VobFilterList list(32);
  list.Append(RPO_VobFilter(st, 0, 4));
  RPO_VobFilterList copy(1);
  copy = list;
  EXPECT_TRUE(copy[0] == RPO_VobFilter(st, 0, 4));
}

TEST(VobObserver, IdentityByIdAndCopies) {
  std::vector<std::string> log;
  Recorder a(&log, "a"), b(&log, "b");
  EXPECT_FALSE(a == b);
  // A copy takes over the identity of its source, while two observers built separately differ even
  // though they write to the same log. Assignment hands over the identity in the same way.
  Recorder copy(a);
  EXPECT_TRUE(copy == a);
  velo_test::assign_to_itself(a);
  EXPECT_TRUE(copy == a);
  b = a;
  EXPECT_TRUE(b == a);
}

TEST_F(Vob, AttachingTwiceAndDetachingAStranger) {
  std::vector<std::string> log;
  // The twin compares equal to a, but attaching goes by the object and not by that identity. The
  // same object is refused a second time and its copy is accepted.
  Recorder a(&log, "a"), twin(a);
  GCL_Status st;
  RPO_Vob::attach_observer(st, a);
  EXPECT_TRUE(st.is_ok());
  RPO_Vob::attach_observer(st, a);
  EXPECT_EQ(st.value(), RPO_E_DUPLICATE);
  RPO_Vob::attach_observer(st, twin);
  EXPECT_TRUE(st.is_ok()) << "a copy is another object";
  // Detaching the twin must not remove a, although the two are equal; the successful detach of a
  // that follows depends on it. Observers are registered for the class as a whole, so both are
  // taken off before these local objects end.
  RPO_Vob::detach_observer(st, twin);
  RPO_Vob::detach_observer(st, a);
  EXPECT_TRUE(st.is_ok());
  RPO_Vob::detach_observer(st, a);
  EXPECT_EQ(st.value(), RPO_E_NOT_FOUND);
}

}  // namespace
