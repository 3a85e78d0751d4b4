// Tests of the find of RPO_VobRgyTagFactory, RPO_VobRgyObjFactory and
// RPO_VobRegionFactory on a filled cache: a hit answers the cached entry,
// ok and with no message whatever the caller's status held, and asks the
// registry nothing. Guards the hit's shortcut past a status already clean.
#include <gtest/gtest.h>

#include <functional>

#include "cached_registry_support.h"
#include "libobj/rpo/rpo_test.h"
#include "rpo_status_codes.h"
#include "rpo_vob_region_factory.h"
#include "rpo_vob_rgy_obj_factory.h"
#include "rpo_vob_rgy_tag_factory.h"

namespace {

using cached_test::fresh_uuid;
using cached_test::seed_object;
using cached_test::seed_region;
using cached_test::seed_tag;

using rpo_test::S;

class RgyFind : public RpoTest {};

long registry_reads() {
  return sim_test::calls("rgy_get_entry") + sim_test::calls("rgy_findbystring_entry");
}

TEST_F(RgyFind, AHitAnswersOkAndEmptyWhateverTheStatusHeld) {
  seed_region("east");
  seed_tag("/vobs/a", "east");
  const tbs_uuid_s replica = fresh_uuid(), family = fresh_uuid();
  seed_object(replica, family);
  RPO_VobRgyTagFactory tags(S("east"));
  RPO_VobRgyObjFactory objects;
  RPO_VobRegionFactory regions;
  // Each finds its seeded entry and answers whether it got that one.
  const struct {
    const char* factory;
    std::function<bool(GCL_Status&)> find;
  } factories[] = {
      {"tags",
       [&](GCL_Status& st) {
         RPO_VobRegistryTag tag;
         tags.find(st, S("/vobs/a"), tag, false);
         return tag.name() == S("/vobs/a");
       }},
      {"objects",
       [&](GCL_Status& st) {
         RPO_VobRegistryObject object;
         objects.find(st, RPO_Uuid(replica), object, false);
         return object.family_uuid() == RPO_Uuid(family);
       }},
      {"regions",
       [&](GCL_Status& st) {
         RPO_VobRegion region;
         regions.find(st, S("east"), region, false);
         return region.name() == S("east");
       }},
  };
  const struct {
    const char* what;
    int value;
    bool message;
  } held[] = {{"ok and empty", 0, false},
              {"ok with a message", 0, true},
              {"a failure with its message", RPO_E_BAD_OBJECT, true}};
  for (const auto& f : factories) {
    GCL_Status fill;
    ASSERT_TRUE(f.find(fill)) << f.factory;  // the first find fills the cache
    ASSERT_TRUE(fill.is_ok()) << f.factory;
    const long reads = registry_reads();
    for (const auto& h : held) {
      GCL_Status st;
      if (h.message) st.add_message(S("earlier\n"));
      if (h.value) st.set(h.value);
      EXPECT_TRUE(f.find(st)) << f.factory << ", " << h.what;
      EXPECT_TRUE(st.is_ok()) << f.factory << ", " << h.what;
      EXPECT_STREQ(st.error_message().c_str(), "") << f.factory << ", " << h.what;
    }
    EXPECT_EQ(registry_reads(), reads) << f.factory << ": a hit asks the registry nothing";
  }
}

}  // namespace
