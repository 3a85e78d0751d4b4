// vob_: open VOBs, their objects, locks, owner and views over the VOB store.
#include <cstring>
#include <ctime>

#include "imsg.h"
#include "sim_probe.h"
#include "stg.h"
#include "sysutl.h"
#include "vob.h"
#include "vob_call.h"
#include "world_cmd.h"
#include "world_registry.h"
#include "world_view.h"
#include "world_vob.h"
#include "world_vob_elem.h"
#include "world_vob_obj.h"

using sim_probe::arg;
using vob_call::bad_argument;

namespace {

std::string arg_uuid(const tbs_uuid_s* u) { return u ? sim::uuid_text(*u) : "(null)"; }
// The object id's bytes are copied into a uuid so that both kinds of id appear in the same text
// form in records and messages.
std::string arg_oid(const tbs_oid_s* o) {
  if (!o) return "(null)";
  tbs_uuid_s u;
  std::memcpy(u.bytes, o->bytes, sizeof u.bytes);
  return sim::uuid_text(u);
}

// The text into buf, or VOB_E_TOO_LONG with a message.
int put_ob_text(const char* call, const std::string& text, size_t len, char* buf) {
  if (!buf) return bad_argument(call);
  // The terminating zero needs a byte as well, hence >= and not >: a text of 5 characters needs a
  // len of at least 6. On a refusal the buffer becomes an empty string, unless len is 0 and there
  // is no byte to write.
  if (text.size() >= len) {
    if (len > 0) buf[0] = '\0';
    imsg_print(IMSG_ERROR, "VOB: %s: the text does not fit %lu bytes.\n", -1, call,
               static_cast<unsigned long>(len));
    return VOB_E_TOO_LONG;
  }
  // The extra byte copies the terminator that c_str() guarantees.
  std::memcpy(buf, text.c_str(), text.size() + 1);
  return 0;
}

}  // namespace

