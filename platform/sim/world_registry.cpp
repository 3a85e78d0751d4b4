// The registry side of the simulated world.
#include "world_registry.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "imsg.h"
#include "sim_probe.h"

namespace sim {

// Keeps the registry's entries and answers searches over them, page by page. add appends entries
// with rising ids, each_candidate picks those worth testing, matches decides, and run copies the
// hits into records and keeps the search under a cursor. Callers hold cursors and records as
// number tokens that are looked up in maps and not followed as pointers, so a stale one can be
// reported. Mounts and the default region decide which VOB tag holds a name.
std::string uuid_text(const tbs_uuid_s& uuid) {
  char buf[TBS_UUID_STR_MAX];
  tbs_uuid_to_str(&uuid, buf);
  return buf;
}

tbs_uuid_s fresh_uuid() {
  tbs_uuid_s u{};
  tbs_uuid_gen(&u);
  return u;
}

namespace {

// A text field of an entry; empty when it has none.
std::string entry_text(const RgyWorldEntry& e, rgy_key_t key) {
  auto it = e.fields.find(key);
  return it == e.fields.end() ? std::string() : it->second.text;
}

// Without a default region the optional is empty and no tag matches.
bool vob_tag_in(const RgyWorldEntry& e, const std::optional<std::string>& region) {
  return e.kind == RGY_KIND_VOB_TAG && region && entry_text(e, RGY_KEY_REGION) == *region;
}

// Whether the entry's replica field is that uuid.
bool of_replica(const RgyWorldEntry& e, const tbs_uuid_s& replica) {
  auto it = e.fields.find(RGY_KEY_REPLICA_UUID);
  return it != e.fields.end() && it->second.is_uuid && tbs_uuid_eq(&it->second.uuid, &replica);
}

}  // namespace

uint64_t RegistryWorld::add(long kind, const RgyFields& fields) {
  // reset does not put the counter back, so a cursor kept across a reset meets just higher ids.
  uint64_t id = m_next_id++;
  entries.push_back(RgyWorldEntry{id, kind, fields});
  if (m_index_valid) index(entries.back());  // ids rise: the lists stay in order
  return id;
}

namespace {
// The index's word for a uuid and for a text: apart, whatever their bytes.
std::string uuid_word(const tbs_uuid_s& uuid) {
  // The size is passed because a uuid's bytes may include a zero, where a C string would end.
  return 'u' + std::string(reinterpret_cast<const char*>(&uuid), sizeof uuid);
}
std::string text_word(const std::string& text) { return 't' + text; }
}  // namespace

// Every field under its text (a uuid field's text form too, as a search by
// string compares it), a uuid field also under its uuid.
void RegistryWorld::index(const RgyWorldEntry& e) {
  for (const auto& [key, value] : e.fields) {
    m_value_index[{key, text_word(value.text)}].push_back(e.id);
    if (value.is_uuid) m_value_index[{key, uuid_word(value.uuid)}].push_back(e.id);
  }
}

const std::vector<uint64_t>& RegistryWorld::holding(rgy_key_t key, const std::string& word) {
  // The rebuild goes through entries in order, so each list comes out in rising id order, which
  // the binary search in each_candidate depends on.
  if (!m_index_valid) {
    m_value_index.clear();
    for (const auto& e : entries) index(e);
    m_index_valid = true;
  }
  // Static because a reference is returned, and a local list would be gone by then.
  static const std::vector<uint64_t> none;
  auto it = m_value_index.find({key, word});
  return it == m_value_index.end() ? none : it->second;
}

template <class F>
void RegistryWorld::each_candidate(const RgySearch& s, F f) {
  // Entries stay in rising id order, so an open cursor goes on right after
  // the last entry it handed out instead of passing every earlier one again.
  auto by_id = [](const RgyWorldEntry& e, uint64_t id) { return e.id < id; };
  if (s.mode != RgySearch::All) {
    const std::vector<uint64_t>& ids =
        holding(s.key, s.mode == RgySearch::ByUuid ? uuid_word(s.uuid) : text_word(s.text));
    // Starts after the last id handed out: with ids 2, 5, 9 and last_id 5 the walk begins at 9.
    for (auto id = std::upper_bound(ids.begin(), ids.end(), s.last_id); id != ids.end(); ++id) {
      auto e = std::lower_bound(entries.begin(), entries.end(), *id, by_id);
      // An indexed id whose entry is no longer in entries is passed over. A false answer from f
      // ends the walk.
      if (e != entries.end() && e->id == *id && !f(*e)) return;
    }
    return;
  }
  auto e = std::lower_bound(entries.begin(), entries.end(), s.last_id + 1, by_id);
  for (; e != entries.end(); ++e)
    if (!f(*e)) return;
}

RgyWorldEntry* RegistryWorld::find(uint64_t id) {
  for (auto& e : entries)
    if (e.id == id) return &e;
  return nullptr;
}

bool RegistryWorld::has_tag_in_default_region(const std::string& name) const {
  if (!default_region) return false;
  for (const auto& e : entries) {
    if (e.kind != RGY_KIND_VOB_TAG) continue;
    auto n = e.fields.find(RGY_KEY_NAME);
    auto r = e.fields.find(RGY_KEY_REGION);
    // The fields are looked up directly, not through entry_text, so an entry without a name does
    // not match an empty name.
    if (n != e.fields.end() && r != e.fields.end() && n->second.text == name &&
        r->second.text == *default_region)
      return true;
  }
  return false;
}

std::string RegistryWorld::default_tag_of(const tbs_uuid_s& replica) const {
  for (const auto& e : entries)
    if (vob_tag_in(e, default_region) && of_replica(e, replica)) return entry_text(e, RGY_KEY_NAME);
  return std::string();
}

std::optional<MountedTag> RegistryWorld::mounted_tag_holding(const std::string& name) const {
  const RgyWorldEntry* best = nullptr;
  std::string best_tag;
  for (const auto& e : entries) {
    if (!vob_tag_in(e, default_region)) continue;
    std::string tag = entry_text(e, RGY_KEY_NAME);
    if (tag.empty() || !mounts.count(tag)) continue;
    // Matches whole path components: "/vobs/a" holds "/vobs/a/x" but not "/vobs/ab", where name[7]
    // is 'b'. The index stays in range, since a name that begins with the tag and differs from it
    // is longer. A tag ending in '/' brings its own separator.
    bool under = name == tag || (name.compare(0, tag.size(), tag) == 0 &&
                                 (tag.back() == '/' || name[tag.size()] == '/'));
    // The longest tag wins: with "/vobs" and "/vobs/a" both mounted, "/vobs/a/x" lies in
    // "/vobs/a".
    if (under && tag.size() > best_tag.size()) {
      best_tag = tag;
      best = &e;
    }
  }
  if (!best) return std::nullopt;
  MountedTag out{best_tag, std::nullopt};
  auto it = best->fields.find(RGY_KEY_REPLICA_UUID);
  if (it != best->fields.end()) out.replica = it->second.uuid;
  return out;
}

void RegistryWorld::unmount_replica(const tbs_uuid_s& replica) {
  // The region is not asked, so the replica's tags of other regions are unmounted as well.
  for (const auto& e : entries)
    if (e.kind == RGY_KIND_VOB_TAG && of_replica(e, replica))
      mounts.erase(entry_text(e, RGY_KEY_NAME));
}

namespace {

bool matches(const RgyWorldEntry& e, const RgySearch& s) {
  if (e.kind != s.kind) return false;
  if (!s.any_region) {
    auto r = e.fields.find(RGY_KEY_REGION);
    // A missing region field fails even when the wanted region is empty.
    if (r == e.fields.end() || r->second.is_uuid || r->second.text != s.region) return false;
  }
  if (s.mode == RgySearch::All) return true;
  auto f = e.fields.find(s.key);
  if (f == e.fields.end()) return false;
  if (s.mode == RgySearch::ByString) return f->second.text == s.text;
  // Compares raw bytes, just as uuid_word indexes them, so the index and this test agree.
  return f->second.is_uuid && std::memcmp(&f->second.uuid, &s.uuid, sizeof s.uuid) == 0;
}

}  // namespace

int RegistryWorld::run(const char* call, const RgySearch& search, rgy_cursor_h_t_struct** cursor,
                       int max, rgy_entry_h_t_struct** out, int* count) {
  if (!cursor || !count || max < 0 || (max > 0 && !out)) {
    imsg_print(IMSG_ERROR, "Registry: missing argument to %s.\n", -1, call);
    return RGY_E_BAD_ARGUMENT;
  }
  *count = 0;
  if (max == 0) return 0;  // no room: nothing handed out, the cursor stays as it is
  RgySearch* open = nullptr;
  uintptr_t t = reinterpret_cast<uintptr_t>(*cursor);
  if (*cursor) {
    auto it = m_cursors.find(t);
    if (it == m_cursors.end()) {
      sim_probe::misuse(std::string(call) + ": a cursor not handed out or closed already");
      imsg_print(IMSG_ERROR, "Registry: invalid cursor passed to %s.\n", -1, call);
      return RGY_E_BAD_HANDLE;
    }
    open = &it->second;
  }
  // An open cursor goes on with its stored search, and the search passed with this call has no
  // effect.
  const RgySearch& s = open ? *open : search;
  std::vector<const RgyWorldEntry*> hits;
  bool more = false;
  each_candidate(s, [&](const RgyWorldEntry& e) {
    if (!matches(e, s)) return true;
    // The walk goes on past a full page until one more match turns up: with max 2 and three
    // matches, two are handed out and more becomes true.
    if (int(hits.size()) == max) {
      more = true;
      return false;
    }
    hits.push_back(&e);
    return true;
  });
  // An open cursor that finds nothing further is closed and set to null. RGY_NOT_FOUND is kept for
  // a first call by key with max 1 while max1_miss_not_found is set; other misses return 0 with a
  // count of 0.
  if (hits.empty()) {
    if (open) {
      m_cursors.erase(t);
      *cursor = nullptr;
    } else if (max == 1 && search.mode != RgySearch::All && max1_miss_not_found) {
      return RGY_NOT_FOUND;
    }
    return 0;
  }
  for (const auto* e : hits) out[(*count)++] = new_record(e->kind, e->fields);
  // With cursor_ends_with_last set, the cursor ends together with the last page. Otherwise it
  // stays open and a further call, with a count of 0, closes it: two matches at max 2 take one
  // call or two.
  bool ends_now = !more && cursor_ends_with_last;
  if (open) {
    open->last_id = hits.back()->id;
    if (ends_now) {
      m_cursors.erase(t);
      *cursor = nullptr;
    }
  } else if (!ends_now) {
    // A first call that leaves a cursor stores a copy of the search with its position, so the
    // caller's search need not outlive the call.
    RgySearch fresh = search;
    fresh.last_id = hits.back()->id;
    uintptr_t n = token();
    m_cursors.emplace(n, fresh);
    *cursor = reinterpret_cast<rgy_cursor_h_t_struct*>(n);
  }
  return 0;
}

uintptr_t RegistryWorld::token() {
  // Cursors and records draw on one counter, so a record passed as a cursor is not found. reset
  // leaves the counter alone, so tokens from before it are not given out again.
  uintptr_t t = m_next_token;
  m_next_token += 16;
  return t;
}

rgy_entry_h_t_struct* RegistryWorld::new_record(long kind, const RgyFields& fields) {
  uintptr_t t = token();
  m_records.emplace(t, RgyWorldEntry{0, kind, fields});
  return reinterpret_cast<rgy_entry_h_t_struct*>(t);
}

RgyWorldEntry* RegistryWorld::record(const rgy_entry_h_t_struct* entry, const char* call) {
  auto it = m_records.find(reinterpret_cast<uintptr_t>(entry));
  if (it != m_records.end()) return &it->second;
  sim_probe::misuse(std::string(call) + ": an entry not handed out or freed already");
  imsg_print(IMSG_ERROR, "Registry: invalid entry passed to %s.\n", -1, call);
  return nullptr;
}

bool RegistryWorld::free_record(rgy_entry_h_t_struct* entry, const char* call) {
  // record has already reported an unknown entry, so nothing is added here.
  if (!record(entry, call)) return false;
  m_records.erase(reinterpret_cast<uintptr_t>(entry));
  return true;
}

bool RegistryWorld::close_cursor(rgy_cursor_h_t_struct* cursor, const char* call) {
  if (m_cursors.erase(reinterpret_cast<uintptr_t>(cursor))) return true;
  sim_probe::misuse(std::string(call) + ": a cursor not handed out or closed already");
  imsg_print(IMSG_ERROR, "Registry: invalid cursor passed to %s.\n", -1, call);
  return false;
}

void RegistryWorld::delay() const {
  if (delay_us > 0) std::this_thread::sleep_for(std::chrono::microseconds(delay_us));
}

char* RegistryWorld::broker_text(const std::string& text) {
  char* p = strdup(text.c_str());
  m_broker_texts.insert(p);
  return p;
}

void RegistryWorld::broker_release(char*& text) {
  // Frees just the texts that broker_text made. Any other pointer is left to its owner, yet the
  // caller's variable becomes null in both cases.
  if (text && m_broker_texts.erase(text)) std::free(text);
  text = nullptr;
}

// Open cursors, records and broker texts are not touched, so a caller can still release them and
// the counters go on showing them.
void RegistryWorld::reset() {
  entries.clear();
  m_value_index.clear();  // the empty index of no entries, kept up by add
  m_index_valid = true;
  default_region.reset();
  mounts.clear();
  hosts.clear();
  cursor_ends_with_last = false;
  max1_miss_not_found = false;
  delay_us = 0;
  mounted_test_print.clear();
}

namespace {
// Registered when libvelosim loads.
struct RegistryHooks {
  RegistryHooks() {
    // The counters ask the world when they are read, so handing out and releasing need not update
    // them.
    sim_probe::counter("rgy.entries", [] { return registry().live_records(); });
    sim_probe::counter("rgy.cursors", [] { return registry().live_cursors(); });
    sim_probe::counter("brkd.records", [] { return long(registry().broker_records.size()); });
    sim_probe::counter("brkd.options", [] { return long(registry().broker_options.size()); });
  }
} registry_hooks;
}  // namespace

}  // namespace sim
