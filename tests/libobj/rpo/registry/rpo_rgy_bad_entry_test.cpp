// RPO_VobRgyTagFactory, RPO_VobRgyObjFactory and RPO_VobRegionFactory (over
// RPO_RgyFactory) with one entry they cannot read among good ones: the good
// ones are answered from the cache without a registry call, the bad one
// with its failure and never as a success made of a half-read record, and
// once mended it is found by the next find that may ask the registry, or
// by the next listing, which asks for the bad one alone. A bad entry that
// has no key to ask for it by, or whose key another entry holds too, costs
// the listings no fill either.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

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

constexpr int kGood = 40;  // with the bad one, two listing chunks

// Calls of the registry client since the reset.
long registry_calls() {
  long n = 0;
  for (const auto& [function, count] : sim_test::all_calls())
    if (function.rfind("rgy_", 0) == 0) n += count;
  return n;
}

// One fresh factory over the entries seeded: entry 0 is the bad one.
struct SeededFactory {
  // The entry seeded at index, looked up; answered as the handle shows it:
  // its key text, then "whole" or "half" (a tag without its object uuid,
  // an object without its family uuid, a region without its name).
  std::function<std::string(GCL_Status&, int index, bool ask_registry)> find;
  // The key texts a listing hands out, sorted.
  std::function<std::vector<std::string>(GCL_Status&)> list;
  std::function<void()> flush;
  std::vector<std::string> keys;  // by index
};

std::string shown(const std::string& key, bool whole) {
  return key + (whole ? " whole" : " half");
}

template <class List, class Key>
std::vector<std::string> keys_of(const List& list, Key key) {
  std::vector<std::string> out;
  for (unsigned i = 0; i < list.Length(); ++i) out.push_back(key(list[i]));
  std::sort(out.begin(), out.end());
  return out;
}

SeededFactory tags(std::vector<uint64_t>& ids) {
  auto factory = std::make_shared<RPO_VobRgyTagFactory>(S("east"));
  SeededFactory s;
  for (int i = 0; i <= kGood; ++i) {
    s.keys.push_back("/vobs/t" + std::to_string(i));
    ids.push_back(seed_tag(s.keys.back(), "east"));
  }
  auto keys = s.keys;
  s.find = [factory, keys](GCL_Status& st, int i, bool ask) {
    RPO_VobRegistryTag out;
    factory->find(st, S(keys[i]), out, ask);
    return shown(out.name().c_str(), !out.uuid().is_null());
  };
  s.list = [factory](GCL_Status& st) {
    RPO_VobRegistryTagList out(32);
    factory->list(st, out);
    return keys_of(out, [](const RPO_VobRegistryTag& t) { return std::string(t.name().c_str()); });
  };
  s.flush = [factory] { factory->flush_cache(); };
  return s;
}

SeededFactory objects(std::vector<uint64_t>& ids) {
  auto factory = std::make_shared<RPO_VobRgyObjFactory>();
  auto uuids = std::make_shared<std::vector<RPO_Uuid>>();
  SeededFactory s;
  for (int i = 0; i <= kGood; ++i) {
    tbs_uuid_s replica = fresh_uuid();
    uuids->push_back(RPO_Uuid(replica));
    s.keys.push_back(uuids->back().str().c_str());
    ids.push_back(seed_object(replica));
  }
  s.find = [factory, uuids](GCL_Status& st, int i, bool ask) {
    RPO_VobRegistryObject out;
    factory->find(st, (*uuids)[i], out, ask);
    return shown(out.uuid().str().c_str(), !out.family_uuid().is_null());
  };
  s.list = [factory](GCL_Status& st) {
    RPO_VobRegistryObjectList out(32);
    factory->list(st, out);
    return keys_of(out, [](const RPO_VobRegistryObject& o) {
      return std::string(o.uuid().str().c_str());
    });
  };
  s.flush = [factory] { factory->flush_cache(); };
  return s;
}

SeededFactory regions(std::vector<uint64_t>& ids) {
  auto factory = std::make_shared<RPO_VobRegionFactory>();
  SeededFactory s;
  for (int i = 0; i <= kGood; ++i) {
    s.keys.push_back("region" + std::to_string(i));
    ids.push_back(seed_region(s.keys.back(), "comment"));
  }
  auto keys = s.keys;
  s.find = [factory, keys](GCL_Status& st, int i, bool ask) {
    RPO_VobRegion out;
    factory->find(st, S(keys[i]), out, ask);
    return shown(out.name().c_str(), out.name().length() > 0);
  };
  s.list = [factory](GCL_Status& st) {
    RPO_VobRegionList out(32);
    factory->list(st, out);
    return keys_of(out, [](const RPO_VobRegion& r) { return std::string(r.name().c_str()); });
  };
  s.flush = [factory] { factory->flush_cache(RPO_VobRegionFactory::SHALLOW); };
  return s;
}