extern "C" {

int vob_event_info_get_curr(vob_vob_h_t_struct* h, int32_t area, vob_event_info_s* info) {
  SIM_CALL(arg(static_cast<const void*>(h)), arg(area));
  if (!info) return bad_argument(__func__);
  // Clearing the whole record first leaves every field not set below at zero.
  std::memset(info, 0, sizeof *info);
  info->area = area;
  info->time = std::time(nullptr);
  const char* user = sysutl_myloginname();
  const char* group = sysutl_mygroupname();
  // The strings are duplicated into the caller's storage area. A missing login or group name
  // becomes an empty string, so strdup is not handed null for them.
  info->user = stg_area_strdup(area, user ? user : "");
  info->group = stg_area_strdup(area, group ? group : "");
  info->fullname = stg_area_strdup(area, "");
  info->host = stg_area_strdup(area, sysutl_myhostname());
  return 0;
}

int vob_resolve_vob(const char* name, int flags, vob_vob_h_t_struct** h) {
  SIM_CALL(arg(name), arg(flags));
  if (!name || !h) return bad_argument(__func__);
  sim::SimVob* v = sim::mounted_vob(name);
  // An unknown name is reported by the code alone, without a message, unlike the lookups by id
  // below.
  if (!v) return VOB_E_NO_VOB;
  *h = sim::vobs().handle(*v);
  return 0;
}

int vob_ob_vob_oid_to_vobh(const tbs_oid_s* oid, vob_vob_h_t_struct** h, uint32_t* spare) {
  SIM_CALL(arg_oid(oid));
  if (!oid || !h) return bad_argument(__func__);
  sim::SimVob* v = sim::vobs().by_oid(*oid);
  if (!v) {
    imsg_print(IMSG_ERROR, "VOB: no VOB with the object id %s.\n", -1, arg_oid(oid).c_str());
    return VOB_E_NO_VOB;
  }
  *h = sim::vobs().handle(*v);
  // The second output is optional and receives the dbid of the VOB object itself.
  if (spare) *spare = v->well_known[VOB_WKOBJ_VOB];
  return 0;
}

// Finds a VOB that the store already holds by its replica id and returns its handle; nothing is
// added. The oid and the numbers a, b and c are recorded and not used.
int vob_ob_register_replica(const tbs_uuid_s* replica, const tbs_oid_s* oid, int a, int b,
                            int c, vob_vob_h_t_struct** h) {
  SIM_CALL(arg_uuid(replica), arg_oid(oid), arg(a), arg(b), arg(c));
  if (!replica || !h) return bad_argument(__func__);
  sim::SimVob* v = sim::vobs().by_replica(*replica);
  if (!v) {
    imsg_print(IMSG_ERROR, "VOB: no VOB replica %s.\n", -1, arg_uuid(replica).c_str());
    return VOB_E_NO_VOB;
  }
  *h = sim::vobs().handle(*v);
  return 0;
}

int vob_ob_get_wk_obj(vob_vob_h_t_struct* h, vob_wkobj_t number, uint32_t* dbid) {
  VOB_CALL_ON(h, arg(number));
  if (!dbid) return bad_argument(__func__);
  // A number the VOB has no object for is no error: the dbid becomes 0 and the call succeeds.
  // Using find keeps the query from adding an entry to the table.
  auto it = v->well_known.find(number);
  *dbid = it == v->well_known.end() ? 0 : it->second;
  return 0;
}

int vob_ob_get_replica_oid(vob_vob_h_t_struct* h, tbs_oid_s* oid) {
  VOB_CALL_ON(h);
  if (!oid) return bad_argument(__func__);
  // The replica's uuid bytes are handed out unchanged as an object id, the reverse of the copy in
  // vob_ob_create_fl.
  std::memcpy(oid->bytes, v->replica.bytes, sizeof oid->bytes);
  return 0;
}

int vob_ob_is_pvob(vob_vob_h_t_struct* h, int* answer) {
  VOB_CALL_ON(h);
  if (!answer) return bad_argument(__func__);
  *answer = v->pvob ? 1 : 0;
  return 0;
}

int vob_ob_is_replicated(vob_vob_h_t_struct* h, int* answer) {
  VOB_CALL_ON(h);
  if (!answer) return bad_argument(__func__);
  *answer = v->replicated ? 1 : 0;
  return 0;
}

int vob_ob_get_mount_dir_pname(vob_vob_h_t_struct* h, int a, int b, size_t len, char* buf) {
  VOB_CALL_ON(h, arg(a), arg(b), arg(long(len)));
  // The VOB's own mount directory comes first; the replica's tag in the default region stands in
  // when it is empty. The call fails if both are empty.
  std::string dir =
      v->mount_dir.empty() ? sim::registry().default_tag_of(v->replica) : v->mount_dir;
  if (dir.empty()) {
    imsg_print(IMSG_ERROR, "VOB: the VOB has no tag in the default region.\n", -1);
    return VOB_E_NO_VOB;
  }
  return put_ob_text(__func__, dir, len, buf);
}

int vob_obj_get_mtype(vob_vob_h_t_struct* h, uint32_t dbid, vob_mtype_t* mtype) {
  VOB_CALL_ON(h, arg(dbid));
  sim::SimVobObject* o = sim::vobs().object(*v, dbid, __func__);
  // The object is checked before the output pointer, so an unknown dbid with a null mtype gives
  // VOB_E_NO_DBID.
  if (!o) return VOB_E_NO_DBID;
  if (!mtype) return bad_argument(__func__);
  *mtype = o->mtype;
  return 0;
}

int vob_obj_get_selector(vob_vob_h_t_struct* h, uint32_t dbid, size_t len, char* buf) {
  VOB_CALL_ON(h, arg(dbid));
  if (!sim::vobs().object(*v, dbid, __func__)) return VOB_E_NO_DBID;
  std::string vob = "vob:" + sim::registry().default_tag_of(v->replica);
  // The VOB object is named by the tag alone. With the tag "/vobs/x" it reads "vob:/vobs/x", and
  // object 42 reads "dbid:42@vob:/vobs/x".
  std::string text =
      dbid == v->well_known[VOB_WKOBJ_VOB] ? vob : "dbid:" + std::to_string(dbid) + "@" + vob;
  return put_ob_text(__func__, text, len, buf);
}

int vob_obj_to_pname_flags(vob_vob_h_t_struct* h, uint32_t dbid, const char* view_tag, int flags,
                           size_t len, char* buf) {
  VOB_CALL_ON(h, arg(dbid), arg(view_tag), arg(flags));
  sim::SimVobObject* o = sim::vobs().object(*v, dbid, __func__);
  if (!o) return VOB_E_NO_DBID;
  std::string path = o->pathname;
  // A null or empty tag leaves the object's stored pathname as it is. Otherwise the view's
  // directory is put in front with no separator added, so the pathname has to bring its own.
  if (view_tag && *view_tag) {
    sim::SimView* view = sim::views().by_tag(view_tag);
    if (!view) {
      imsg_print(IMSG_ERROR, "VOB: no view with the tag \"%s\".\n", -1, view_tag);
      return VOB_E_BAD_ARGUMENT;
    }
    path = sim::views().directory(*view) + path;
  }
  // The version extension is added last, so it ends the path with or without a view.
  if (flags & VOB_PNAME_VER_EXT) path += sim::elems().extension(*v, dbid);
  return put_ob_text(__func__, path, len, buf);
}

int vob_obj_find_eventh(vob_vob_h_t_struct* h, uint32_t dbid, vob_evkind_t kind,
                        uint32_t* event) {
  VOB_CALL_ON(h, arg(dbid), arg(kind));
  sim::SimVobObject* o = sim::vobs().object(*v, dbid, __func__);
  if (!o) return VOB_E_NO_DBID;
  if (!event) return bad_argument(__func__);
  // The last event of the kind wins, as in vob_obj_find_event, but here the event's id is returned
  // instead of its filled-in record, and a miss prints a message.
  for (auto it = o->events.rbegin(); it != o->events.rend(); ++it)
    if (it->first == kind) {
      *event = it->second;
      return 0;
    }
  imsg_print(IMSG_ERROR, "VOB: object %u has no event of kind %d.\n", -1, dbid, kind);
  return VOB_E_NOT_FOUND;
}

int vob_slink_get_text(vob_vob_h_t_struct* h, uint32_t dbid, size_t len, char* buf) {
  VOB_CALL_ON(h, arg(dbid));
  sim::SimVobObject* o = sim::vobs().object(*v, dbid, __func__);
  if (!o) return VOB_E_NO_DBID;
  // The type is checked first so that an object of another type gives an error and not its
  // link_text.
  if (o->mtype != VOB_MTYPE_SYMLINK) {
    imsg_print(IMSG_ERROR, "VOB: object %u is not a symbolic link.\n", -1, dbid);
    return VOB_E_MTYPE;
  }
  return put_ob_text(__func__, o->link_text, len, buf);
}

int vob_ob_create_fl(const char* gpath, const char* host, const char* hpath,
                     const tbs_oid_s* family, const tbs_oid_s* replica, int a,
                     vob_vob_type_t type, int b, int32_t c, const char* text,
                     vob_vob_h_t_struct** h) {
  SIM_CALL(arg(gpath), arg(host), arg(hpath), arg_oid(family), arg_oid(replica), arg(a), arg(type),
           arg(b), arg(c), arg(text));
  if (!gpath || !host || !hpath || !family || !replica || !h)
    return bad_argument(__func__);
  tbs_uuid_s r, f;
  // The store keys VOBs by uuid, so both object ids are copied byte for byte into uuids before the
  // lookup and the add.
  std::memcpy(r.bytes, replica->bytes, sizeof r.bytes);
  std::memcpy(f.bytes, family->bytes, sizeof f.bytes);
  // Replica ids must be unique in the store. The family id is not checked here, so replicas of one
  // family can be created one after another.
  if (sim::vobs().by_replica(r)) {
    imsg_print(IMSG_ERROR, "VOB: a VOB replica %s exists already.\n", -1, arg_uuid(&r).c_str());
    return VOB_E_EXISTS;
  }
  sim::SimVob& v = sim::vobs().add(r, f);
  v.type = type;
  // The flag that vob_ob_is_pvob reports is derived here from the type, so code that changes one
  // has to keep the other in step.
  v.pvob = type == VOB_VOB_TYPE_PVOB;
  v.gpath = gpath;
  v.host = host;
  v.hpath = hpath;
  v.text = text ? text : "";
  *h = sim::vobs().handle(v);
  return 0;
}

int vob_ob_delete_user(vob_vob_h_t_struct** h, int flags) {
  SIM_CALL(arg(static_cast<const void*>(h ? *h : nullptr)), arg(flags));
  if (!h) return bad_argument(__func__);
  // The handle is resolved before it is cleared. A bad handle returns here, with the caller's
  // handle kept.
  VOB_OR_FAIL(__func__, *h);
  // The VOB is marked and not erased, so v and its replica id can still be used for the unmount
  // below.
  v->deleted = true;
  *h = nullptr;
  // A deleted VOB is mounted nowhere.
  sim::registry().unmount_replica(v->replica);
  return 0;
}

int vob_ob_cursor_close(vob_vob_h_t_struct* h, vob_cursor_h_t_struct** cursor) {
  SIM_RECORD(arg(static_cast<const void*>(h)),
             arg(static_cast<const void*>(cursor ? *cursor : nullptr)));
  if (!cursor || !*cursor) return bad_argument(__func__);
  // A planned failure still frees the cursor, so the counters stay exact.
  int code = sim_probe::fault(__func__);
  // An unknown cursor wins over a planned failure: VOB_E_BAD_CURSOR is returned, and the planned
  // code is given back only after a successful close.
  if (!sim::vobs().close_cursor(*cursor)) {
    sim_probe::misuse(std::string(__func__) + ": a cursor that is not open");
    imsg_print(IMSG_ERROR, "VOB: %s: no such cursor.\n", -1, __func__);
    return VOB_E_BAD_CURSOR;
  }
  *cursor = nullptr;
  return code;
}

int vob_ob_next_views(vob_vob_h_t_struct* h, vob_cursor_h_t_struct** cursor, int max,
                      vob_view_id_t* ids, int* count) {
  VOB_CALL_ON(h, arg(max));
  // The store keeps the cursor's position and passes it as at; the lambda copies up to max ids
  // from there and moves it on. With 5 views and a max of 2 the batches hold 2, 2 and 1 ids.
  return sim::vobs().next(__func__, *v, cursor, max, 32, ids, count, [&](size_t& at) {
    int n = 0;
    while (n < max && at < v->views.size()) ids[n++] = v->views[at++].id;
    // The second value tells whether the cursor ends together with its last ids. The registry
    // setting chooses this, so a caller can be tried against either way of ending.
    return sim::VobWorld::Batch(n, sim::registry().cursor_ends_with_last && at >= v->views.size());
  });
}

int vob_ob_view_to_uuid(vob_vob_h_t_struct* h, vob_view_id_t id, tbs_uuid_s* uuid) {
  VOB_CALL_ON(h, arg(id));
  if (!uuid) return bad_argument(__func__);
  // A view that is listed but not resolvable is treated like an unknown one and gives
  // VOB_E_BAD_VIEW.
  for (const auto& view : v->views)
    if (view.id == id && view.resolvable) {
      *uuid = view.uuid;
      return 0;
    }
  imsg_print(IMSG_ERROR, "VOB: the VOB knows no view %u.\n", -1, id);
  return VOB_E_BAD_VIEW;
}

int vob_ob_is_locked(vob_vob_h_t_struct* h, int flags, int* first, int* second) {
  VOB_CALL_ON(h, arg(flags));
  // The second answer tells whether the VOB is locked; the first is set only if that lock is also
  // marked inconsistent. So first can be 1 only when second is 1.
  if (!first || !second) return bad_argument(__func__);
  *first = v->lock.locked && v->lock.inconsistent ? 1 : 0;
  *second = v->lock.locked ? 1 : 0;
  return 0;
}

int vob_obj_get_lock(vob_vob_h_t_struct* h, uint32_t dbid, int flags, int32_t area,
                     vob_lock_info_s* info) {
  VOB_CALL_ON(h, arg(dbid), arg(flags), arg(area));
  if (!sim::vobs().object(*v, dbid, __func__)) return VOB_E_NO_DBID;
  if (!info) return bad_argument(__func__);
  // Objects with a lock of their own are handled by the object lock code. Other dbids share the
  // single lock kept in the VOB.
  if (sim::is_object_lock(*v, dbid)) return sim::object_get_lock(*v, dbid, area, info);
  const sim::SimVobLock& l = v->lock;
  info->count = int32_t(l.users.size());
  info->obsolete = l.obsolete ? 1 : 0;
  // With no excepted users the pointer stays null and the count is 0, so there is no empty array
  // to release.
  info->users = nullptr;
  if (!l.users.empty()) {
    // The array and each name in it are allocated from the same area, so they belong to the
    // caller's storage and not to the VOB.
    info->users = static_cast<char**>(stg_alloc(area, sizeof(char*) * l.users.size()));
    for (size_t i = 0; info->users && i < l.users.size(); ++i)
      info->users[i] = stg_area_strdup(area, l.users[i].c_str());
  }
  return 0;
}

int vob_obj_lock(vob_vob_h_t_struct* h, uint32_t dbid, int obsolete, int flag,
                 const char* const* users, int count, const char* view_tag,
                 const vob_event_info_s* event) {
  // The user list is put into text before VOB_CALL_ON because it is recorded as one argument. A
  // null list gives "(null)", and a zero or negative count leaves the text empty, so bad arguments
  // are recorded before they are refused.
  std::string list = users ? std::string() : "(null)";
  for (int i = 0; users && i < count; ++i) list += (i ? "," : "") + arg(users[i]);
  VOB_CALL_ON(h, arg(dbid), arg(obsolete), arg(flag), list, arg(count), arg(view_tag),
              arg(event ? event->comment : nullptr));
  if (!sim::vobs().object(*v, dbid, __func__)) return VOB_E_NO_DBID;
  if (count < 0 || (count > 0 && !users)) return bad_argument(__func__);
  if (sim::is_object_lock(*v, dbid)) return sim::object_lock(*v, dbid, obsolete, users, count, event);
  sim::SimVobLock& l = v->lock;
  // Starting from a fresh lock drops the users and comment of an earlier one. Locking a locked VOB
  // therefore replaces the lock and is not an error.
  l = sim::SimVobLock{};
  l.locked = true;
  l.obsolete = obsolete != 0;
  // A null name inside the list is stored as an empty string, since std::string cannot be built
  // from null.
  for (int i = 0; i < count; ++i) l.users.push_back(users[i] ? users[i] : "");
  l.comment = event && event->comment ? event->comment : "";
  sim::vobs().add_event(*v, dbid, VOB_EVKIND_LOCK);
  return 0;
}

int vob_obj_unlock(vob_vob_h_t_struct* h, uint32_t dbid, const char* view_tag,
                   const vob_event_info_s* event) {
  VOB_CALL_ON(h, arg(dbid), arg(view_tag), arg(event ? event->comment : nullptr));
  if (!sim::vobs().object(*v, dbid, __func__)) return VOB_E_NO_DBID;
  if (sim::is_object_lock(*v, dbid)) return sim::object_unlock(*v, dbid, event);
  // Unlocking is not repeatable: a second call finds no lock and fails without adding an event.
  if (!v->lock.locked) {
    imsg_print(IMSG_ERROR, "VOB: object %u is not locked.\n", -1, dbid);
    return VOB_E_NOT_LOCKED;
  }
  // The reset clears the users, comment and obsolete mark along with the locked flag.
  v->lock = sim::SimVobLock{};
  sim::vobs().add_event(*v, dbid, VOB_EVKIND_UNLOCK);
  return 0;
}

int vob_ob_get_vob_owner_sid(vob_vob_h_t_struct* h, const credutl_sid_credentials_t** record) {
  VOB_CALL_ON(h);
  if (!record) return bad_argument(__func__);
  *record = sim::owner_record(*v);
  return 0;
}

}  // extern "C"

