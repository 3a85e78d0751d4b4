// Helpers of the tests of the cached registry side: seeding the simulated
// registry, observers that write down what they are told, and the copies of
// a factory.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "registry_test_support.h"
#include "rpo_vob_region_observer.h"
#include "rpo_vob_registry.h"
#include "rpo_vob_rgy_obj_observer.h"
#include "rpo_vob_rgy_tag_observer.h"
#include "sim_test_admin.h"
#include "sim_test_registry.h"

namespace cached_test {

using rgy_test_support::fresh_uuid;

// The registry's password where a test sets one.
inline const char* const kPassword = "open sesame";

inline uint64_t seed_region(const std::string& name, const std::string& comment = "") {
  return sim_test::add_rgy_entry(RGY_KIND_REGION, sim_test::region_fields(name, comment));
}

inline uint64_t seed_tag(const std::string& name, const std::string& region,
                         const std::string& access = "private",
                         const tbs_uuid_s& replica = fresh_uuid()) {
  return sim_test::add_rgy_entry(
      RGY_KIND_VOB_TAG,
      sim_test::vob_tag_fields(name, region, replica, "server", "/gpath", access, ""));
}

inline uint64_t seed_object(const tbs_uuid_s& replica, const tbs_uuid_s& family = fresh_uuid()) {
  return sim_test::add_rgy_entry(RGY_KIND_VOB_OBJECT,
                                 sim_test::vob_object_fields(replica, family, "server", "/hpath"));
}

inline std::string field_of(const sim_test::RgyEntry& e, int key) {
  auto f = e.fields.find(key);
  if (f == e.fields.end()) return "<absent>";
  return f->second.is_uuid ? std::string(RPO_Uuid(f->second.uuid).str().c_str()) : f->second.text;
}

// The world's entry of a kind whose key field holds text, or null.
inline const sim_test::RgyEntry* world_entry(const std::vector<sim_test::RgyEntry>& entries,
                                             int key, const std::string& text) {
  for (const auto& e : entries)
    if (field_of(e, key) == text) return &e;
  return nullptr;
}

// What an observer was told, one line each: "created /vobs/a", "flushed".
template <class Base, class Arg>
class Recorder : public Base {
 public:
  explicit Recorder(std::vector<std::string>* log, std::string who = "")
      : m_log(log), m_who(std::move(who)) {}
  void created(const Arg& a) override { note("created", a); }
  void modified(const Arg& a) override { note("modified", a); }
  void removed(const Arg& a) override { note("removed", a); }
  void flushed() override { m_log->push_back(m_who + "flushed"); }

 private:
  void note(const char* what, const Arg& a) { m_log->push_back(m_who + what + " " + label(a)); }
  static std::string label(const RPO_VobRegistryTag& t) { return t.name().c_str(); }
  static std::string label(const RPO_VobRegion& r) { return r.name().c_str(); }
  static std::string label(const RPO_VobRegistryObject& o) { return o.uuid().str().c_str(); }
  std::vector<std::string>* m_log;
  std::string m_who;
};

typedef Recorder<RPO_VobRgyTagObserver, RPO_VobRegistryTag> TagRecorder;
typedef Recorder<RPO_VobRegionObserver, RPO_VobRegion> RegionRecorder;
typedef Recorder<RPO_VobRgyObjObserver, RPO_VobRegistryObject> ObjectRecorder;

// A registry body of its own for a test: the process keeps one body per
// server host name, with every cache under it.
inline RPO_VobRegistry own_registry(GCL_Status& st, const std::string& server) {
  return RPO_VobRegistry(st, RPO_Host(GCL_String(server.c_str())));
}

// Copies of a factory whose cache holds one item, cached, found under key
// (the test holds the one handle): a copy holds the item and reads the
// registry again on first use; an assigned factory takes the other's flag
// and answers from the copied cache; assigning a factory to itself changes
// nothing.
template <class Factory, class Key, class Item>
void expect_copies_of_a_read_factory(const Factory& factory, const Key& key, const Item& cached) {
  const long reads = sim_test::calls("rgy_get_entry");
  Factory copy(factory);
  EXPECT_TRUE(copy.rebuild_cache());
  EXPECT_EQ(copy.cache().Extent(), 1u);
  Factory assigned;
  assigned = factory;
  Factory& same = assigned;
  assigned = same;
  EXPECT_FALSE(assigned.rebuild_cache());
  EXPECT_EQ(assigned.cache().Extent(), 1u);
  EXPECT_EQ(cached.body()->reference_count(), 4) << "the test's handle and one in each cache";

  GCL_Status st;
  Item found;
  assigned.find(st, key, found, false);
  EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();
  EXPECT_TRUE(found.body() == cached.body());
  EXPECT_EQ(sim_test::calls("rgy_get_entry"), reads);
  copy.find(st, key, found, false);
  EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();
  EXPECT_EQ(sim_test::calls("rgy_get_entry"), reads + 2) << "one listing";
}

}  // namespace cached_test
