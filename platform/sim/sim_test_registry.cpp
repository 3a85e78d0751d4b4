// sim_test, registry side: the fixture's view of the registry world.
#include "sim_test_registry.h"

#include "rgy.h"
#include "world_registry.h"

namespace sim_test {

namespace {
// Gives a test its hold on the registry world: entries, mounts, hosts, the default region and the
// switches for how calls behave. The fixture's fields are turned into world fields by to_world and
// back by from_world. add_rgy_entry returns an id, and later changes find the entry by it. Changes
// to entries are announced to the registry through changed().
sim::RgyFields to_world(const RgyFields& fields) {
  sim::RgyFields out;
  for (const auto& [key, f] : fields) {
    sim::RgyValue v;
    v.is_uuid = f.is_uuid;
    v.uuid = f.uuid;
    // For a uuid field the text is derived from the uuid and f.text is ignored, so the two cannot
    // disagree and searches by text can meet the field.
    v.text = f.is_uuid ? sim::uuid_text(f.uuid) : f.text;
    out[key] = v;
  }
  return out;
}
RgyFields from_world(const sim::RgyFields& fields) {
  RgyFields out;
  for (const auto& [key, v] : fields) out[key] = RgyField{v.text, v.is_uuid, v.uuid};
  return out;
}
// For a change of the entry's fields.
sim::RgyWorldEntry* find(uint64_t id) {
  // Announced before the lookup, so it also happens when no entry has the id.
  sim::registry().changed();
  return sim::registry().find(id);
}
}  // namespace

RgyField rgy_text(const std::string& text) { return RgyField{text, false, {}}; }
// The text can stay blank, as to_world fills it in from the uuid.
RgyField rgy_uuid(const tbs_uuid_s& uuid) { return RgyField{"", true, uuid}; }

RgyFields region_fields(const std::string& name, const std::string& comment) {
  return {{RGY_KEY_NAME, rgy_text(name)}, {RGY_KEY_COMMENT, rgy_text(comment)}};
}

// Builds the fields only; nothing enters the registry until they are passed to add_rgy_entry with
// a kind. The comment field is present but empty.
RgyFields vob_tag_fields(const std::string& name, const std::string& region,
                         const tbs_uuid_s& replica, const std::string& host,
                         const std::string& gpath, const std::string& access,
                         const std::string& options) {
  return {{RGY_KEY_NAME, rgy_text(name)},           {RGY_KEY_HOST, rgy_text(host)},
          {RGY_KEY_GLOBAL_PATH, rgy_text(gpath)},   {RGY_KEY_COMMENT, rgy_text("")},
          {RGY_KEY_REGION, rgy_text(region)},       {RGY_KEY_REPLICA_UUID, rgy_uuid(replica)},
          {RGY_KEY_MOUNT_ACCESS, rgy_text(access)}, {RGY_KEY_MOUNT_OPTIONS, rgy_text(options)}};
}

RgyFields vob_object_fields(const tbs_uuid_s& replica, const tbs_uuid_s& family,
                            const std::string& host, const std::string& hpath) {
  return {{RGY_KEY_HOST, rgy_text(host)},
          {RGY_KEY_HOST_PATH, rgy_text(hpath)},
          {RGY_KEY_REPLICA_UUID, rgy_uuid(replica)},
          {RGY_KEY_FAMILY_UUID, rgy_uuid(family)}};
}

uint64_t add_rgy_entry(long kind, const RgyFields& fields) {
  return sim::registry().add(kind, to_world(fields));
}

bool remove_rgy_entry(uint64_t id) {
  auto& v = sim::registry().entries;
  for (auto it = v.begin(); it != v.end(); ++it)
    if (it->id == id) {
      // erase makes the iterator invalid, so the function returns from inside the loop and does
      // not step on.
      v.erase(it);
      sim::registry().changed();
      return true;
    }
  return false;
}

bool set_rgy_field(uint64_t id, int32_t key, const RgyField& value) {
  auto* e = find(id);
  if (!e) return false;
  // Passes a map of one field through to_world, so that a uuid gets its text here just as in a new
  // entry.
  e->fields[key] = to_world({{key, value}})[key];
  return true;
}

bool remove_rgy_field(uint64_t id, int32_t key) {
  auto* e = find(id);
  // False covers both an unknown entry and an entry without that key.
  return e && e->fields.erase(key) > 0;
}

// The entries are copies in registry order, so a list taken earlier does not show later changes.
std::vector<RgyEntry> rgy_entries(long kind) {
  std::vector<RgyEntry> out;
  for (const auto& e : sim::registry().entries)
    if (e.kind == kind) out.push_back(RgyEntry{e.id, e.kind, from_world(e.fields)});
  return out;
}

void set_default_region(const std::optional<std::string>& region) {
  sim::registry().default_region = region;
}

void set_mounted(const std::string& tag, bool mounted) {
  auto& m = sim::registry().mounts;
  // Mounting a tag twice needs only one unmount, and unmounting an unknown tag does nothing.
  if (mounted)
    m.insert(tag);
  else
    m.erase(tag);
}

bool is_mounted(const std::string& tag) { return sim::registry().mounts.count(tag) > 0; }

void set_host(const std::string& name, const HostInfo& fields) {
  sim::HostTexts t;
  // Slot 0 is kept for the name, so fields[0] is skipped. The loop stops at the shorter of the
  // two, and slots without a given field keep their default.
  for (size_t i = 1; i < fields.size() && i < t.size(); ++i) t[i] = fields[i];
  t[0] = name;
  // Replaces the whole record of a host already known by that name.
  sim::registry().hosts[name] = t;
}

void remove_host(const std::string& name) { sim::registry().hosts.erase(name); }

// This switch and the settings after it belong to the shared registry world and hold until they
// are set again.
void set_cursor_ends_with_last(bool on) { sim::registry().cursor_ends_with_last = on; }
void set_max1_miss_not_found(bool on) { sim::registry().max1_miss_not_found = on; }
void set_call_delay_us(long us) { sim::registry().delay_us = us; }
void set_mounted_test_print(const std::string& text) { sim::registry().mounted_test_print = text; }

}  // namespace sim_test