// Helpers of the protection calls, with C++ types: outside the C block.
namespace {
// Each sid is shown as its first byte, a colon and the number in the next four bytes, read in the
// host's byte order. First byte 1 and number 500 give "1:500"; further sids follow after commas.
std::string sid_list(const credutl_sid_s* sids, int n) {
  if (!sids) return "(null)";
  std::string out;
  for (int i = 0; i < n; ++i) {
    uint32_t id = 0;
    // The number starts at an odd offset, so it is copied out and not read through a uint32_t
    // pointer, which could be misaligned.
    std::memcpy(&id, sids[i].bytes + 1, sizeof id);
    out += (i ? "," : "") + std::to_string(sids[i].bytes[0]) + ":" + std::to_string(id);
  }
  return out;
}
std::string sid_text(const credutl_sid_s* sid) {
  if (!sid) return "(null)";
  // The whole struct has to match the marker byte for byte, the same test by which
  // vob_ob_protectvob keeps an old value.
  if (std::memcmp(sid, &CREDUTL_SID_DONTCARE, sizeof *sid) == 0) return "DONTCARE";
  return sid_list(sid, 1);
}

// The request that vob_ob_protectvob_scan stores and vob_ob_protectvob later carries out.
// replace_groups tells a call without new groups from one that replaces the list; rounds counts
// the scan calls made on the context.
struct Protection {
  credutl_sid_s owner, group;
  std::vector<credutl_sid_s> groups;
  bool replace_groups;
  int rounds;
};
// Requests are keyed by the address of their context, so an entry must be erased when its context
// is closed, or a later context at the same address would meet it. The map is made on first use
// and never destroyed, so it stays usable while static objects are torn down.
std::map<uintptr_t, Protection>& pending() {
  static auto* p = new std::map<uintptr_t, Protection>;
  return *p;
}
}  // namespace

