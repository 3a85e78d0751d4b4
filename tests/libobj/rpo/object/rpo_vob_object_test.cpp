// VOB objects: identity (equality ignores the caches), binding by selector
// (which never half-binds), the selector caches, and the operations on
// events, locks, owner, comments and updates against the simulated VOB,
// with every library failure passed on in the status.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "gcl_os_group.h"
#include "gcl_os_user.h"
#include "libobj/rpo/rpo_test.h"
#include "rpo_element_update.h"
#include "rpo_event.h"
#include "rpo_event_info.h"
#include "rpo_event_list.h"
#include "rpo_lock.h"
#include "rpo_msg_tables.h"
#include "rpo_named_obj.h"
#include "rpo_named_obj_update.h"
#include "rpo_status_codes.h"
#include "rpo_view_tag.h"
#include "rpo_vob_object.h"
#include "vob_hlink.h"

namespace {

using namespace rpo_test;

// Checks that VOB objects keep a consistent binding and that library results reach the caller's
// GCL_Status. The tests create objects in a simulated VOB, bind handles (RPO_VobObject) or bodies
// (RPO_VobObjectRep) to them by database id, object id or selector, and compare the answers with
// the simulation's facts, call counts and last arguments. A call count that stands still is the
// evidence that a cached value was used. Faults are planned by call name and ordinal shortly
// before the operation, and a status is often shared between steps, so the order of the lines
// matters.
class RpoVobObject : public RpoWorld<rpo_test::open_vob> {};

TEST_F(RpoVobObject, NullHandlesAndEquality) {
  RPO_VobObject a, b;
  EXPECT_EQ(a.dbid(), 0u);
  EXPECT_TRUE(a == b);
  GCL_Status st;
  // The leftover value shows that selector() sets the status to ok even for a null object, instead
  // of leaving it untouched.
  st.set(77);
  RPO_ObjSelector out;
  a.selector(st, RPO_ViewTag(), out);
  EXPECT_TRUE(st.is_ok());
  EXPECT_EQ(out.string().compare(RPO_VobObjectRep::null_selector().string()), 0);
  // The selector given for a null object is itself not null, so testing the selector does not tell
  // whether the object was.
  EXPECT_FALSE(out.is_null());

  uint32_t d = add_named(VOB_MTYPE_LABEL_TYPE, "REL1");
  RPO_VobObject x(st, vob(), d), y(st, vob(), d),
      z(st, vob(), add_named(VOB_MTYPE_LABEL_TYPE, "REL2"));
  EXPECT_FALSE(x.oid().is_null());  // x has read its oid, y has not
  EXPECT_TRUE(x == y);
  EXPECT_FALSE(x == z);
}

TEST_F(RpoVobObject, MetaTypeCheckedConstructor) {
  uint32_t d = add_named(VOB_MTYPE_LABEL_TYPE, "REL1");
  GCL_Status st;
  // A default meta type asks for no check, and on that path the constructor leaves the status
  // alone: 4242 has to survive.
  st.set(4242);
  RPO_VobObjectRep unchecked(st, vob(), RPO_MetaType(), d);
  EXPECT_EQ(st.value(), 4242);
  // A mismatch is reported in the status only; the body is bound to d all the same, so a caller
  // must look at the status and not at the binding.
  RPO_VobObjectRep wrong(st, vob(), RPO_MetaType(VOB_MTYPE_ELEMENT_TYPE), d);
  EXPECT_EQ(st.value(), RPO_E_WRONG_KIND);
  EXPECT_EQ(wrong.dbid(), d);
  // The status still holds the wrong-kind code here, so ok shows that a passed check resets it.
  RPO_VobObjectRep right(st, vob(), RPO_MetaType(VOB_MTYPE_LABEL_TYPE), d);
  EXPECT_TRUE(st.is_ok());
}

TEST_F(RpoVobObject, InitBySelectorNeverHalfBinds) {
  uint32_t bound = add_named(VOB_MTYPE_LABEL_TYPE, "REL1");
  uint32_t target = add_named(VOB_MTYPE_LABEL_TYPE, "REL2");
  struct Row {
    std::string text;
    // 0 means that some failure is required but its code is not pinned down.
    int code;
  } rows[] = {
      {vob_tag() + "/a.c", RPO_E_WRONG_KIND},                        // kind 1
      {"dbid:12x@vob:" + vob_tag(), 0},                               // refused by the parser already
      {"dbid:999999@vob:" + vob_tag(), RPO_E_NOT_FOUND},              // names nothing
      {"dbid:5@vob:/vobs/none", 0},                                   // no such VOB
      {"dbid:99999999999999999999@vob:" + vob_tag(), RPO_E_FAILED},  // beyond any number
      {"dbid:4294967296@vob:" + vob_tag(), RPO_E_FAILED},            // beyond a database id
  };
  // The last two ids are out of range at different widths: twenty nines exceed a 64-bit number,
  // while 4294967296 is 2^32, one more than a uint32_t database id can hold. Cut to 32 bits it
  // would become 0, so it has to be refused, not truncated.
  for (const auto& r : rows) {
    SCOPED_TRACE(r.text);
    GCL_Status st;
    RPO_ObjSelector s(st, GCL_String(r.text.c_str()));
    if (!st.is_ok()) continue;  // a text the selector parser refuses never gets here
    // Each row starts from a new body bound to REL1, so a binding changed by an earlier row cannot
    // hide a change in this one.
    RPO_VobObjectRep rep(st, vob(), bound);
    rep.init(st, s);
    EXPECT_FALSE(st.is_ok());
    if (r.code) {
      EXPECT_EQ(st.value(), r.code);
    }
    EXPECT_EQ(rep.dbid(), bound);
    // A selector cached before the lookup has succeeded would leave a body that names one object
    // and holds another.
    EXPECT_TRUE(rep.cached_selector().is_null());
  }
  // A database id that is not a number: 1001, nothing bound.
  GCL_Status st;
  RPO_ObjSelector digits = sel(dbid_selector(target));
  // Put together from its parts, since the table shows that the same id written as one text is
  // refused by the parser.
  RPO_ObjSelector bad(st, GCL_String("12x"), RPO_ObjSelector::Kind(VOB_OBJSEL_KIND_DBID).string(),
                      S("vob:" + vob_tag()));
  RPO_VobObjectRep rep(st, vob(), bound);
  // The number check in init is reached only if the selector kept "12x" as its specifier;
  // otherwise this step is passed over.
  if (bad.object_specifier().compare(GCL_String("12x")) == 0) {
    rep.init(st, bad);
    EXPECT_EQ(st.value(), RPO_E_FAILED);
    EXPECT_EQ(rep.dbid(), bound);
  }
  // The body that refused the bad selectors can still be bound: it moves from REL1 to REL2 and
  // caches the selector it was given.
  rep.init(st, digits);
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  EXPECT_EQ(rep.dbid(), target);
  EXPECT_EQ(rep.cached_selector().string().compare(digits.string()), 0);

  // By object id.
  RPO_VobObject named(st, vob(), bound);
  RPO_ObjSelector by_oid(st, named.oid().str(), RPO_ObjSelector::Kind(VOB_OBJSEL_KIND_OID).string(),
                         S("vob:" + vob_tag()));
  // Moving back from REL2 to REL1 shows that the object id was turned into a database id and did
  // not just leave the old one standing.
  rep.init(st, by_oid);
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  EXPECT_EQ(rep.dbid(), bound);
}

TEST_F(RpoVobObject, ConstructFromAnySelector) {
  uint32_t d = add_named(VOB_MTYPE_LABEL_TYPE, "REL1");
  GCL_Status st;
  RPO_VobObject o(st, sel(dbid_selector(d)));
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  EXPECT_EQ(o.dbid(), d);
  RPO_MetaType m;
  // Counted after the construction, so that the comparison covers metatype() alone.
  long before = sim_test::calls("vob_obj_get_mtype");
  o.metatype(st, m);
  EXPECT_EQ(m.mtype(), VOB_MTYPE_LABEL_TYPE);
  EXPECT_EQ(sim_test::calls("vob_obj_get_mtype"), before);  // cached by the lookup

  RPO_VobObject none(st, sel("dbid:999999@vob:" + vob_tag()));
  EXPECT_EQ(st.value(), RPO_E_NOT_FOUND);
  // Compared by pointer: after a failed lookup the handle sits on the shared null body, not on an
  // unbound one of its own.
  EXPECT_EQ(none._xxx_body(), RPO_VobObjectRep::null_instance());
}

TEST_F(RpoVobObject, SelectorIsCachedAndSurvivesMakeNull) {
  // This object is added without a name, so its selector is the dbid form, a text the test can
  // work out for itself.
  uint32_t d = add_plain(VOB_MTYPE_VIEW_PRIVATE_FILE);
  GCL_Status st;
  RPO_VobObject o(st, vob(), d);
  RPO_ObjSelector out;
  o.selector(st, RPO_ViewTag(), out);
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  EXPECT_EQ(std::string(out.string().c_str()), dbid_selector(d));
  // Taken after the first selector() call, which fills the cache; the two overloads that follow
  // must both answer without the library.
  long made = sim_test::calls("vob_obj_get_selector");
  RPO_ObjSelector again;
  o.selector(st, RPO_ViewTag(), again);
  EXPECT_EQ(o.selector().string().compare(out.string()), 0);
  EXPECT_EQ(sim_test::calls("vob_obj_get_selector"), made);

  // make_null drops the binding but not the cached selector. The overload without arguments goes
  // on returning the cached text, while the one with a status sees the null object and gives the
  // null selector.
  o._xxx_body()->make_null();
  EXPECT_TRUE(o.is_null());
  EXPECT_EQ(o.selector().string().compare(out.string()), 0);
  o.selector(st, RPO_ViewTag(), again);
  EXPECT_EQ(again.string().compare(RPO_VobObjectRep::null_selector().string()), 0);
}

TEST_F(RpoVobObject, OidIsAskedAgainAfterAFailure) {
  GCL_Status st;
  RPO_VobObject o(st, vob(), add_plain(VOB_MTYPE_VIEW_PRIVATE_FILE));
  sim_test::fail("vob_obj_get_oid");
  // Three reads take two calls: the first fails and its null result is not cached, the second asks
  // again and keeps the answer, the third is served from the cache.
  EXPECT_TRUE(o.oid().is_null());
  EXPECT_FALSE(o.oid().is_null());
  EXPECT_FALSE(o.oid().is_null());
  EXPECT_EQ(sim_test::calls("vob_obj_get_oid"), 2);
}

TEST_F(RpoVobObject, EventsInBatches) {
  uint32_t d = add_plain(VOB_MTYPE_VIEW_PRIVATE_FILE);
  for (int i = 0; i < 100; ++i) sim_test::add_object_event(replica(), d, sim_test::EventSpec{});
  GCL_Status st;
  RPO_VobObject o(st, vob(), d);
  RPO_EventList list(8);
  // The limit decides when to stop, not how much to keep. Batches hold 32 events, so 40 takes two
  // of them and all 64 events stay in the list.
  o.events(st, list, 40, false);
  EXPECT_TRUE(st.is_ok());
  EXPECT_EQ(list.Length(), 64u);
  EXPECT_EQ(sim_test::calls("vob_obj_next_evenths"), 2);
  EXPECT_EQ(sim_test::live("vob.cursors"), 0);

  // A limit of 0 empties the list without asking the library, unlike attributes(), which leaves
  // the list alone at 0.
  o.events(st, list, 0, true);
  EXPECT_EQ(list.Length(), 0u);
  EXPECT_EQ(sim_test::calls("vob_obj_next_evenths"), 2);

  // The 100 events come as 32, 32, 32 and 4, and a fifth call finds the end.
  o.events(st, list, -7, true);  // negative: all of them
  EXPECT_EQ(list.Length(), 100u);
  EXPECT_EQ(sim_test::calls("vob_obj_next_evenths"), 2 + 5);
  EXPECT_EQ(sim_test::last_args("vob_obj_next_evenths")[3], "32");

  // A failure on the second batch keeps the first and closes the cursor.
  sim_test::fail("vob_obj_next_evenths", 2);
  o.events(st, list, -1, false);
  EXPECT_EQ(st.value(), sim_test::kPlannedFailure);
  EXPECT_EQ(list.Length(), 32u);
  EXPECT_EQ(sim_test::live("vob.cursors"), 0);
}

TEST_F(RpoVobObject, EventOfAKindAndComments) {
  uint32_t d = add_named(VOB_MTYPE_LABEL_TYPE, "REL1");
  GCL_Status st;
  RPO_VobObject o(st, vob(), d);
  // Starts out on an event, so that the null result shows the failed search cleared the caller's
  // variable.
  RPO_Event ev(sim_test::vob_handle(replica()), 1);
  o.event(st, VOB_EVKIND_LOCK, ev);
  EXPECT_EQ(st.value(), RPO_E_NOT_FOUND);
  EXPECT_TRUE(ev.is_null());
  // Even a search for a lock event reports the creation comments message, both in the printed
  // output and in the status text.
  EXPECT_GT(printed(_rpo_rpo_msg_table, RPO_MSG_NO_CREATION_COMMENTS), 0);
  EXPECT_EQ(RPO_MSG_NO_CREATION_COMMENTS, 1);
  EXPECT_NE(std::string(st.error_message().c_str()).find("Failed to obtain creation comments."),
            std::string::npos);

  o.set_comments(st, "first words");
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  GCL_String text;
  o.comments(st, text);
  EXPECT_STREQ(text.c_str(), "first words");
}

TEST_F(RpoVobObject, LockInfo) {
  uint32_t d = add_named(VOB_MTYPE_ELEMENT_TYPE, "text");
  GCL_Status st;
  RPO_VobObject o(st, vob(), d);
  RPO_Lock lock;
  // The reused record gets some content first. An object without a lock counts as success and must
  // leave a null lock behind, not the old one.
  lock.set_comment("stale");
  o.lock_info(st, lock);
  EXPECT_TRUE(st.is_ok());
  EXPECT_TRUE(lock.is_null());

  sim_test::set_object_lock(replica(), d, true, false, {"ann", "ben"});
  o.lock_info(st, lock);
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  EXPECT_FALSE(lock.is_null());
  ASSERT_EQ(lock.excluded_users().Length(), 2u);
  EXPECT_STREQ(lock.excluded_users()[1].c_str(), "ben");
  // This lock has an event of its own, so the event info refers to the object's own VOB; for the
  // global type below it refers to the admin VOB.
  EXPECT_EQ(lock.event_info().handle(), sim_test::vob_handle(replica()));

  // A local copy of a global type: the lock event lives on the global type.
  sim_test::VobIds admin = sim_test::add_vob(sim_test::VobSpec{"/vobs/admin", {}});
  uint32_t global = sim_test::add_named_object(admin.replica, VOB_MTYPE_ELEMENT_TYPE, "text");
  uint32_t local = add_named(VOB_MTYPE_ELEMENT_TYPE, "text2");
  sim_test::set_object_lock(admin.replica, global, true, true);
  sim_test::link_global_type(replica(), local, admin.replica, global);
  // The handle is bound to the local copy, yet the obsolete state and the event must come from the
  // lock set on the global type.
  RPO_VobObject copy(st, vob(), local);
  copy.lock_info(st, lock);
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  EXPECT_TRUE(lock.is_obsolete());
  EXPECT_EQ(lock.event_info().handle(), sim_test::vob_handle(admin.replica));
  // One call in the whole test: neither the unlocked object nor the one with its own lock event
  // led to a search for a global type.
  EXPECT_EQ(sim_test::calls("vob_type_find_gtype"), 1);
}

TEST_F(RpoVobObject, LockAndUnlockPassTheirArguments) {
  uint32_t d = add_named(VOB_MTYPE_ELEMENT_TYPE, "text");
  GCL_Status st;
  RPO_VobObject o(st, vob(), d);
  RPO_Lock lock;
  lock.set_comment("freeze");
  o.lock(st, lock, true);
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  std::vector<std::string> args = sim_test::last_args("vob_obj_lock");
  EXPECT_EQ(args[2], "0");
  EXPECT_EQ(args[3], "1");
  // An empty list of excluded users reaches the library as a null pointer, not as an empty array.
  EXPECT_EQ(args[4], "(null)");
  EXPECT_EQ(args[5], "0");
  EXPECT_EQ(args[6], "(null)");
  EXPECT_EQ(args[7], "freeze");
  EXPECT_TRUE(sim_test::object_facts(replica(), d).locked);
  o.unlock(st, "thaw");
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  EXPECT_EQ(sim_test::last_args("vob_obj_unlock")[2], "(null)");

  GCL_StringList users(2);
  users.Append(GCL_String("ann"));
  lock.set_excluded_users(users);
  // The same record now names a user, so a real list is passed in place of the null. The object
  // was unlocked in between, and its stored users must be exactly this one.
  o.lock(st, lock, false);
  EXPECT_EQ(sim_test::last_args("vob_obj_lock")[4], "ann");
  EXPECT_EQ(sim_test::object_facts(replica(), d).lock_users, std::vector<std::string>{"ann"});
}

TEST_F(RpoVobObject, UpdateTable) {
  // The ids of user 0 and group 0 are converted to security ids, because an owner or group without
  // one makes an update fail before anything is sent.
  credutl_sid_s root_u{}, root_g{};
  sysutl_uid_to_usid(0, &root_u);
  sysutl_gid_to_gsid(0, &root_g);
  GCL_Status st;
  GCL_OSUser root(st, root_u);
  GCL_OSGroup wheel(st, root_g);
  ASSERT_TRUE(st.is_ok());

  RPO_VobObjectUpdate comment_only;
  comment_only.SetComments("new text");
  RPO_VobObjectUpdate both;
  both.SetOwner(root);
  both.SetGroup(wheel);
  // The mode travels only with an owner or group change. Alone it succeeds without a protection
  // call and the object stays at 0644; next to an owner it goes out as mask 0xfff and mode 0751,
  // recorded in decimal as 4095 and 489.
  RPO_ElementUpdate mode_only;
  mode_only.SetMode(0700);
  RPO_ElementUpdate mode_owner;
  mode_owner.SetMode(0751);
  mode_owner.SetOwner(root);
  RPO_ElementUpdate owner_alone;  // mode never set
  owner_alone.SetOwner(root);
  // Answers to TypeObjUpdate alone and reports a change, so that its refusal comes from its kind
  // and not from being empty. update() must return 1 and send nothing.
  struct Foreign : RPO_Update {
    UpdateType IsA() const override { return TypeObjUpdate; }
    bool IsKindOf(UpdateType t) const override { return t == TypeObjUpdate; }
    bool Changed() const override { return true; }
  } foreign;

  struct Row {
    const char* name;
    const RPO_Update& record;
    int code;
    long protect_calls;
    // The expected args[7] and args[8] of the protection call as decimal text. -1 in both leaves
    // the mode as it is; rows without a protection call leave them empty.
    std::string mask, mode;
  } rows[] = {
      {"comment only", comment_only, 0, 0, "", ""},
      {"owner and group", both, 0, 1, "-1", "-1"},
      {"mode only", mode_only, 0, 0, "", ""},
      {"mode and owner", mode_owner, 0, 1, std::to_string(0xfff), std::to_string(0751)},
      {"owner alone", owner_alone, 0, 1, "-1", "-1"},
      {"foreign", foreign, 1, 0, "", ""},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    long before = sim_test::calls("vob_obj_protect_sid");
    // An object for each row, so that the mode starts at 0644 and the last event cannot stem from
    // an earlier row.
    uint32_t d = add_named(VOB_MTYPE_LABEL_TYPE, r.name);
    sim_test::set_object_mode(replica(), d, 0644);
    RPO_VobObject o(st, vob(), d);
    o.update(st, r.record, "why");
    EXPECT_EQ(st.value(), r.code) << st.error_message().c_str();
    EXPECT_EQ(sim_test::calls("vob_obj_protect_sid") - before, r.protect_calls);
    sim_test::ObjectFacts f = sim_test::object_facts(replica(), d);
    if (r.protect_calls) {
      std::vector<std::string> a = sim_test::last_args("vob_obj_protect_sid");
      EXPECT_EQ(a[7], r.mask);
      EXPECT_EQ(a[8], r.mode);
      EXPECT_EQ(a[10], "why");
      EXPECT_EQ(f.mode, r.mask == "-1" ? 0644u : 0751u);
    } else {
      EXPECT_EQ(f.mode, 0644u);
    }
    // The rows hold references, so comparing addresses finds out which record this is. DONTCARE
    // stands for a side that is not to change; with owner and group both set, it may appear in
    // neither place.
    if (&r.record == &both) {
      EXPECT_NE(sim_test::last_args("vob_obj_protect_sid")[5], "DONTCARE");
      EXPECT_NE(sim_test::last_args("vob_obj_protect_sid")[6], "DONTCARE");
    }
    if (&r.record == &comment_only) {
      EXPECT_EQ(f.events.back().comment, "new text");
    }
  }
}

// An update stops at its first failure and undoes nothing: an owner
// without a security id sends nothing, a refused protection call leaves
// the comment as it was.
TEST_F(RpoVobObject, UpdateStopsAtTheFirstFailure) {
  uint32_t d = add_named(VOB_MTYPE_LABEL_TYPE, "REL1");
  GCL_Status st;
  RPO_VobObject o(st, vob(), d);
  o.set_comments(st, "before");
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  credutl_sid_s u{};
  sysutl_uid_to_usid(0, &u);

  RPO_VobObjectUpdate refused;
  // Owner and comment are both set, so the comment left at "before" also proves the order:
  // protection is sent first, the comment only after it succeeded.
  refused.SetOwner(GCL_OSUser(st, u));
  refused.SetComments("after");
  sim_test::fail("vob_obj_protect_sid", 1, 3460, "protection refused\n");
  o.update(st, refused, "why");
  EXPECT_EQ(st.value(), 3460);
  EXPECT_NE(std::string(st.error_message().c_str()).find("protection refused"), std::string::npos);
  GCL_String text;
  o.comments(st, text);
  EXPECT_STREQ(text.c_str(), "before");

  RPO_VobObjectUpdate nameless;
  nameless.SetGroup(GCL_OSGroup());  // no security id
  nameless.SetComments("after");
  // The count is compared because a failure alone would not show whether it arose before or after
  // the library was asked.
  long sent = sim_test::calls("vob_obj_protect_sid");
  o.update(st, nameless, "why");
  EXPECT_FALSE(st.is_ok());
  EXPECT_EQ(sim_test::calls("vob_obj_protect_sid"), sent);
  o.comments(st, text);
  EXPECT_STREQ(text.c_str(), "before");
}

// The two bindings that skip the selector: by object id (asking the VOB for
// the database id) and by all three values (asking nothing).
TEST_F(RpoVobObject, InitByObjectIdAndByAllThree) {
  uint32_t a = add_named(VOB_MTYPE_LABEL_TYPE, "REL1");
  uint32_t b = add_named(VOB_MTYPE_LABEL_TYPE, "REL2");
  GCL_Status st;
  RPO_ObjectId oid_b = RPO_VobObject(st, vob(), b).oid();
  ASSERT_FALSE(oid_b.is_null());

  // Bound to REL1 first, so that the id of REL2 afterwards can only come from the init below.
  RPO_VobObjectRep rep(st, vob(), a);
  rep.init(st, vob(), oid_b);
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  EXPECT_EQ(rep.dbid(), b);
  EXPECT_TRUE(rep.vob() == vob());
  long asked = sim_test::calls("vob_obj_get_oid");
  EXPECT_TRUE(rep.oid() == oid_b);
  EXPECT_EQ(sim_test::calls("vob_obj_get_oid"), asked) << "kept from the binding";

  // A conversion that fails leaves the binding whole: the old VOB, database
  // id and object id together.
  sim_test::VobIds elsewhere = sim_test::add_vob(sim_test::VobSpec{"/vobs/elsewhere", {}});
  RPO_Vob other_vob(st, sim_test::vob_handle(elsewhere.replica));
  // The failing init offers another VOB and another object id than the bound ones, so assigning
  // either before the conversion has succeeded would show up below.
  RPO_VobObjectRep other(st, vob(), a);
  // Read before the fault is planned, which puts the id into the cache; the last check then finds
  // out whether oid_b has replaced it.
  const RPO_ObjectId oid_a = other.oid();
  sim_test::fail("vob_obj_oid_to_dbid", 1, 3461);
  other.init(st, other_vob, oid_b);
  EXPECT_EQ(st.value(), 3461);
  EXPECT_EQ(other.dbid(), a);
  EXPECT_TRUE(other.vob() == vob());
  EXPECT_TRUE(other.oid() == oid_a);

  RPO_VobObjectRep bound;
  long calls = sim_test::calls("vob_obj_oid_to_dbid");
  st.set(77);
  // This form takes no status and so cannot report a mismatch: the caller has to pass a database
  // id and an object id that belong together.
  bound.init(vob(), b, oid_b);
  EXPECT_EQ(st.value(), 77);
  EXPECT_EQ(bound.dbid(), b);
  EXPECT_TRUE(bound.oid() == oid_b);
  EXPECT_FALSE(bound.is_null());
  EXPECT_EQ(sim_test::calls("vob_obj_oid_to_dbid"), calls);
}

TEST_F(RpoVobObject, OwnerGroupAndFlags) {
  uint32_t d = add_named(VOB_MTYPE_LABEL_TYPE, "REL1");
  credutl_sid_s u{}, g{};
  sysutl_uid_to_usid(0, &u);
  sysutl_gid_to_gsid(0, &g);
  sim_test::set_object_owner(replica(), d, u, g);
  GCL_Status st;
  RPO_VobObject o(st, vob(), d);
  GCL_OSUser owner;
  o.owner(st, owner);
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  EXPECT_STREQ(owner.user_name().c_str(), GCL_OSUser(st, u).user_name().c_str());
  // Setting one side must not alter the other. args[5] carries the owner and args[6] the group, so
  // set_owner sends DONTCARE for the group and set_group sends it for the owner.
  o.set_owner(st, owner, "keep");
  EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();
  EXPECT_EQ(sim_test::last_args("vob_obj_protect_sid")[6], "DONTCARE");
  GCL_OSGroup group;
  o.group(st, group);
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  EXPECT_STREQ(group.group_name().c_str(), GCL_OSGroup(st, g).group_name().c_str());
  // Two empty names would also compare equal above, so the name itself has to be checked.
  EXPECT_STRNE(group.group_name().c_str(), "");
  o.set_group(st, group, "keep");
  EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();
  EXPECT_EQ(sim_test::last_args("vob_obj_protect_sid")[5], "DONTCARE");

  // Without the guard flag the answer is no straight away, and the well-known hyperlink type is
  // not looked up.
  long wk = sim_test::calls("vob_ob_get_wk_obj");
  EXPECT_FALSE(o.is_guarded(st));
  EXPECT_TRUE(st.is_ok());
  EXPECT_EQ(sim_test::calls("vob_ob_get_wk_obj"), wk);
  uint32_t guard_type = add_named(VOB_MTYPE_HYPERLINK_TYPE, "Guard");
  sim_test::set_well_known(replica(), VOB_WKOBJ_GUARD_HLTYPE, guard_type);
  sim_test::set_object_flags(replica(), d, sim_test::ObjectFlags{true, true, true});
  // The flag alone does not make an object guarded; a hyperlink of the guard type must be attached
  // as well, which the next line adds.
  EXPECT_FALSE(o.is_guarded(st));
  sim_test::add_object_hlink_type(replica(), d, guard_type);
  EXPECT_TRUE(o.is_guarded(st));
  EXPECT_TRUE(o.is_obsolete(st));
  EXPECT_TRUE(o.is_predefined(st));
}

// Each call failing where it is made: the code passed on, the stand-in's
// message in the status, no cursor or block left behind (the fixture).
TEST_F(RpoVobObject, FailuresArePassedOn) {
  uint32_t d = add_named(VOB_MTYPE_LABEL_TYPE, "REL1");
  // The lock is needed for the rows in which lock_info fails later than the lock query: on an
  // unlocked object it would succeed without looking for a lock event.
  sim_test::set_object_lock(replica(), d, true);
  GCL_Status st;
  RPO_VobObject o(st, vob(), d);
  RPO_Lock lock;
  RPO_EventList list(4);
  GCL_OSUser user;
  GCL_OSGroup group;
  GCL_String text;
  RPO_Event ev;
  // One planned failure: the nth call of that name made by run must fail. The lambdas share the
  // status and output variables declared above, so the loop has to reset the status.
  struct Row {
    const char* call;
    long nth;
    std::function<void()> run;
  } rows[] = {
      {"vob_obj_get_mtype", 1, [&] { o.lock_info(st, lock); }},
      {"vob_obj_get_lock", 1, [&] { o.lock_info(st, lock); }},
      {"vob_obj_find_eventh", 1, [&] { o.lock_info(st, lock); }},
      {"vob_obj_next_evenths", 1, [&] { o.events(st, list, 10, false); }},
      {"vob_obj_find_eventh", 1, [&] { o.event(st, VOB_EVKIND_CREATION, ev); }},
      {"vob_obj_get_fstat_db", 1, [&] { o.owner(st, user); }},
      {"vob_obj_get_fstat_db", 1, [&] { o.group(st, group); }},
      {"vob_obj_find_eventh", 1, [&] { o.set_comments(st, "x"); }},
      {"vob_event_change_comment", 1, [&] { o.set_comments(st, "x"); }},
      {"vob_event_get_info", 1, [&] { o.comments(st, text); }},
      {"vob_obj_unlock", 1, [&] { o.unlock(st, "c"); }},
      {"vob_obj_lock", 1, [&] { o.lock(st, lock, false); }},
      {"vob_obj_get_obsolete", 1, [&] { o.is_obsolete(st); }},
      {"vob_obj_is_predefined", 1, [&] { o.is_predefined(st); }},
      {"vob_obj_get_guard_flag", 1, [&] { o.is_guarded(st); }},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.call);
    // Clearing comes before planning, since the other way round it would drop the fault just
    // planned.
    sim_test::clear_faults();
    sim_test::fail(r.call, r.nth, sim_test::kPlannedFailure, "planned failure of the call");
    // All rows expect the same code, so a value left over from the previous row would pass for
    // this one's.
    st.set_ok();
    r.run();
    EXPECT_EQ(st.value(), sim_test::kPlannedFailure);
    EXPECT_NE(std::string(st.error_message().c_str()).find("planned failure"), std::string::npos);
    EXPECT_EQ(sim_test::live("vob.cursors"), 0);
  }
}

