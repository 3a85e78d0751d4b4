// Tests of the class pattern every handle class follows: RPO_Observer, RPO_ObserverList,
// rpo_null_instance and RPO_RegistryStringHash / RPO_RegistryUuidHash, on a sample class and the
// library's handles.
// The object library's class pattern, worked once on a sample class (handle,
// body, shared null body, constructor with a status, observers with attach
// and detach, cache hashing). Later classes copy it; a fault here would
// repeat in every one of them.
#include <gtest/gtest.h>

#include "gcl_handle.h"
#include "kt_tmap.h"
#include "libobj/rpo/rpo_test.h"
#include "rpo_attribute_type.h"
#include "rpo_branch.h"
#include "rpo_branch_type.h"
#include "rpo_derived_object.h"
#include "rpo_element.h"
#include "rpo_element_type.h"
#include "rpo_host.h"
#include "rpo_hyperlink.h"
#include "rpo_hyperlink_arrow.h"
#include "rpo_hyperlink_composite.h"
#include "rpo_hyperlink_type.h"
#include "rpo_label_type.h"
#include "rpo_replica_type.h"
#include "rpo_status_codes.h"
#include "rpo_trigger_type.h"
#include "rpo_version.h"
#include "rpo_view.h"
#include "rpo_view_handle.h"
#include "rpo_view_private.h"
#include "rpo_view_root.h"
#include "rpo_view_tag.h"
#include "rpo_vob.h"
#include "rpo_vob_handle.h"
#include "rpo_vob_region_update.h"
#include "rpo_vob_registry.h"
#include "rpo_vob_rgy_obj_update.h"
#include "rpo_vob_rgy_tag_update.h"
#include "rpo_vob_symlink.h"
#include "rpo_vob_tag.h"
#include "rpo_null_instance.h"
#include "rpo_observer.h"
#include "rpo_observer_list.h"
#include "rpo_registry_hash.h"
#include "sim_test.h"

namespace {

// ---- the pattern -----------------------------------------------------------

class SampleObserver : public RPO_Observer {
 public:
  virtual void changed(int value) = 0;
};

class SampleRep : public GCL_Body {
 public:
  SampleRep() : m_value(0) {}
  // A constructor never fails in a way the caller can miss: a bad value
  // leaves the body empty and says so in the status.
  SampleRep(GCL_Status& st, int value) : m_value(value > 0 ? value : 0) {
    st.set(value > 0 ? 0 : GCL_STATUS_FAILURE);
  }
  bool operator==(const GCL_Body* other) const override {
    return other && static_cast<const SampleRep*>(other)->m_value == m_value;
  }
  bool is_null() const override { return m_value == 0; }

  static SampleRep* null_instance() { return rpo_null_instance(m_null_instance); }

  void set(int value) {
    m_value = value;
    if (m_observers)
      for (unsigned i = 0; i < m_observers->Length(); ++i) (*m_observers)[i]->changed(value);
  }
  static void attach(GCL_Status& st, SampleObserver* o) {
    RPO_ObserverList<SampleObserver>::attach(st, m_observers, o);
  }
  static void detach(GCL_Status& st, SampleObserver* o) {
    RPO_ObserverList<SampleObserver>::detach(st, m_observers, o);
  }
  static RPO_ObserverList<SampleObserver>* m_observers;