extern "C" {

// The first call, with a null *context, opens a context and stores the request. Later calls pass
// that context back and count rounds; their owner and groups are recorded but do not change the
// stored request. The caller repeats while more is 1 and then hands the context to
// vob_ob_protectvob.
int vob_ob_protectvob_scan(vob_vob_h_t_struct* h, const credutl_sid_s* owner,
                           const credutl_sid_s* group, const credutl_sid_s* new_groups,
                           int new_count, const credutl_sid_s* old_groups, int old_count, int* a,
                           int* b, int* more, void** context) {
  SIM_RECORD(arg(static_cast<const void*>(h)), sid_text(owner), sid_text(group),
             sid_list(new_groups, new_count), arg(new_count), sid_list(old_groups, old_count),
             arg(old_count));
  // A scan that ends the protection (a failure, or nothing to change)
  // drops the context it made: protectvob is not called then.
  auto drop = [context]() {
    // The context is looked up with its own token, so a pointer the store does not know is left
    // untouched. Erasing the request and closing the context belong together.
    if (context && *context && sim::vobs().context_of(*context, sim::vobs().token_of(*context))) {
      pending().erase(reinterpret_cast<uintptr_t>(*context));
      sim::vobs().close_context(*context);
      *context = nullptr;
    }
  };
  // A planned failure is taken before the handle and arguments are looked at, and it may strike in
  // a later round, when a context is already open.
  if (int code = sim_probe::fault(__func__)) {
    drop();
    return code;
  }
  sim::SimVob* v = sim::vobs().vob(h, __func__);
  if (!v) {
    drop();
    return VOB_E_BAD_HANDLE;
  }
  if (!owner || !group || !a || !b || !more || !context || new_count < 0 ||
      (new_count > 0 && !new_groups) || old_count < 0 || (old_count > 0 && !old_groups))
    return bad_argument(__func__);
  if (!*context) {
    *context = sim::vobs().open_context(v->token);
    // The sids are copied, so the caller's arrays need not outlive this call. With a count of 0
    // the range is empty and new_groups may be null.
    pending()[reinterpret_cast<uintptr_t>(*context)] =
        Protection{*owner, *group, std::vector<credutl_sid_s>(new_groups, new_groups + new_count),
                   new_count > 0, 0};
  } else if (!sim::vobs().context_of(*context, v->token)) {
    imsg_print(IMSG_ERROR, "VOB: %s: no such context.\n", -1, __func__);
    return VOB_E_BAD_CONTEXT;
  }
  Protection& p = pending()[reinterpret_cast<uintptr_t>(*context)];
  // The round is counted before the comparison: with scan_rounds at 3, the first two calls set
  // more to 1 and the third sets it to 0. A value of 1 or less ends the scan in one call.
  ++p.rounds;
  *a = v->scan_objects;
  *b = 0;
  *more = p.rounds < v->scan_rounds ? 1 : 0;
  // With no objects to change the call still succeeds, but the caller gets a null context back,
  // whatever more says.
  if (*a == 0) drop();
  return 0;
}

int vob_ob_protectvob(vob_vob_h_t_struct* h, int a, int b, void** context) {
  SIM_RECORD(arg(static_cast<const void*>(h)), arg(a), arg(b));
  // A token of 0 means that the store does not know the context, which covers one that was already
  // used up.
  if (!context || !*context || !sim::vobs().token_of(*context)) {
    imsg_print(IMSG_ERROR, "VOB: %s: no such context.\n", -1, __func__);
    return VOB_E_BAD_CONTEXT;
  }
  // The context is used up whatever the outcome, a planned failure included.
  uintptr_t key = reinterpret_cast<uintptr_t>(*context);
  // The token and the request have to be read before the context is closed. The request is copied
  // by value because erase destroys the entry.
  uintptr_t made_for = sim::vobs().token_of(*context);
  Protection p = pending()[key];
  pending().erase(key);
  sim::vobs().close_context(*context);
  *context = nullptr;
  // The planned failure and the handle check come after the clean-up, so that their early returns
  // leave neither a context nor a pending request.
  FAULT(__func__);
  VOB_OR_FAIL(__func__, h);
  if (made_for != v->token) {
    imsg_print(IMSG_ERROR, "VOB: %s: the context is another VOB's.\n", -1, __func__);
    return VOB_E_BAD_CONTEXT;
  }
  // The record is read by byte offset, as its layout is defined.
  credutl_sid_s owner, group;
  // The layout is the owner at 0, the group at 34, a four-byte count at 68 and the groups from 72
  // on, 34 bytes each. Group 2 thus starts at 72 + 68 = 140.
  std::memcpy(&owner, &v->owner[0], sizeof owner);
  std::memcpy(&group, &v->owner[34], sizeof group);
  int32_t n = 0;
  std::memcpy(&n, &v->owner[68], sizeof n);
  std::vector<credutl_sid_s> groups(n);
  for (int32_t i = 0; i < n; ++i) std::memcpy(&groups[i], &v->owner[72 + 34 * i], 34);
  // DONTCARE keeps the value just read from the record, so a request can change the owner without
  // touching the group, or the other way round.
  if (std::memcmp(&p.owner, &CREDUTL_SID_DONTCARE, 34) != 0) owner = p.owner;
  if (std::memcmp(&p.group, &CREDUTL_SID_DONTCARE, 34) != 0) group = p.group;
  // New groups replace the whole old list and are not merged into it; without new groups the list
  // read above is written back.
  if (p.replace_groups) groups = p.groups;
  sim::set_owner(*v, owner, group, groups);
  return 0;
}

}  // extern "C"
