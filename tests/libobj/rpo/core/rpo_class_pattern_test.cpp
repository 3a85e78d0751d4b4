// The object library's class pattern, worked once on a sample class (handle,
// body, shared null body, constructor with a status, observers with attach
// and detach, cache hashing). Later classes copy it; a fault here would
// repeat in every one of them.
#include <gtest/gtest.h>

#include "gcl_handle.h"
#include "kt_tmap.h"
#include "libobj/rpo/rpo_test.h"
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

struct Recorder : SampleObserver {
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
  Recorder a;
  Recorder b;
  Recorder copy_of_a(a);
  EXPECT_TRUE(copy_of_a == a);
  EXPECT_FALSE(b == a);
  EXPECT_FALSE(a.id().is_null());
  b = a;
  EXPECT_TRUE(b == a);
  EXPECT_NE(&b.id(), &a.id()) << "each observer owns its uuid";
}

TEST_F(RpoClassPattern, AttachTwiceAndDetachAbsentAreRefused) {
  Recorder first, second;
  GCL_Status st;
  SampleRep::detach(st, &first);
  EXPECT_EQ(st.value(), 1002) << "no list yet";
  SampleRep::attach(st, &first);
  EXPECT_TRUE(st.is_ok());
  SampleRep::attach(st, &second);
  SampleRep::attach(st, &first);
  EXPECT_EQ(st.value(), 1067);
  EXPECT_EQ(SampleRep::m_observers->Length(), 2u) << "the list is as it was";
  SampleRep rep;
  rep.set(7);
  EXPECT_EQ(first.seen, std::vector<int>{7});
  EXPECT_EQ(second.seen, std::vector<int>{7});
  SampleRep::detach(st, &first);
  EXPECT_TRUE(st.is_ok());
  SampleRep::detach(st, &first);
  EXPECT_EQ(st.value(), 1002);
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

}  // namespace
