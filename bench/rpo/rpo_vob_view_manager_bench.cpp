// The uncached listings of tags, against a plain rgy_ loop that makes the
// same outside calls per tag (the tag entry's uuid, texts and comment, the
// lookup of its VOB or view object entry by uuid with the fields read from
// it, and the deletes) and keeps a std::shared_ptr body of std::string
// fields per tag in a std::vector:
// - RPO_VobManager::vob_tags and RPO_ViewManager::view_tags into lists of
//   chunk 32 (ceil(N/32) + 1 listings and N object lookups a listing);
// - the view manager's cursor stopped after its first tag, against the list
//   form (target: one chunk read, well under 1% of the list form at 10,000);
// - the cached RPO_VobRegion::tag_list once filled, against a plain copy of
//   as many handles into a std::vector.
// Every ratio should stay flat from 1,000 to 10,000 tags: the stand-in's
// cursor goes on from where it stopped.
#include <memory>
#include <string>
#include <vector>

#include "rgy.h"
#include "rpo_bench_ratios.h"
#include "rpo_view_manager.h"
#include "rpo_vob_manager.h"
#include "rpo_vob_region.h"
#include "sim_test.h"
#include "sim_test_registry.h"
#include "sim_test_views.h"

namespace {

constexpr const char* kRegion = "east";

void seed_vob_tags(long n) {
  sim_test::reset();
  sim_test::set_default_region(std::string(kRegion));
  sim_test::add_rgy_entry(RGY_KIND_REGION, sim_test::region_fields(kRegion));
  for (long i = 0; i < n; ++i) sim_test::add_vob_tag("/vobs/t" + std::to_string(i), kRegion);
}

void seed_view_tags(long n) {
  sim_test::reset();
  sim_test::set_default_region(std::string(kRegion));
  for (long i = 0; i < n; ++i) {
    sim_test::ViewSpec spec;
    spec.tag = "view" + std::to_string(i);
    spec.region = kRegion;
    sim_test::add_view(spec);
  }
}

// The region's body, read from its registry entry.
RPO_VobRegion vob_region() {
  rgy_cursor_h_t_struct* cursor = nullptr;
  rgy_entry_h_t_struct* entry = nullptr;
  int count = 0;
  rgy_findbystring_entry(RGY_KIND_REGION, 0, nullptr, RGY_KEY_NAME, kRegion, &cursor, 1, &entry,
                         &count);
  GCL_Status st;
  RPO_VobRegion region(st, entry);
  if (entry) rgy_delete_entry(&entry);
  if (cursor) rgy_close_cursor(&cursor);
  return region;
}

const char* const kRgyCalls[] = {"rgy_get_entry",
                                 "rgy_findbyuuid_entry",
                                 "rgy_getstring_from_entry_const",
                                 "rgy_getuuid_from_entry_fast",
                                 "rgy_delete_entry",
                                 "rgy_close_cursor"};

long rgy_calls() {
  long n = 0;
  for (const char* f : kRgyCalls) n += sim_test::calls(f);
  return n;
}

void report(benchmark::State& state, long listings, long calls) {
  const double runs = double(state.iterations());
  state.counters["listings"] = double(sim_test::calls("rgy_get_entry") - listings) / runs;
  state.counters["calls_per_tag"] = double(rgy_calls() - calls) / runs / double(state.range(0));
}

// What a plain client keeps of a tag.
struct Tag {
  tbs_uuid_s uuid;
  std::vector<std::string> texts;
  tbs_uuid_s family;
  std::string local_path;
};

std::string text(rgy_entry_h_t_struct* e, rgy_key_t key) {
  const char* t = nullptr;
  rgy_getstring_from_entry_const(e, key, &t);
  return t ? t : "";
}

// A tag listing of kind with plain calls: per tag its uuid (uuid_key), the
// texts, the comment and the object entry of object_kind found by uuid,
// with its family uuid (when object_family) and host path.
template <size_t K>
std::vector<std::shared_ptr<Tag>> plain_listing(long kind, long object_kind, rgy_key_t uuid_key,
                                                const rgy_key_t (&keys)[K], bool object_family) {
  std::vector<std::shared_ptr<Tag>> out;
  rgy_cursor_h_t_struct* cursor = nullptr;
  do {
    rgy_entry_h_t_struct* entries[32] = {};
    int count = 0;
    if (rgy_get_entry(kind, 0, kRegion, &cursor, 32, entries, &count) != 0) break;
    for (int i = 0; i < count; ++i) {
      auto tag = std::make_shared<Tag>();
      rgy_getuuid_from_entry_fast(entries[i], uuid_key, &tag->uuid);
      for (rgy_key_t key : keys) tag->texts.push_back(text(entries[i], key));
      tag->texts.push_back(text(entries[i], RGY_KEY_COMMENT));
      rgy_cursor_h_t_struct* found_cursor = nullptr;
      rgy_entry_h_t_struct* found[2] = {};
      int found_count = 0;
      rgy_findbyuuid_entry(object_kind, 0, nullptr, uuid_key, &tag->uuid, &found_cursor, 2, found,
                           &found_count);
      if (found_count == 1) {
        if (object_family) rgy_getuuid_from_entry_fast(found[0], RGY_KEY_FAMILY_UUID, &tag->family);
        tag->local_path = text(found[0], RGY_KEY_HOST_PATH);
      }
      for (int j = 0; j < found_count; ++j) rgy_delete_entry(&found[j]);
      if (found_cursor) rgy_close_cursor(&found_cursor);
      rgy_delete_entry(&entries[i]);
      out.push_back(tag);
    }
  } while (cursor);
  return out;
}

// A listing by the library into a list of chunk 32, fill(st, list).
template <class List, class Fill>
void library_listing(benchmark::State& state, Fill fill) {
  GCL_Status st;
  long listings = sim_test::calls("rgy_get_entry"), calls = rgy_calls();
  for (auto _ : state) {
    rpo_bench::Measured measured;
    List list(32);
    fill(st, list);
    if (list.Length() != unsigned(state.range(0))) state.SkipWithError("short listing");
    benchmark::DoNotOptimize(list.Length());
  }
  report(state, listings, calls);
  if (!st.is_ok()) state.SkipWithError("listing failed");
}

// The plain listing of tags of kind (see plain_listing).
template <size_t K>
void plain_tag_listing(benchmark::State& state, long kind, long object_kind, rgy_key_t uuid_key,
                       const rgy_key_t (&keys)[K], bool object_family) {
  long listings = sim_test::calls("rgy_get_entry"), calls = rgy_calls();
  for (auto _ : state) {
    rpo_bench::Measured measured;
    auto out = plain_listing(kind, object_kind, uuid_key, keys, object_family);
    if (out.size() != size_t(state.range(0))) state.SkipWithError("short listing");
    benchmark::DoNotOptimize(out.data());
  }
  report(state, listings, calls);
}

void VobTagsListing(benchmark::State& state) {
  seed_vob_tags(state.range(0));
  GCL_Status st;
  RPO_VobManager manager(st, GCL_String(kRegion));
  library_listing<RPO_VobTagList>(
      state, [&manager](GCL_Status& s, RPO_VobTagList& list) { manager.vob_tags(s, list); });
}

void VobTagsPlainLoop(benchmark::State& state) {
  seed_vob_tags(state.range(0));
  const rgy_key_t keys[] = {RGY_KEY_REGION,      RGY_KEY_NAME,         RGY_KEY_HOST,
                            RGY_KEY_GLOBAL_PATH, RGY_KEY_MOUNT_ACCESS, RGY_KEY_MOUNT_OPTIONS};
  plain_tag_listing(state, RGY_KIND_VOB_TAG, RGY_KIND_VOB_OBJECT, RGY_KEY_REPLICA_UUID, keys, true);
}

void ViewTagsListing(benchmark::State& state) {
  seed_view_tags(state.range(0));
  GCL_Status st;
  RPO_ViewManager manager(st, GCL_String(kRegion));
  library_listing<RPO_ViewTagList>(
      state, [&manager](GCL_Status& s, RPO_ViewTagList& list) { manager.view_tags(s, list); });
}

void ViewTagsPlainLoop(benchmark::State& state) {
  seed_view_tags(state.range(0));
  const rgy_key_t keys[] = {RGY_KEY_NAME, RGY_KEY_REGION, RGY_KEY_HOST, RGY_KEY_GLOBAL_PATH};
  plain_tag_listing(state, RGY_KIND_VIEW_TAG, RGY_KIND_VIEW_OBJECT, RGY_KEY_VIEW_UUID, keys, false);
}

void ViewTagsCursorFirstTag(benchmark::State& state) {
  seed_view_tags(state.range(0));
  GCL_Status st;
  RPO_ViewManager manager(st, GCL_String(kRegion));
  long listings = sim_test::calls("rgy_get_entry"), calls = rgy_calls();
  for (auto _ : state) {
    rpo_bench::Measured measured;
    std::unique_ptr<GCL_Cursor<RPO_ViewTag>> cursor(manager.view_tags());
    if (cursor->IsDone()) state.SkipWithError("no tag");
    benchmark::DoNotOptimize(cursor->CurrentItem());
  }
  report(state, listings, calls);
}

// The tags of a region of n tags, as its filled cache lists them.
RPO_VobRegistryTagList cached_tags(long n, RPO_VobRegion& region) {
  seed_vob_tags(n);
  region = vob_region();
  GCL_Status st;
  RPO_VobRegistryTagList list(32);
  region.tag_list(st, list);
  return list;
}

void VobRegionTagListCached(benchmark::State& state) {
  RPO_VobRegion region;
  RPO_VobRegistryTagList list = cached_tags(state.range(0), region);
  GCL_Status st;
  for (auto _ : state) {
    rpo_bench::Measured measured;
    region.tag_list(st, list);
    benchmark::DoNotOptimize(list.Length());
  }
  if (!st.is_ok() || list.Length() != unsigned(state.range(0))) state.SkipWithError("listing failed");
}

void VobRegionTagListPlainCopy(benchmark::State& state) {
  RPO_VobRegion region;
  RPO_VobRegistryTagList list = cached_tags(state.range(0), region);
  std::vector<RPO_VobRegistryTag> tags;
  for (unsigned i = 0; i < list.Length(); ++i) tags.push_back(list[i]);
  for (auto _ : state) {
    rpo_bench::Measured measured;
    std::vector<RPO_VobRegistryTag> out(tags.begin(), tags.end());
    benchmark::DoNotOptimize(out.data());
  }
}

[[maybe_unused]] const bool registered = [] {
  rpo_bench::add("VobTags/listing", VobTagsListing);
  rpo_bench::add("VobTags/base_loop", VobTagsPlainLoop);
  rpo_bench::add("ViewTags/listing", ViewTagsListing);
  rpo_bench::add("ViewTags/cursor_first_tag", ViewTagsCursorFirstTag);
  rpo_bench::add("ViewTags/base_loop", ViewTagsPlainLoop);
  rpo_bench::add("VobRegionTagList/cached", VobRegionTagListCached);
  rpo_bench::add("VobRegionTagList/base_copy", VobRegionTagListPlainCopy);
  return true;
}();

}  // namespace

int main(int argc, char** argv) { return rpo_bench::main(argc, argv); }