TEST_F(RpoVobObject, PrintOut) {
  uint32_t d = add_named(VOB_MTYPE_LABEL_TYPE, "REL1");
  GCL_Status st;
  RPO_VobObject o(st, vob(), d);
  std::ostringstream os;
  // The output is split: the "Vob Object" heading goes to stderr, the details to the stream passed
  // in. Each has to be caught separately.
  testing::internal::CaptureStderr();
  os << o;
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Vob Object"), std::string::npos);
  EXPECT_NE(os.str().find("Creation Event:"), std::string::npos);
  EXPECT_NE(os.str().find("DBID: " + std::to_string(d) + "\n"), std::string::npos);
  EXPECT_NE(os.str().find("OID:  " + std::string(o.oid().str().c_str())), std::string::npos);
  RPO_VobObject bare(st, vob(), add_plain(VOB_MTYPE_VIEW_PRIVATE_FILE));  // no creation event
  std::ostringstream none;
  testing::internal::CaptureStderr();
  none << bare;
  // Called only to end the capture; the heading is of no interest for the second object.
  testing::internal::GetCapturedStderr();
  EXPECT_NE(none.str().find("Could not get creation event.\n"), std::string::npos);
  // dump() writes to stdout and takes no stream, so stdout has to be captured for it.
  testing::internal::CaptureStdout();
  o.dump(true);
  EXPECT_NE(testing::internal::GetCapturedStdout().find(std::to_string(d)), std::string::npos);
}

}  // namespace

