// Events, their information records and lists, locks and checkouts
// (RPO_Event, RPO_EventInfo, RPO_EventList, RPO_Lock over
// RPO_LockMemberData, RPO_Checkout with its RPO_CheckoutInfo): copies,
// assignments and setters with each allocation failing in turn leave the
// object whole, as it was or as the operation makes it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "libobj/rpo/rpo_test.h"
#include "rpo_checkout.h"
#include "rpo_checkout_info.h"
#include "rpo_event.h"
#include "rpo_event_info.h"
#include "rpo_event_list.h"
#include "rpo_lock.h"
#include "sim_test_objects.h"
#include "sim_test_vobs.h"
#include "support/failure_sweep.h"
#include "vob.h"

// Named, so that its helpers keep apart from those of the sources compiled
// beside it.
namespace rpo_object_failure_sweep {

using velo_test::sweep_failures;

// Each sweep hands sweep_failures its cases, made of a label, a factory for a new target and the
// operation to run on it, together with a state_of overload that turns the target into a string.
// Whatever state_of leaves out goes unnoticed, so a new field matters to the sweeps only once it
// is printed there. The source objects are built once, before the sweep, and captured by
// reference, so they must outlive it. Factories give the target a content different from the
// source, so that old and new states read differently.
std::string text(const GCL_String& s) { return std::string(s.c_str(), s.length()); }

class RpoObjectFailureSweep : public RpoWorld<rpo_test::open_vob> {
 protected:
  void SetUp() override {
    // The base SetUp must run first, since vob() and replica() are used right after it.
    RpoWorld<rpo_test::open_vob>::SetUp();
    h_ = vob().handle();
    obj_ = sim_test::add_named_object(replica(), VOB_MTYPE_LABEL_TYPE, "REL1");
  }
  uint32_t event(const char* comment) {
    // Kind and user are fixed, so two events made here differ by dbid and comment. The result is
    // the dbid that RPO_Event is later built from.
    sim_test::EventSpec spec;
    spec.kind = VOB_EVKIND_MODIFICATION;
    spec.comment = comment;
    spec.user = "alice";
    return sim_test::add_object_event(replica(), obj_, spec);
  }
  vob_vob_h_t_struct* h_ = nullptr;
  uint32_t obj_ = 0;
};

// An event as its holder sees it: its dbid and, read if not yet held, its
// comment.
std::string state_of(const RPO_Event& e) {
  GCL_Status st;
  return std::to_string(e.dbid()) + " " + text(e.info(st).comment());
}

std::string state_of(const RPO_EventInfo& i) {
  return std::to_string(i.kind()) + " " + text(i.user()) + " " + text(i.comment());
}

std::string state_of(const RPO_EventList& list) {
  std::string s;
  // Each entry ends with its own separator, so a lost, added or reordered event changes the string
  // even though the length is not printed.
  for (unsigned k = 0; k < list.Length(); ++k) s += state_of(list[k]) + ", ";
  return s;
}

TEST_F(RpoObjectFailureSweep, EventsAndTheirInformation) {
  // The comments differ in length, so assignment has to replace a short text by a longer one.
  const uint32_t mine = event("mine"), theirs = event("theirs, a longer comment");
  GCL_Status st;
  RPO_Event source(h_, theirs);
  // The information is read now, so that the source already holds it when it is copied.
  source.info(st);
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  // The target also reads its information in the factory, which gives assignment something held to
  // replace.
  const auto read = [this, mine] {
    auto e = std::make_unique<RPO_Event>(h_, mine);
    GCL_Status local;
    e->info(local);
    return e;
  };
  using E = RPO_Event;
  // The copy case drops its copy at once; what is judged is that x itself has not changed.
  sweep_failures<E>(
      {
          {"assignment", read, [&](E& x) { x = source; }},
          {"copy", read, [](E& x) { E copy(x); }},
      },
      state_of);

  const RPO_EventInfo their_info = source.info(st);
  sweep_failures<RPO_EventInfo>(
      {{"assignment", [] { return std::make_unique<RPO_EventInfo>(GCL_String("my comment")); },
        [&](RPO_EventInfo& x) { x = their_info; }}},
      state_of);

  RPO_EventList others(2);
  // Three events go into a list constructed with 2, one more than that number.
  for (int k = 0; k < 3; ++k) others.Append(source);
  const auto list = [read] {
    auto l = std::make_unique<RPO_EventList>(2);
    for (int k = 0; k < 3; ++k) l->Append(*read());
    return l;
  };
  using L = RPO_EventList;
  // The target holds three reads of the same event, so Remove(1) shows as a string one entry
  // shorter, and Insert as one with the other event among them.
  sweep_failures<L>(
      {
          {"assignment", list, [&](L& x) { x = others; }},
          {"Insert in the middle", list, [&](L& x) { x.Insert(source, 1); }},
          {"Remove the middle", list, [](L& x) { x.Remove(1); }},
      },
      state_of);
}

std::string state_of(const RPO_Lock& lock) {
  std::string s =
      std::string(lock.is_null() ? "null" : "set") + (lock.is_obsolete() ? " obsolete" : "") +
      (lock.is_consistent() ? "" : " inconsistent") + " '" + text(lock.creation_comment()) +
      "' event " + std::to_string(lock.event_info().dbid()) + " [";
  // Each name is followed by a comma: users ann, ben and cat print as [ann,ben,cat,].
  for (unsigned k = 0; k < lock.excluded_users().Length(); ++k)
    s += text(lock.excluded_users()[k]) + ",";
  return s + "]";
}

GCL_OSUser user(const char* name) {
  GCL_Status st;
  return GCL_OSUser(st, GCL_String(name));
}

TEST_F(RpoObjectFailureSweep, Locks) {
  // The record takes plain char pointers, hence the casts; the literals behind them must not be
  // written to.
  char* some[] = {const_cast<char*>("ann"), const_cast<char*>("ben"), const_cast<char*>("cat")};
  vob_lock_info_s record{};
  record.count = 3;
  record.users = some;
  const RPO_Lock theirs(record, RPO_Event(h_, event("locked")), false);
  GCL_OSUserList users(2);
  for (const char* name : {"dan", "eve", "fay", "gus"}) users.Append(user(name));
  GCL_StringList names(2);
  for (const char* name : {"hal", "ivy"}) names.Append(GCL_String(name));
  // The lock starts with a comment and one excluded user, zed, so that each setter, the assignment
  // and clear() have something to replace or drop.
  const auto make = [] {
    auto lock = std::make_unique<RPO_Lock>();
    lock->set_comment(GCL_String("mine"));
    GCL_StringList one(1);
    one.Append(GCL_String("zed"));
    lock->set_excluded_users(one);
    return lock;
  };
  using X = RPO_Lock;
  sweep_failures<X>(
      {
          {"assignment", make, [&](X& x) { x = theirs; }},
          {"copy", make, [](X& x) { X copy(x); }},
          {"set_excluded_users from users", make, [&](X& x) { x.set_excluded_users(users); }},
          {"set_excluded_users from names", make, [&](X& x) { x.set_excluded_users(names); }},
          {"set_comment", make, [](X& x) { x.set_comment(GCL_String("again")); }},
          {"clear", make, [](X& x) { x.clear(); }},
      },
      state_of);
}

std::string state_of(const RPO_Checkout& c) {
  GCL_Status st;
  // With reserved 1 and branch 77 the string ends in "1 77", after the word for null or not.
  const RPO_CheckoutInfo& info = c.info(st);
  return std::string(c.is_null() ? "none " : "out ") + std::to_string(info.reserved()) + " " +
         std::to_string(info.branch_dbid());
}

TEST_F(RpoObjectFailureSweep, Checkouts) {
  RPO_Checkout theirs;
  GCL_Status st;
  // The record is filled by hand through the references that info() returns, so no real checkout
  // is needed.
  theirs.info(st).info().branch_dbid = 77;
  theirs.info(st).info().reserved = 1;
  const auto make = [] {
    auto c = std::make_unique<RPO_Checkout>();
    GCL_Status local;
    // Branch 5 here against 77 in the source tells the two states apart.
    c->info(local).info().branch_dbid = 5;
    return c;
  };
  using X = RPO_Checkout;
  sweep_failures<X>(
      {
          {"assignment", make, [&](X& x) { x = theirs; }},
          {"copy", make, [](X& x) { X copy(x); }},
      },
      state_of);
}

}  // namespace rpo_object_failure_sweep