struct BadEntryRow {
  const char* what;
  SeededFactory (*make)(std::vector<uint64_t>& ids);
  std::function<void(uint64_t bad)> breaks;  // before each read that must fail
  std::function<void(uint64_t bad)> mends;
  // What a find of the bad one hands out while it cannot be read: the entry
  // as far as it was read ("" for the key: the reading cleared it).
  std::string half;
};

void remove_field(uint64_t id, int key) { sim_test::remove_rgy_field(id, key); }
void set_text(uint64_t id, int key, const std::string& text) {
  sim_test::set_rgy_field(id, key, sim_test::rgy_text(text));
}

// An object's replica uuid held as its text form, or as a uuid again.
void uuid_as_text(uint64_t id, bool as_text) {
  for (const auto& e : sim_test::rgy_entries(RGY_KIND_VOB_OBJECT)) {
    if (e.id != id) continue;
    sim_test::RgyField field = e.fields.at(RGY_KEY_REPLICA_UUID);
    field.is_uuid = !as_text;
    sim_test::set_rgy_field(id, RGY_KEY_REPLICA_UUID, field);
  }
}

class RgyBadEntry : public RpoTest {};

TEST_F(RgyBadEntry, GoodOnesFromTheCacheTheBadOneWithItsFailureUntilMended) {
  const BadEntryRow rows[] = {
      {"tag without its mount access", tags,
       [](uint64_t id) { remove_field(id, RGY_KEY_MOUNT_ACCESS); },
       [](uint64_t id) { set_text(id, RGY_KEY_MOUNT_ACCESS, "private"); }, "/vobs/t0 half"},
      // The tag keeps its fields with the options as far as they were read.
      {"tag with mount options that do not parse", tags,
       [](uint64_t id) { set_text(id, RGY_KEY_MOUNT_OPTIONS, "bogus"); },
       [](uint64_t id) { set_text(id, RGY_KEY_MOUNT_OPTIONS, ""); }, "/vobs/t0 half"},
      {"tag without its host", tags, [](uint64_t id) { remove_field(id, RGY_KEY_HOST); },
       [](uint64_t id) { set_text(id, RGY_KEY_HOST, "server"); }, " half"},
      {"object without its host path", objects,
       [](uint64_t id) { remove_field(id, RGY_KEY_HOST_PATH); },
       [](uint64_t id) { set_text(id, RGY_KEY_HOST_PATH, "/hpath"); },
       RPO_Uuid().str().c_str() + std::string(" half")},
      {"object without its family uuid", objects,
       [](uint64_t id) { remove_field(id, RGY_KEY_FAMILY_UUID); },
       [](uint64_t id) {
         sim_test::set_rgy_field(id, RGY_KEY_FAMILY_UUID, sim_test::rgy_uuid(fresh_uuid()));
       },
       RPO_Uuid().str().c_str() + std::string(" half")},
      // Kept under that text, which the registry's search by string
      // matches, so that a find that does not ask answers its failure. Its
      // family uuid was read, its own not.
      {"object whose replica uuid is held as a text", objects,
       [](uint64_t id) { uuid_as_text(id, true); }, [](uint64_t id) { uuid_as_text(id, false); },
       RPO_Uuid().str().c_str() + std::string(" whole")},
      // Entry 0 is read first: its third field read (attributes, name,
      // comment) fails.
      {"region whose comment cannot be read", regions,
       [](uint64_t) { sim_test::fail("rgy_getstring_from_entry_const", 3, sim_test::kTestFaultA); },
       [](uint64_t) { sim_test::clear_faults(); }, " half"},
  };
  for (const BadEntryRow& row : rows) {
    SCOPED_TRACE(row.what);
    sim_test::reset();
    std::vector<uint64_t> ids;
    SeededFactory subject = row.make(ids);
    const uint64_t bad = ids[0];
    const std::string whole_bad = subject.keys[0] + " whole";
    std::vector<std::string> good(subject.keys.begin() + 1, subject.keys.end());
    std::sort(good.begin(), good.end());
    row.breaks(bad);

    GCL_Status st;
    EXPECT_EQ(subject.find(st, kGood, false), subject.keys[kGood] + " whole");
    EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();

    long asked = registry_calls();
    for (int i = 1; i <= kGood; ++i) {
      for (bool ask : {false, true}) {
        GCL_Status good_st;
        EXPECT_EQ(subject.find(good_st, i, ask), subject.keys[i] + " whole");
        EXPECT_TRUE(good_st.is_ok()) << i << ": " << good_st.error_message().c_str();
      }
    }
    EXPECT_EQ(registry_calls(), asked) << "the good ones from the cache";

    GCL_Status bad_st;
    EXPECT_EQ(subject.find(bad_st, 0, false), row.half);
    EXPECT_EQ(bad_st.value(), RPO_E_BAD_OBJECT);
    EXPECT_EQ(registry_calls(), asked) << "the bad one answered without asking";

    row.breaks(bad);
    EXPECT_EQ(subject.find(bad_st, 0, true), row.half);
    EXPECT_EQ(bad_st.value(), RPO_E_BAD_OBJECT);
    EXPECT_EQ(sim_test::calls("rgy_findbystring_entry"), 1) << "asked again, still bad";

    row.breaks(bad);
    GCL_Status list_st;
    EXPECT_EQ(subject.list(list_st), good) << "a listing holds only what was read whole";
    EXPECT_EQ(list_st.value(), RPO_E_BAD_OBJECT);
    // Listed again: the good ones from the cache, only the bad one asked for.
    for (int again = 0; again < 2; ++again) {
      row.breaks(bad);
      const long listings = sim_test::calls("rgy_get_entry");
      const long lookups = sim_test::calls("rgy_findbystring_entry");
      EXPECT_EQ(subject.list(list_st), good);
      EXPECT_EQ(list_st.value(), RPO_E_BAD_OBJECT);
      EXPECT_EQ(sim_test::calls("rgy_get_entry"), listings) << "the kind not listed again";
      EXPECT_EQ(sim_test::calls("rgy_findbystring_entry"), lookups + 1) << "the bad one asked";
    }

    row.mends(bad);
    asked = registry_calls();
    EXPECT_EQ(subject.find(bad_st, 0, false), row.half);
    EXPECT_EQ(bad_st.value(), RPO_E_BAD_OBJECT) << "not asked: still its failure";
    EXPECT_EQ(registry_calls(), asked);
    EXPECT_EQ(subject.find(bad_st, 0, true), whole_bad) << "asked: the mended entry";
    EXPECT_TRUE(bad_st.is_ok()) << bad_st.error_message().c_str();
    asked = registry_calls();
    EXPECT_EQ(subject.find(bad_st, 0, false), whole_bad);
    EXPECT_TRUE(bad_st.is_ok());
    std::vector<std::string> all = subject.keys;
    std::sort(all.begin(), all.end());
    EXPECT_EQ(subject.list(list_st), all);
    EXPECT_TRUE(list_st.is_ok()) << list_st.error_message().c_str();
    EXPECT_EQ(registry_calls(), asked) << "then kept like the others";

    // Read afresh, bad again, and mended: a listing alone finds it whole.
    subject.flush();
    row.breaks(bad);
    EXPECT_EQ(subject.list(list_st), good);
    EXPECT_EQ(list_st.value(), RPO_E_BAD_OBJECT);
    row.mends(bad);
    const long listings = sim_test::calls("rgy_get_entry");
    EXPECT_EQ(subject.list(list_st), all);
    EXPECT_TRUE(list_st.is_ok()) << list_st.error_message().c_str();
    EXPECT_EQ(sim_test::calls("rgy_get_entry"), listings);
    asked = registry_calls();
    EXPECT_EQ(subject.find(bad_st, 0, false), whole_bad);
    EXPECT_TRUE(bad_st.is_ok());
    EXPECT_EQ(subject.list(list_st), all);
    EXPECT_EQ(registry_calls(), asked);

    // Bad again, then removed from the registry: the listing lets it go.
    subject.flush();
    row.breaks(bad);
    EXPECT_EQ(subject.list(list_st), good);
    EXPECT_EQ(list_st.value(), RPO_E_BAD_OBJECT);
    row.mends(bad);
    ASSERT_TRUE(sim_test::remove_rgy_entry(bad));
    const long relisted = sim_test::calls("rgy_get_entry");
    EXPECT_EQ(subject.list(list_st), good);
    EXPECT_TRUE(list_st.is_ok()) << list_st.error_message().c_str();
    EXPECT_EQ(sim_test::calls("rgy_get_entry"), relisted) << "not listed again";
  }
}