namespace {

// Groups the tests in which a failed call is either passed on or replaced by a fallback, so that a
// change from one to the other is noticed.
class RpoVobObjectFaults : public RpoWorld<rpo_test::open_vob> {};

TEST_F(RpoVobObjectFaults, EventInfoFallsBackToTheVobLessCall) {
  sim_test::fail("vob_event_info_get_curr");
  RPO_EventInfo info(GCL_String("why"), vob());
  // The first call, made with the VOB, fails; the second is made with a null in its place and
  // supplies the user.
  EXPECT_EQ(sim_test::calls("vob_event_info_get_curr"), 2);
  EXPECT_EQ(sim_test::last_args("vob_event_info_get_curr")[0], "(null)");
  EXPECT_STRNE(info.user().c_str(), "");
  EXPECT_STREQ(info.comment().c_str(), "why");
  // The trailing 2 lets the fault strike twice, on the call with the VOB and on its fallback. The
  // user then stays empty, but the comment is kept.
  sim_test::fail("vob_event_info_get_curr", 1, sim_test::kPlannedFailure, "", 2);
  RPO_EventInfo empty(GCL_String("still"), vob());  // never fails
  EXPECT_STREQ(empty.user().c_str(), "");
  EXPECT_STREQ(empty.comment().c_str(), "still");
  // Without a VOB there is nothing to fall back to: one call, the comment.
  long asked = sim_test::calls("vob_event_info_get_curr");
  sim_test::fail("vob_event_info_get_curr");
  RPO_EventInfo alone(GCL_String("alone"));
  EXPECT_EQ(sim_test::calls("vob_event_info_get_curr"), asked + 1);
  EXPECT_STREQ(alone.user().c_str(), "");
  EXPECT_STREQ(alone.comment().c_str(), "alone");
}

// The calls of binding, naming and flags failing first or later: their code
// passed on, or the fallback their operation names.
TEST_F(RpoVobObjectFaults, IdentityAndNamingFailures) {
  uint32_t d = add_named(VOB_MTYPE_LABEL_TYPE, "REL1");
  std::string text = dbid_selector(d);
  // The objects are built inside run, after the fault is planned, so calls made while binding
  // count towards nth as well.
  struct Row {
    const char* call;
    long nth;
    std::function<int()> run;  // the status value
  } rows[] = {
      {"vob_obj_exists", 1,
       [&] {
         GCL_Status st;
         RPO_VobObjectRep rep;
         rep.init(st, sel(text));
         // The body was never bound, so a failed existence check must leave it null and not with
         // the unconfirmed database id.
         EXPECT_TRUE(rep.is_null());
         return st.value();
       }},
      {"vob_obj_oid_to_dbid", 1,
       [&] {
         GCL_Status st;
         RPO_VobObject named(st, vob(), d);
         RPO_ObjSelector by_oid(st, named.oid().str(),
                                RPO_ObjSelector::Kind(VOB_OBJSEL_KIND_OID).string(),
                                S("vob:" + vob_tag()));
         RPO_VobObjectRep rep;
         rep.init(st, by_oid);
         EXPECT_TRUE(rep.is_null());
         return st.value();
       }},
      {"vob_resolve_general", 1,
       [&] {
         GCL_Status st;
         RPO_VobObject o(st, sel(text));
         EXPECT_TRUE(o.is_null());
         return st.value();
       }},
      {"vob_obj_resolve", 1,
       [&] {
         GCL_Status st;
         RPO_NamedObj o(st, vob(), RPO_MetaType(VOB_MTYPE_LABEL_TYPE), GCL_String("REL1"));
         EXPECT_TRUE(o.is_null());
         return st.value();
       }},
      {"vob_obj_get_name", 1,
       [&] {
         GCL_Status st;
         RPO_NamedObj o(st, vob(), d, false);
         // Filled beforehand to show that a failed read empties the output instead of leaving the
         // old text.
         GCL_String name("kept");
         o.name(st, name);
         EXPECT_STREQ(name.c_str(), "");
         return st.value();
       }},
      {"vob_obj_set_name", 1,
       [&] {
         GCL_Status st;
         RPO_NamedObj o(st, vob(), d, false);
         o.set_name(st, "REL2", "c");
         return st.value();
       }},
      {"vob_obj_protect_sid", 1,
       [&] {
         GCL_Status st;
         RPO_VobObject o(st, vob(), d);
         o.set_group(st, GCL_OSGroup(), "c");  // an empty group has no SID
         int first = st.value();
         // The empty group fails before the library is reached, so the planned fault is still
         // unused and strikes the set_owner call below.
         EXPECT_NE(first, 0);
         credutl_sid_s u{};
         sysutl_uid_to_usid(0, &u);
         o.set_owner(st, GCL_OSUser(st, u), "c");
         return st.value();
       }},
      {"vob_type_find_gtype", 1,
       [&] {
         GCL_Status st;
         RPO_VobObject o(st, vob(), d);
         RPO_Lock lock;
         o.lock_info(st, lock);
         return st.value();
       }},
      {"vob_obj_find_eventh", 2,
       [&] {
         GCL_Status st;
         RPO_VobObject o(st, vob(), d);
         RPO_Lock lock;
         // The first search looks for a lock event on the object itself and finds none; the
         // second, on the global type, is the one that fails here.
         o.lock_info(st, lock);
         return st.value();
       }},
      {"vob_obj_has_hlink", 1,
       [&] {
         GCL_Status st;
         RPO_VobObject o(st, vob(), d);
         // A failure also gives false, the same answer as for an unguarded object, so only the
         // status tells the two apart.
         EXPECT_FALSE(o.is_guarded(st));
         return st.value();
       }},
      {"vob_ob_get_wk_obj", 1,
       [&] {
         GCL_Status st;
         RPO_VobObject o(st, vob(), d);
         EXPECT_FALSE(o.is_guarded(st));
         return st.value();
       }},
  };
  // A lock without a lock event of its own: the global type has it.
  sim_test::VobIds admin = sim_test::add_vob(sim_test::VobSpec{"/vobs/admin", {}});
  uint32_t global = sim_test::add_named_object(admin.replica, VOB_MTYPE_LABEL_TYPE, "REL1");
  sim_test::set_object_lock(admin.replica, global, true);
  sim_test::link_global_type(replica(), d, admin.replica, global);
  // The guard flag has to be set: without it is_guarded would answer before reaching the two calls
  // that are to fail in the last rows.
  sim_test::set_object_flags(replica(), d, sim_test::ObjectFlags{false, false, true});
  for (const auto& r : rows) {
    SCOPED_TRACE(r.call);
    sim_test::clear_faults();
    sim_test::fail(r.call, r.nth);
    EXPECT_EQ(r.run(), sim_test::kPlannedFailure);
    EXPECT_EQ(sim_test::live("vob.cursors"), 0);
  }
  // None of the failed operations, the rename to REL2 among them, may have changed the object's
  // name.
  EXPECT_EQ(sim_test::object_facts(replica(), d).name, "REL1");
}

TEST_F(RpoVobObjectFaults, FallbacksThatSwallowFailures) {
  uint32_t d = add_named(VOB_MTYPE_LABEL_TYPE, "REL1");
  GCL_Status st;
  // The name falls back to the dbid selector.
  sim_test::fail("vob_obj_get_name");
  RPO_NamedObj named(st, vob(), d, false);
  // This form of name() has no status to report through, so the caller gets a text containing the
  // database id instead of a failure.
  std::string fallback = named.name().c_str();
  EXPECT_NE(fallback.find(std::to_string(d)), std::string::npos);
  // The selector falls back to the dbid form.
  sim_test::fail("vob_obj_get_selector");
  RPO_ObjSelector out;
  named.selector(st, RPO_ViewTag(), out);
  // This call does take a status, yet the fallback counts as success, so a caller cannot tell from
  // it that the library refused.
  EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();
  EXPECT_FALSE(out.is_null());
  // A failed dump is not looked at.
  sim_test::fail("vob_obj_dump");
  // dump() returns nothing to check; the count of one shows that the call was made and not
  // repeated after its failure.
  named.dump(false);
  EXPECT_EQ(sim_test::calls("vob_obj_dump"), 1);
}

}  // namespace
