// Tests of RPO_VobObject, RPO_NamedObj, RPO_Element, RPO_Version, RPO_Event, RPO_EventInfo,
// RPO_Lock and the per-VOB managers, in their minimal form.
// The object and type classes in the minimal form the VOB side and name
// resolution need: meta-type checks, managers, events, event information
// and lock descriptions.
#include <gtest/gtest.h>

#include <functional>

#include "rpo_attribute_manager.h"
#include "rpo_attribute_type.h"
#include "rpo_branch.h"
#include "rpo_branch_manager.h"
#include "rpo_branch_type.h"
#include "rpo_derived_object.h"
#include "rpo_element.h"
#include "rpo_element_type.h"
#include "rpo_event_info.h"
#include "rpo_hyperlink.h"
#include "rpo_hyperlink_type.h"
#include "rpo_label_type.h"
#include "rpo_lock.h"
#include "rpo_named_obj.h"
#include "rpo_replica_type.h"
#include "rpo_status_codes.h"
#include "rpo_trigger_type.h"
#include "rpo_version.h"
#include "libobj/rpo/vob/vob_test_support.h"

namespace {

using namespace vob_test;

class MinimalObjects : public RpoWorld<rpo_test::open_vob> {};

// Makers return the base handle, so whichever class a maker constructs, the loop sees only the
// status and the body it left behind.
typedef std::function<RPO_VobObject(GCL_Status&, const RPO_Vob&, unsigned)> Make;

struct Check {
  const char* name;
  Make make;
  int good;          // a meta-type the class takes
  int bad;           // one it refuses
  int refused;       // the status then
  int row;           // the general row printed then (-1: none)
  bool null_after;   // whether the body is emptied
};

TEST_F(MinimalObjects, MetaTypeChecks) {
  // Element and version are the strict ones: a wrong meta-type empties the body and prints a row
  // naming that type. The others only set the status and keep the body. For the element case, 5 is
  // taken and 7 is refused. The named object is built with its check switched on and is the one
  // case refused with RPO_E_BAD_OBJECT.
  const Check checks[] = {
      {"element", [](GCL_Status& s, const RPO_Vob& v, unsigned d) { return RPO_Element(s, v, d); },
       5, 7, RPO_E_WRONG_KIND, RPO_MSG_NOT_AN_ELEMENT_MTYPE, true},
      {"version", [](GCL_Status& s, const RPO_Vob& v, unsigned d) { return RPO_Version(s, v, d); },
       8, 2, RPO_E_WRONG_KIND, RPO_MSG_NOT_A_VERSION_MTYPE, true},
      {"named", [](GCL_Status& s, const RPO_Vob& v, unsigned d) { return RPO_NamedObj(s, v, d, true); },
       30, 5, RPO_E_BAD_OBJECT, -1, false},
      {"element type",
       [](GCL_Status& s, const RPO_Vob& v, unsigned d) { return RPO_ElementType(s, v, d); }, 13,
       14, RPO_E_WRONG_KIND, -1, false},
      {"branch type",
       [](GCL_Status& s, const RPO_Vob& v, unsigned d) { return RPO_BranchType(s, v, d); }, 14,
       13, RPO_E_WRONG_KIND, -1, false},
      {"trigger type",
       [](GCL_Status& s, const RPO_Vob& v, unsigned d) { return RPO_TriggerType(s, v, d); }, 17,
       20, RPO_E_WRONG_KIND, -1, false},
      {"replica type",
       [](GCL_Status& s, const RPO_Vob& v, unsigned d) { return RPO_ReplicaType(s, v, d); }, 18,
       17, RPO_E_WRONG_KIND, -1, false},
      {"label type",
       [](GCL_Status& s, const RPO_Vob& v, unsigned d) { return RPO_LabelType(s, v, d); }, 20, 18,
       RPO_E_WRONG_KIND, -1, false},
  };
  for (const Check& c : checks) {
    GCL_Status st;
    uint32_t good = sim_test::add_vob_object(ids_.replica, c.good);
    RPO_VobObject ok = c.make(st, vob_, good);
    EXPECT_TRUE(st.is_ok()) << c.name << ": " << st.error_message().c_str();
    EXPECT_EQ(ok.body()->dbid(), good);

    uint32_t bad = sim_test::add_vob_object(ids_.replica, c.bad);
    // The status is still OK from the good object, so the code seen next comes from this refusal.
    RPO_VobObject refused = c.make(st, vob_, bad);
    EXPECT_EQ(st.value(), c.refused) << c.name;
    EXPECT_EQ(refused.body()->is_null(), c.null_after) << c.name;
    if (c.row >= 0) {
      // The count is 1 after both a good and a refused construction, so the accepted object
      // printed nothing in this row.
      EXPECT_EQ(printed(_rpo_rpo_msg_table, c.row), 1) << c.name;
      EXPECT_TRUE(contains(st.error_message(), vob_utl_mtype_to_str(c.bad))) << c.name;
    }
  }
}

TEST_F(MinimalObjects, AnUnreadableMetaTypeAndUncheckedClasses) {
  uint32_t any = sim_test::add_vob_object(ids_.replica, VOB_MTYPE_MAX);
  GCL_Status st;
  // The failure hits the read of the meta-type itself, not the comparison. The element then
  // reports the read's status instead of RPO_E_WRONG_KIND and prints a different row from the one
  // for a wrong kind.
  sim_test::fail("vob_obj_get_mtype");
  RPO_Element element(st, vob_, any);
  EXPECT_EQ(st.value(), sim_test::kPlannedFailure) << "the read's code stays";
  EXPECT_EQ(printed(_rpo_rpo_msg_table, RPO_MSG_NO_ELEMENT_MTYPE), 1);
  sim_test::fail("vob_obj_get_mtype");
  // The status still holds the planned failure and is reset before the next constructor.
  st.set_ok();
  RPO_Version version(st, vob_, any);
  EXPECT_EQ(printed(_rpo_rpo_msg_table, RPO_MSG_NO_VERSION_MTYPE), 1);

  st.set_ok();
  // From here the same object, made with VOB_MTYPE_MAX, is wrapped by five classes. They succeed
  // without reading the meta-type, so a wrong kind would go unnoticed at this point. For the named
  // object it is the last argument, false, that turns the check off.
  long reads = sim_test::calls("vob_obj_get_mtype");
  RPO_NamedObj named(st, vob_, any, false);
  RPO_AttributeType attype(st, vob_, any);
  RPO_HyperlinkType hltype(st, vob_, any);
  RPO_DerivedObject derived(st, vob_, any);
  RPO_Hyperlink hlink(st, vob_, any, nullptr);
  EXPECT_TRUE(st.is_ok());
  EXPECT_EQ(sim_test::calls("vob_obj_get_mtype"), reads) << "nothing checked";
  RPO_ObjSelector selector(st, GCL_String("hlink:h@vob:/vobs/a"));
  hlink.set_selector(selector);
  EXPECT_TRUE(hlink.body()->selector() == selector);
}

// Each typed handle made from a plain object handle takes the body only when
// it is of its own class, referenced once more; any other body leaves it
// without a body, which compares equal to the class's empty handle.
TEST_F(MinimalObjects, ConversionsTakeOnlyTheirOwnClassOfBody) {
  GCL_Status st;
  // The order matches the table of classes below, because the loop takes equal indexes to mean the
  // same class. The array keeps base handles, so the class survives only in the body.
  const RPO_VobObject objects[] = {
      RPO_Element(st, vob_, sim_test::add_vob_object(ids_.replica, VOB_MTYPE_FILE_ELEMENT)),
      RPO_DerivedObject(st, vob_, sim_test::add_vob_object(ids_.replica, VOB_MTYPE_DERIVED_OBJECT)),
      RPO_Version(st, vob_, sim_test::add_vob_object(ids_.replica, VOB_MTYPE_VERSION)),
      RPO_Branch(st, vob_, sim_test::add_vob_object(ids_.replica, VOB_MTYPE_BRANCH)),
  };
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  const struct {
    const char* name;
    std::function<RPO_VobObject(const RPO_VobObject&)> convert;
    // The handle is converted inside the function and compared with a default one of the same
    // class, so a refused body and no body at all must be equal.
    bool (*empty)(const RPO_VobObject&);  // equal to the class's empty handle
  } classes[] = {
      {"element", [](const RPO_VobObject& o) { return RPO_Element(o); },
       [](const RPO_VobObject& o) { return RPO_Element(o) == RPO_Element(); }},
      {"derived object", [](const RPO_VobObject& o) { return RPO_DerivedObject(o); },
       [](const RPO_VobObject& o) { return RPO_DerivedObject(o) == RPO_DerivedObject(); }},
      {"version", [](const RPO_VobObject& o) { return RPO_Version(o); },
       [](const RPO_VobObject& o) { return RPO_Version(o) == RPO_Version(); }},
      {"branch", [](const RPO_VobObject& o) { return RPO_Branch(o); },
       [](const RPO_VobObject& o) { return RPO_Branch(o) == RPO_Branch(); }},
  };
  // Of the 16 pairs, the 4 with equal indexes must share the body and the other 12 must refuse it.
  for (size_t c = 0; c < 4; ++c) {
    for (size_t o = 0; o < 4; ++o) {
      SCOPED_TRACE(std::string(classes[c].name) + " from object " + std::to_string(o));
      // The count is taken before converting, so the checks do not depend on how many handles
      // already share the body.
      const int count = objects[o]._xxx_body()->reference_count();
      {
        // This handle lives only in the inner block, so its reference is gone before the last
        // check.
        RPO_VobObject converted = classes[c].convert(objects[o]);
        if (c == o) {
          EXPECT_EQ(converted._xxx_body(), objects[o]._xxx_body());
          // Exactly one more reference is held: the typed handle made inside the converter has
          // already given up its own.
          EXPECT_EQ(objects[o]._xxx_body()->reference_count(), count + 1);
          EXPECT_FALSE(classes[c].empty(objects[o]));
        } else {
          EXPECT_EQ(converted._xxx_body(), nullptr);
          EXPECT_TRUE(classes[c].empty(objects[o]));
        }
      }
      // Matching or not, a conversion must leave the count where it began, which rules out a
      // leaked or doubly released reference.
      EXPECT_EQ(objects[o]._xxx_body()->reference_count(), count);
    }
  }
}

TEST_F(MinimalObjects, ManagersKeepTheirVob) {
  GCL_Status st;
  // A failing status is passed in on purpose; the constructor has to set it to OK itself.
  st.set(3);
  RPO_AttributeManager attributes(st, vob_);
  EXPECT_TRUE(st.is_ok());
  EXPECT_TRUE(attributes.vob() == vob_);
  // The two references are the fixture's own handle and the one the manager keeps.
  EXPECT_EQ(vob_.body()->reference_count(), 2) << "a caller's manager counts";
  RPO_BranchManager none;
  // A manager made without a VOB still returns a handle with a body that can be asked, and that
  // body is null.
  EXPECT_TRUE(none.vob().body()->is_null());
}

TEST_F(MinimalObjects, EventInformationSharesOneArea) {
  {
    RPO_EventInfo first(GCL_String("first"));
    RPO_EventInfo second(GCL_String("second"));
    // The count is shared by the class and rises by one for each living object: two objects, one
    // storage area, count 2.
    EXPECT_EQ(RPO_EventInfo::m_stg_area_ref_cnt, 2);
    EXPECT_EQ(first.info()->area, second.info()->area);
    EXPECT_STREQ(second.info()->comment, "second");
    // Only a comment was given, so the user was filled in by the constructor.
    EXPECT_NE(first.info()->user, nullptr);
  }
  // Both objects ended with the block above, which brings the count back to 0.
  EXPECT_EQ(RPO_EventInfo::m_stg_area_ref_cnt, 0);
  // Deleted with its last user.
  EXPECT_EQ(RPO_EventInfo::m_stg_area, STG_AREA_NONE);
}

TEST(MinimalLock, SettersAndCopies) {
  RPO_Lock lock;
  EXPECT_TRUE(lock.is_null());
  EXPECT_TRUE(lock.is_consistent());
  GCL_StringList users(2);
  users.Append(GCL_String("u"));
  lock.set_excluded_users(users);
  lock.set_creation_comment(GCL_String("c"));
  // The copy is made before the lock turns obsolete, so it must keep its one user and a clear flag
  // while the original changes.
  RPO_Lock copy(lock);
  lock.set_obsolete(true);
  EXPECT_EQ(lock.excluded_users().Length(), 0u) << "obsolete empties the users";
  EXPECT_EQ(copy.excluded_users().Length(), 1u);
  EXPECT_FALSE(copy.is_obsolete());
  // Assignment replaces the earlier state of the copy, including the flag.
  copy = lock;
  EXPECT_TRUE(copy.is_obsolete());
  EXPECT_EQ(str(copy.creation_comment()), "c");

  char alice[] = "alice";
  char* names[] = {alice};
  // The record carries one user and the obsolete flag together. The constructor keeps both,
  // whereas the setter for the flag empties the users.
  vob_lock_info_s record{1, names, 1};
  RPO_Lock from_record(record, RPO_Event(nullptr, 5), false);
  EXPECT_TRUE(from_record.is_obsolete());
  EXPECT_FALSE(from_record.is_consistent());
  // The caller's buffer is changed after construction, and the lock must still say alice, so it
  // holds its own copy of the name.
  alice[0] = 'X';
  EXPECT_EQ(str(from_record.excluded_users()[0]), "alice") << "copied at once";
  EXPECT_EQ(from_record.event().dbid(), 5u);
}

}  // namespace