 private:
  static SampleRep* m_null_instance;
  int m_value;
};
SampleRep* SampleRep::m_null_instance = nullptr;
RPO_ObserverList<SampleObserver>* SampleRep::m_observers = nullptr;

class Sample : public GCL_Handle<SampleRep> {
 public:
  Sample() : GCL_Handle<SampleRep>(SampleRep::null_instance()) {}
  Sample(GCL_Status& st, int value) : GCL_Handle<SampleRep>(new SampleRep(st, value)) {}
  explicit Sample(SampleRep* rep) : GCL_Handle<SampleRep>(rep) {}
};
static_assert(sizeof(Sample) == sizeof(GCL_HandleBase), "a handle adds no field");

struct SampleRecorder : SampleObserver {
  std::vector<int> seen;
  void changed(int value) override { seen.push_back(value); }
};

// ---- its tests -------------------------------------------------------------

class RpoClassPattern : public RpoTest {};

TEST_F(RpoClassPattern, DefaultHandlesShareTheOneNullBody) {
  SampleRep* null = SampleRep::null_instance();
  int32_t count = null->reference_count();
  EXPECT_EQ(SampleRep::null_instance(), null);
  EXPECT_EQ(null->reference_count(), count) << "asking again adds no reference";
  {
    Sample a, b;
    EXPECT_EQ(a.body(), b.body());
    EXPECT_TRUE(a == b);
    EXPECT_EQ(null->reference_count(), count + 2);
  }
  EXPECT_EQ(null->reference_count(), count);
}

TEST_F(RpoClassPattern, FailedConstructorLeavesAUsableHandle) {
  GCL_Status st;
  Sample bad(st, -3);
  EXPECT_EQ(st.value(), GCL_STATUS_FAILURE);
  EXPECT_TRUE(bad.body()->is_null());
  Sample copy = bad;
  EXPECT_TRUE(copy == bad);
  GCL_Status good_st;
  Sample good(good_st, 5);
  EXPECT_TRUE(good_st.is_ok());
  EXPECT_FALSE(good == bad);
}

TEST_F(RpoClassPattern, ObserverIdentityFollowsCopies) {
  SampleRecorder a;
  SampleRecorder b;
  SampleRecorder copy_of_a(a);
  EXPECT_TRUE(copy_of_a == a);
  EXPECT_FALSE(b == a);
  EXPECT_FALSE(a.id().is_null());
  b = a;
  EXPECT_TRUE(b == a);
  EXPECT_NE(&b.id(), &a.id()) << "each observer owns its uuid";
}

TEST_F(RpoClassPattern, AttachTwiceAndDetachAbsentAreRefused) {
  SampleRecorder first, second;
  GCL_Status st;
  SampleRep::detach(st, &first);
  EXPECT_EQ(st.value(), RPO_E_NOT_FOUND) << "no list yet";
  SampleRep::attach(st, &first);
  EXPECT_TRUE(st.is_ok());
  SampleRep::attach(st, &second);
  SampleRep::attach(st, &first);
  EXPECT_EQ(st.value(), RPO_E_DUPLICATE);
  EXPECT_EQ(SampleRep::m_observers->Length(), 2u) << "the list is as it was";
  SampleRep rep;
  rep.set(7);
  EXPECT_EQ(first.seen, std::vector<int>{7});
  EXPECT_EQ(second.seen, std::vector<int>{7});
  SampleRep::detach(st, &first);
  EXPECT_TRUE(st.is_ok());
  SampleRep::detach(st, &first);
  EXPECT_EQ(st.value(), RPO_E_NOT_FOUND);
  SampleRep::detach(st, &second);
  rep.set(8);
  EXPECT_EQ(first.seen.size(), 1u);
}

TEST_F(RpoClassPattern, CacheHashes) {
  EXPECT_EQ(RPO_RegistryStringHash(GCL_String()), 0u) << "a key with no body: bucket 0";
  EXPECT_EQ(RPO_RegistryStringHash(GCL_String("tag")), GCL_String("tag").hash());
  RPO_Uuid id(RPO_Uuid::ID_NEW);
  EXPECT_EQ(RPO_RegistryUuidHash(id), id.hash());
  RPO_Uuid same(id.value());
  EXPECT_EQ(RPO_RegistryUuidHash(same), RPO_RegistryUuidHash(id));
  KT_TDynamicMap<GCL_String, int, 32, KT_CUnmanaged> cache(RPO_RegistryStringHash);
  cache.SetChunkSize(32);
  cache.Bind(GCL_String(), 1);
  EXPECT_EQ(cache.Length(0), 1u);
}

// ---- a handle without a body, on every handle class -------------------------

// A handle that has no body stands for its class's empty value: comparing
// it, either way round, reaches no body through a null pointer and answers
// as the shared null body would.
template <class H>
void expect_bodyless_compares(const char* name) {
  SCOPED_TRACE(name);
  H empty;
  H none(empty);
  static_cast<GCL_HandleBase&>(none) = static_cast<GCL_Body*>(nullptr);
  EXPECT_TRUE(none == none);
  EXPECT_TRUE(none == empty);
  EXPECT_TRUE(empty == none);
  EXPECT_FALSE(none != empty);
}

TEST_F(RpoClassPattern, EveryHandleClassComparesWithAHandleWithoutABody) {
#define BODYLESS(H) expect_bodyless_compares<H>(#H)
  BODYLESS(RPO_RegistryEntry);
  BODYLESS(RPO_RegistryEntryTag);
  BODYLESS(RPO_RegistryEntryObject);
  BODYLESS(RPO_Region);
  BODYLESS(RPO_VobRegion);
  BODYLESS(RPO_VobRegionUpdate);
  BODYLESS(RPO_VobRegistryTag);
  BODYLESS(RPO_VobRgyTagUpdate);
  BODYLESS(RPO_VobRegistryObject);
  BODYLESS(RPO_VobRgyObjUpdate);
  BODYLESS(RPO_VobRegistry);
  BODYLESS(RPO_Host);
  BODYLESS(RPO_Vob);
  BODYLESS(RPO_VobHandle);
  BODYLESS(RPO_VobTag);
  BODYLESS(RPO_View);
  BODYLESS(RPO_ViewHandle);
  BODYLESS(RPO_ViewTag);
  BODYLESS(RPO_ViewRoot);
  BODYLESS(RPO_ViewPrivate);
  BODYLESS(RPO_VobObject);
  BODYLESS(RPO_FileSysObj);
  BODYLESS(RPO_VobSymlink);
  BODYLESS(RPO_Element);
  BODYLESS(RPO_Version);
  BODYLESS(RPO_Branch);
  BODYLESS(RPO_DerivedObject);
  BODYLESS(RPO_NamedObj);
  BODYLESS(RPO_TypeObj);
  BODYLESS(RPO_AttributeType);
  BODYLESS(RPO_BranchType);
  BODYLESS(RPO_ElementType);
  BODYLESS(RPO_HyperlinkType);
  BODYLESS(RPO_LabelType);
  BODYLESS(RPO_ReplicaType);
  BODYLESS(RPO_TriggerType);
  BODYLESS(RPO_Hyperlink);
  BODYLESS(RPO_HyperlinkArrow);
  BODYLESS(RPO_HyperlinkComposite);
  BODYLESS(GCL_String);
#undef BODYLESS
}

// ---- a handle over a body it is given ---------------------------------------

// The handle references the body it is given: a new body is the handle's
// alone, a second handle over it shares it and its count comes back.
template <class H, class Rep>
void expect_given_body_referenced(const char* name) {
  SCOPED_TRACE(name);
  Rep* rep = new Rep();
  H made(rep);
  EXPECT_EQ(rpo_test::BodyOf::of(&made), rep);
  EXPECT_EQ(rep->reference_count(), 1);
  {
    H shared(rep);
    EXPECT_EQ(rpo_test::BodyOf::of(&shared), rep);
    EXPECT_EQ(rep->reference_count(), 2);
    EXPECT_TRUE(shared == made);
  }
  EXPECT_EQ(rep->reference_count(), 1);
}

TEST_F(RpoClassPattern, EveryHandleOverAGivenBodyReferencesIt) {
#define GIVEN(H, Rep) expect_given_body_referenced<H, Rep>(#H)
  GIVEN(RPO_VobObject, RPO_VobObjectRep);
  GIVEN(RPO_NamedObj, RPO_NamedObjRep);
  GIVEN(RPO_FileSysObj, RPO_FileSysObjRep);
  GIVEN(RPO_Element, RPO_ElementRep);
  GIVEN(RPO_Version, RPO_VersionRep);
  GIVEN(RPO_Branch, RPO_BranchRep);
  GIVEN(RPO_DerivedObject, RPO_DerivedObjectRep);
  GIVEN(RPO_VobSymlink, RPO_VobSymlinkRep);
  GIVEN(RPO_Hyperlink, RPO_HyperlinkRep);
  GIVEN(RPO_ViewTag, RPO_ViewTagRep);
  GIVEN(RPO_ViewHandle, RPO_ViewHandleRep);
  GIVEN(RPO_View, RPO_ViewRep);
  GIVEN(RPO_Vob, RPO_VobRep);
  GIVEN(RPO_VobTag, RPO_VobTagRep);
  GIVEN(RPO_VobRegion, RPO_VobRegionRep);
  GIVEN(RPO_VobRegistryTag, RPO_VobRegistryTagRep);
  GIVEN(RPO_VobRegistryObject, RPO_VobRegistryObjectRep);
#undef GIVEN
}

// Against a body that holds a value, a bodyless handle is unequal, both
// ways round.
TEST_F(RpoClassPattern, AHandleWithoutABodyIsUnequalToAValue) {
  auto expect_unequal = [](const GCL_HandleBase& value, const char* name) {
    SCOPED_TRACE(name);
    GCL_HandleBase none;
    EXPECT_FALSE(none == value);
    EXPECT_FALSE(value == none);
  };
  vob_vob_h_t_struct* raw = reinterpret_cast<vob_vob_h_t_struct*>(&raw);  // never opened
  expect_unequal(RPO_VobHandle(raw), "RPO_VobHandle");
  expect_unequal(RPO_Host(GCL_String("server")), "RPO_Host");
  RPO_VobRegionUpdate region;
  region.set_name(GCL_String("east"));
  expect_unequal(region, "RPO_VobRegionUpdate");
  RPO_VobRgyTagUpdate tag;
  tag.set_name(GCL_String("/vobs/a"));
  expect_unequal(tag, "RPO_VobRgyTagUpdate");
  expect_unequal(GCL_String("text"), "GCL_String");
}

}  // namespace
