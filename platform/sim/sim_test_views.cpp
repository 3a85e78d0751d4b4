// sim_test, views: the fixture's view of the views and of VOB tags with
// their object entries.
#include "sim_test_views.h"

#include "rgy.h"
#include "world_registry.h"
#include "world_view.h"

namespace sim_test {

namespace {
// tbs_uuid_eq gives an int, nonzero for equal, hence the comparison with 0.
bool is_zero(const tbs_uuid_s& u) { return tbs_uuid_eq(&u, &TBS_UUID_NULL) != 0; }
}  // namespace

RgyFields view_tag_fields(const std::string& tag, const std::string& region,
                          const tbs_uuid_s& uuid, const std::string& host,
                          const std::string& gpath, const std::optional<std::string>& comment) {
  RgyFields f{{RGY_KEY_VIEW_UUID, rgy_uuid(uuid)},
              {RGY_KEY_NAME, rgy_text(tag)},
              {RGY_KEY_REGION, rgy_text(region)},
              {RGY_KEY_HOST, rgy_text(host)},
              {RGY_KEY_GLOBAL_PATH, rgy_text(gpath)}};
  // The comment key exists only when a comment was given. An empty comment still adds the key, so
  // "no comment" and "empty comment" stay distinct.
  if (comment) f[RGY_KEY_COMMENT] = rgy_text(*comment);
  return f;
}

RgyFields view_object_fields(const tbs_uuid_s& uuid, const std::string& hpath) {
  return {{RGY_KEY_VIEW_UUID, rgy_uuid(uuid)}, {RGY_KEY_HOST_PATH, rgy_text(hpath)}};
}

ViewIds add_view(const ViewSpec& spec) {
  // An all-zero uuid in the spec asks for a fresh one. It is settled first because the tag entry,
  // the object entry and the simulated view must all carry the same uuid.
  ViewIds ids{is_zero(spec.uuid) ? sim::fresh_uuid() : spec.uuid, 0, 0};
  // The two registry entries are independent switches. An entry that is left out keeps the id 0 in
  // the result.
  if (spec.tag_entry)
    ids.tag_entry = add_rgy_entry(
        RGY_KIND_VIEW_TAG,
        view_tag_fields(spec.tag, spec.region, ids.uuid, spec.host, spec.gpath, spec.comment));
  if (spec.object_entry)
    ids.object_entry = add_rgy_entry(RGY_KIND_VIEW_OBJECT, view_object_fields(ids.uuid, spec.hpath));
  // The view joins the world even with both entries switched off, which lets a test build a view
  // that the registry does not list.
  sim::SimView v;
  v.uuid = ids.uuid;
  v.tag = spec.tag;
  v.host = spec.host;
  v.snapshot = spec.snapshot;
  v.snapshot_root = spec.snapshot_root;
  sim::views().views.push_back(v);
  return ids;
}

void set_ws_answer(const std::string& tag, int answer) {
  // A tag without a view is passed over silently.
  if (sim::SimView* v = sim::views().by_tag(tag)) v->ws_answer = answer;
}

bool is_view_registered(const std::string& tag) {
  sim::SimView* v = sim::views().by_tag(tag);
  return v && v->registered;
}

void set_set_view(const std::optional<std::string>& tag) { sim::views().set_view = tag; }
std::optional<std::string> set_view() { return sim::views().set_view; }

VobTagIds add_vob_tag(const std::string& name, const std::string& region, bool object) {
  // Just the uuids and registry entries are made here; no VOB is put in the store, unlike add_vob.
  // The replica uuid is what ties the tag entry to the object entry.
  VobTagIds ids{sim::fresh_uuid(), sim::fresh_uuid(), 0, 0};
  ids.tag_entry = add_rgy_entry(RGY_KIND_VOB_TAG, vob_tag_fields(name, region, ids.replica));
  if (object)
    ids.object_entry =
        add_rgy_entry(RGY_KIND_VOB_OBJECT, vob_object_fields(ids.replica, ids.family));
  return ids;
}

}  // namespace sim_test
