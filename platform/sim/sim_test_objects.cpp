// sim_test, objects: builders and views of single objects of the VOB store.
#include "sim_test_objects.h"

#include <stdexcept>

#include "world_vob.h"
#include "world_vob_obj.h"

namespace sim_test {

namespace {

// Sets and reads the facts of single objects: names, events, flags, locks, owners and modes. Most
// of these live in a side record of sim::objects(), while the meta-type and the event list are in
// the VOB's object table. The setters and object_facts go through extra_of, which throws for a
// dbid the VOB does not have.
sim::SimObjectExtra& extra_of(const tbs_uuid_s& vob, uint32_t dbid) {
  sim::SimVob& v = sim::vobs().of(vob);
  if (!v.objects.count(dbid)) throw std::logic_error("sim_test: no object of that dbid");
  return sim::objects().extra(v, dbid);
}

// The pointer is into s, so the string must outlive its use.
const char* or_null(const std::string& s) { return s.empty() ? nullptr : s.c_str(); }

}  // namespace

vob_vob_h_t_struct* vob_handle(const tbs_uuid_s& vob) {
  return sim::vobs().handle(sim::vobs().of(vob));
}

uint32_t add_named_object(const tbs_uuid_s& vob, vob_mtype_t mtype, const std::string& name) {
  return sim::objects().add(sim::vobs().of(vob), mtype, name, true);
}

void set_object_name(const tbs_uuid_s& vob, uint32_t dbid, const std::string& name) {
  // Called only for its check that the object exists.
  extra_of(vob, dbid);
  sim::rename_object(sim::vobs().of(vob), dbid, name);
}

uint32_t add_object_event(const tbs_uuid_s& vob, uint32_t dbid, const EventSpec& ev) {
  extra_of(vob, dbid);
  vob_event_info_s r{};
  // Zeroed, so fields not set below are null or 0. The casts are needed because the record's
  // pointers are not const; the strings belong to ev, which lives through the call.
  r.time = ev.time;
  r.user = const_cast<char*>(or_null(ev.user));
  r.group = const_cast<char*>(or_null(ev.group));
  r.fullname = const_cast<char*>(or_null(ev.fullname));
  r.host = const_cast<char*>(or_null(ev.host));
  // Unlike the names above, an empty comment is passed as empty text and not as null.
  r.comment = const_cast<char*>(ev.comment.c_str());
  return sim::objects().add_event(sim::vobs().of(vob), dbid, ev.kind, &r);
}

void set_object_flags(const tbs_uuid_s& vob, uint32_t dbid, const ObjectFlags& f) {
  sim::SimObjectExtra& x = extra_of(vob, dbid);
  x.obsolete = f.obsolete;
  x.predefined = f.predefined;
  x.guard = f.guard;
}

void add_object_hlink_type(const tbs_uuid_s& vob, uint32_t dbid, uint32_t type) {
  extra_of(vob, dbid).hlink_types.push_back(type);
}

void set_object_lock(const tbs_uuid_s& vob, uint32_t dbid, bool locked, bool obsolete,
                     const std::vector<std::string>& users) {
  sim::SimObjectExtra& x = extra_of(vob, dbid);
  // Unlocking drops the lock alone: the obsolete flag stays as it was, no event is added, and the
  // other arguments are ignored.
  if (!locked) {
    x.lock.reset();
    return;
  }
  x.lock = sim::SimObjectLock{obsolete, users};
  // The obsolete mark is kept both in the lock and on the object, where object_facts reads it.
  x.obsolete = obsolete;
  sim::objects().add_event(sim::vobs().of(vob), dbid, VOB_EVKIND_LOCK, nullptr);
}

void link_global_type(const tbs_uuid_s& vob, uint32_t dbid, const tbs_uuid_s& global_vob,
                      uint32_t global_dbid) {
  sim::SimObjectExtra& x = extra_of(vob, dbid);
  // Checks the global type before anything is written, so a wrong dbid throws and leaves the local
  // object unchanged.
  extra_of(global_vob, global_dbid);
  x.global_vob = sim::vobs().of(global_vob).token;
  x.global_dbid = global_dbid;
}

void set_object_owner(const tbs_uuid_s& vob, uint32_t dbid, const credutl_sid_s& owner,
                      const credutl_sid_s& group) {
  sim::SimObjectExtra& x = extra_of(vob, dbid);
  x.owner = owner;
  x.group = group;
}

void set_object_mode(const tbs_uuid_s& vob, uint32_t dbid, uint32_t mode) {
  extra_of(vob, dbid).mode = mode;
}

ObjectFacts object_facts(const tbs_uuid_s& vob, uint32_t dbid) {
  sim::SimObjectExtra& x = extra_of(vob, dbid);
  sim::SimVob& v = sim::vobs().of(vob);
  // The values follow the member order of ObjectFacts; the last, empty one is the event list
  // filled below.
  ObjectFacts f{v.objects[dbid].mtype, x.name, x.owner, x.group, x.mode, bool(x.lock),
                x.obsolete, x.lock ? x.lock->users : std::vector<std::string>{}, {}};
  const auto& list = v.objects[dbid].events;
  // Walks backwards, so events stored as 1, 2, 3 are listed as 3, 2, 1. An event whose record is
  // not found is still listed, with an empty comment.
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    sim::SimEventRecord* r = sim::objects().event(v, it->second);
    f.events.push_back(ObjectEvent{it->second, it->first, r ? r->comment : std::string()});
  }
  return f;
}

bool object_cache_on() { return sim::objects().cache_on; }

}  // namespace sim_test
