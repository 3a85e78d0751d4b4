// rgy_: the registry client over the simulated world.
#include "rgy.h"

#include "imsg.h"
#include "sim_call.h"
#include "sim_probe.h"
#include "world_registry.h"

using sim_probe::arg;

namespace {

// Answers the registry client calls from the simulated world. Each call is recorded first and then
// meets any fault planned under its name. A search fills an RgySearch and hands it to
// registry().run, which deals with the cursor, the entries and the count. Calls on an entry turn
// its handle into a world record first, so a handle the registry does not know ends in
// RGY_E_BAD_HANDLE. A new entry is created, given fields, added and then deleted by the caller.
sim::RgySearch search(long kind, const char* region, sim::RgySearch::Mode mode, rgy_key_t key) {
  sim::RgySearch s;
  s.kind = kind;
  // A null region means any region; the flag is needed because s.region cannot hold a null.
  s.any_region = region == nullptr;
  s.region = region ? region : "";
  s.mode = mode;
  s.key = key;
  return s;
}

std::string uuid_arg(const tbs_uuid_s* uuid) { return uuid ? sim::uuid_text(*uuid) : "(null)"; }

}  // namespace

extern "C" {

int rgy_findbystring_entry(long kind, int flags, const char* region, rgy_key_t key,
                           const char* text, rgy_cursor_h_t_struct** cursor, int max,
                           rgy_entry_h_t_struct** entries, int* count) {
  (void)flags;
  SIM_RECORD(arg(kind), arg(region), arg(int(key)), arg(text), arg(max));
  // Cleared before the fault check, so a planned failure also leaves a count of zero. This is why
  // SIM_RECORD and FAULT stand apart here instead of SIM_CALL.
  if (count) *count = 0;
  FAULT(__func__);
  sim::registry().delay();
  sim::RgySearch s = search(kind, region, sim::RgySearch::ByString, key);
  s.text = text ? text : "";
  return sim::registry().run(__func__, s, cursor, max, entries, count);
}

int rgy_findbyuuid_entry(long kind, int flags, const char* region, rgy_key_t key,
                         const tbs_uuid_s* uuid, rgy_cursor_h_t_struct** cursor, int max,
                         rgy_entry_h_t_struct** entries, int* count) {
  (void)flags;
  SIM_RECORD(arg(kind), arg(region), arg(int(key)), uuid_arg(uuid), arg(max));
  if (count) *count = 0;
  FAULT(__func__);
  sim::registry().delay();
  // Checked after the fault and the delay, so a planned fault wins over the missing argument.
  if (!uuid) {
    imsg_print(IMSG_ERROR, "Registry: missing argument to %s.\n", -1, __func__);
    return RGY_E_BAD_ARGUMENT;
  }
  sim::RgySearch s = search(kind, region, sim::RgySearch::ByUuid, key);
  s.uuid = *uuid;
  return sim::registry().run(__func__, s, cursor, max, entries, count);
}

int rgy_get_entry(long kind, int flags, const char* region, rgy_cursor_h_t_struct** cursor, int max,
                  rgy_entry_h_t_struct** entries, int* count) {
  (void)flags;
  SIM_RECORD(arg(kind), arg(region), arg(max));
  if (count) *count = 0;
  FAULT(__func__);
  sim::registry().delay();
  return sim::registry().run(__func__, search(kind, region, sim::RgySearch::All, 0), cursor,
                             max, entries, count);
}

// The text stays owned by the record: setting the same field again or deleting the entry ends the
// pointer's life. A uuid field is answered too, with its text form.
int rgy_getstring_from_entry_const(const rgy_entry_h_t_struct* entry, rgy_key_t key,
                                   const char** text) {
  SIM_CALL(arg(int(key)));
  sim::RgyWorldEntry* r = sim::registry().record(entry, __func__);
  if (!r) return RGY_E_BAD_HANDLE;
  if (!text) return RGY_E_BAD_ARGUMENT;
  auto f = r->fields.find(key);
  if (f == r->fields.end()) return RGY_NOT_FOUND;
  *text = f->second.text.c_str();
  return 0;
}

int rgy_getuuid_from_entry_fast(const rgy_entry_h_t_struct* entry, rgy_key_t key,
                                tbs_uuid_s* uuid) {
  SIM_CALL(arg(int(key)));
  sim::RgyWorldEntry* r = sim::registry().record(entry, __func__);
  if (!r) return RGY_E_BAD_HANDLE;
  if (!uuid) return RGY_E_BAD_ARGUMENT;
  auto f = r->fields.find(key);
  // A text field under this key counts as not found, even if its text looks like a uuid.
  if (f == r->fields.end() || !f->second.is_uuid) return RGY_NOT_FOUND;
  *uuid = f->second.uuid;
  return 0;
}

int rgy_create_entry(long kind, int flags, rgy_entry_h_t_struct** entry) {
  (void)flags;
  SIM_RECORD(arg(kind));
  // Nulled before the fault check, so a failed call never leaves an old handle with the caller.
  if (entry) *entry = nullptr;
  FAULT(__func__);
  if (!entry) return RGY_E_BAD_ARGUMENT;
  *entry = sim::registry().new_record(kind, sim::RgyFields());
  return 0;
}

int rgy_setstring_in_entry(rgy_entry_h_t_struct* entry, rgy_key_t key, const char* text) {
  SIM_CALL(arg(int(key)), arg(text));
  sim::RgyWorldEntry* r = sim::registry().record(entry, __func__);
  if (!r) return RGY_E_BAD_HANDLE;
  if (!text) {
    imsg_print(IMSG_ERROR, "Registry: no text for field %d.\n", -1, int(key));
    return RGY_E_FIELD;
  }
  // A whole new value replaces the field, so nothing of an earlier uuid under the key remains.
  sim::RgyValue v;
  v.text = text;
  r->fields[key] = v;
  return 0;
}

int rgy_setuuid_in_entry(rgy_entry_h_t_struct* entry, rgy_key_t key, const tbs_uuid_s* uuid) {
  SIM_CALL(arg(int(key)), uuid_arg(uuid));
  sim::RgyWorldEntry* r = sim::registry().record(entry, __func__);
  if (!r) return RGY_E_BAD_HANDLE;
  if (!uuid) {
    imsg_print(IMSG_ERROR, "Registry: no uuid for field %d.\n", -1, int(key));
    return RGY_E_FIELD;
  }
  sim::RgyValue v;
  v.is_uuid = true;
  v.uuid = *uuid;
  // The text form is stored beside the uuid so that reads and matches by text work on this field
  // as well.
  v.text = sim::uuid_text(*uuid);
  r->fields[key] = v;
  return 0;
}

// Only the fields are copied into the world, under the kind given here. The record stays with the
// caller, who must still delete it.
int rgy_add_entry(long kind, const rgy_entry_h_t_struct* entry) {
  SIM_CALL(arg(kind));
  sim::registry().delay();
  sim::RgyWorldEntry* r = sim::registry().record(entry, __func__);
  if (!r) return RGY_E_BAD_HANDLE;
  sim::RgyFields fields = r->fields;
  sim::registry().add(kind, fields);
  return 0;
}

int rgy_delete_entry(rgy_entry_h_t_struct** entry) {
  SIM_RECORD(arg(entry ? (const void*)*entry : nullptr));
  if (!entry) return RGY_E_BAD_ARGUMENT;
  // A planned failure still frees, so that the live counts stay exact.
  int code = sim_probe::fault(__func__);
  // The handle is nulled only if the record was freed. With a planned code 5 and a live handle,
  // the record goes, *entry becomes null and the answer is 5.
  if (!sim::registry().free_record(*entry, __func__))
    return code ? code : RGY_E_BAD_HANDLE;
  *entry = nullptr;
  return code;
}

int rgy_close_cursor(rgy_cursor_h_t_struct** cursor) {
  SIM_RECORD(arg(cursor ? (const void*)*cursor : nullptr));
  if (!cursor) return RGY_E_BAD_ARGUMENT;
  // The code is held back rather than returned at once, so the cursor is closed even when a
  // failure is planned.
  int code = sim_probe::fault(__func__);
  if (!sim::registry().close_cursor(*cursor, __func__))
    return code ? code : RGY_E_BAD_HANDLE;
  *cursor = nullptr;
  return code;
}

int rgy_get_default_region(const char** name) {
  SIM_CALL();
  sim::registry().delay();
  if (!name) return RGY_E_BAD_ARGUMENT;
  // Bound by reference because the caller gets a pointer into this string; it holds until the
  // default region is changed.
  const auto& region = sim::registry().default_region;
  if (!region) {
    imsg_print(IMSG_ERROR, "Registry: no default region is configured for this host.\n", -1);
    return RGY_E_NO_REGION;
  }
  *name = region->c_str();
  return 0;
}

}  // extern "C"