// Bad entries a listing cannot ask for alone by a key of their own: one
// with no key text (answered with the failure the fill met, until the
// cache is filled again) and one whose key another entry holds too (asked
// for with it, each read as a fill reads it). Listed again, none of them
// makes the whole kind be read again.
TEST_F(RgyBadEntry, ListingsBesideABadEntryWithoutAKeyOfItsOwnReadNoGoodOne) {
  struct ListRow {
    const char* what;
    SeededFactory (*make)(std::vector<uint64_t>& ids);
    // Breaks entry 0 (and perhaps entry 1) given the ids and key texts.
    std::function<void(const std::vector<uint64_t>& ids, const std::vector<std::string>& keys)>
        breaks;
    bool second_bad;  // entry 1 is not listed either
  };
  const auto no_key = [](int key) {
    return [key](const std::vector<uint64_t>& ids, const std::vector<std::string>&) {
      remove_field(ids[0], key);
    };
  };
  const ListRow rows[] = {
      {"tag without its name", tags, no_key(RGY_KEY_NAME), false},
      {"region without its name", regions, no_key(RGY_KEY_NAME), false},
      {"object without its replica uuid", objects, no_key(RGY_KEY_REPLICA_UUID), false},
      {"object whose replica uuid is a text", objects,
       [](const std::vector<uint64_t>& ids, const std::vector<std::string>& keys) {
         set_text(ids[0], RGY_KEY_REPLICA_UUID, keys[0]);
       },
       false},
      {"tag without its name beside one without its mount access", tags,
       [](const std::vector<uint64_t>& ids, const std::vector<std::string>&) {
         remove_field(ids[0], RGY_KEY_NAME);
         remove_field(ids[1], RGY_KEY_MOUNT_ACCESS);
       },
       true},
      {"tag named as another, without its mount access", tags,
       [](const std::vector<uint64_t>& ids, const std::vector<std::string>& keys) {
         set_text(ids[0], RGY_KEY_NAME, keys[1]);
         remove_field(ids[0], RGY_KEY_MOUNT_ACCESS);
       },
       false},
      {"object with another's replica uuid, without its host path", objects,
       [](const std::vector<uint64_t>& ids, const std::vector<std::string>&) {
         const auto entries = sim_test::rgy_entries(RGY_KIND_VOB_OBJECT);
         sim_test::set_rgy_field(ids[0], RGY_KEY_REPLICA_UUID,
                                 entries[1].fields.at(RGY_KEY_REPLICA_UUID));
         remove_field(ids[0], RGY_KEY_HOST_PATH);
       },
       false},
  };
  for (const ListRow& row : rows) {
    SCOPED_TRACE(row.what);
    sim_test::reset();
    std::vector<uint64_t> ids;
    SeededFactory subject = row.make(ids);
    row.breaks(ids, subject.keys);
    std::vector<std::string> listed(subject.keys.begin() + 1, subject.keys.end());
    std::sort(listed.begin(), listed.end());
    if (row.second_bad) listed.erase(std::find(listed.begin(), listed.end(), subject.keys[1]));

    GCL_Status st;
    EXPECT_EQ(subject.list(st), listed) << "never a half-read record";
    EXPECT_EQ(st.value(), RPO_E_BAD_OBJECT);
    for (int again = 0; again < 2; ++again) {
      const long listings = sim_test::calls("rgy_get_entry");
      EXPECT_EQ(subject.list(st), listed);
      EXPECT_EQ(st.value(), RPO_E_BAD_OBJECT) << "the bad one with its failure";
      EXPECT_EQ(sim_test::calls("rgy_get_entry"), listings) << "the kind not listed again";
    }
    // The good ones are still answered from the cache.
    const long asked = registry_calls();
    GCL_Status good;
    EXPECT_EQ(subject.find(good, kGood, false), subject.keys[kGood] + " whole");
    EXPECT_TRUE(good.is_ok()) << good.error_message().c_str();
    EXPECT_EQ(registry_calls(), asked);

    // Gone, and the cache filled again: the listing is whole.
    ASSERT_TRUE(sim_test::remove_rgy_entry(ids[0]));
    ASSERT_TRUE(sim_test::remove_rgy_entry(ids[1]));
    listed.erase(std::remove(listed.begin(), listed.end(), subject.keys[1]), listed.end());
    subject.flush();
    EXPECT_EQ(subject.list(st), listed);
    EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();
  }
}

}  // namespace
