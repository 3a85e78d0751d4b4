// vob_obj: single objects of the simulated VOBs (identity, names, events,
// object locks, owner and protection, flags) and the library's cache.
#include "vob_obj.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "imsg.h"
#include "sim_probe.h"
#include "stg.h"
#include "vob_call.h"
#include "world_cmd.h"
#include "world_vob.h"
#include "world_vob_obj.h"

using sim_probe::arg;
using vob_call::bad_argument;
using vob_call::hv;
using vob_call::none;

namespace {

// Copies a text with its terminator into the caller's buffer, or leaves the buffer untouched on
// failure. A length equal to len is refused because the terminator needs a byte too: a 5-character
// name needs len of at least 6.
int put(const char* call, const std::string& text, size_t len, char* buf) {
  if (!buf) return bad_argument(call);
  if (text.size() >= len) {
    imsg_print(IMSG_ERROR, "VOB: %s: the text does not fit %lu bytes.\n", -1, call,
               static_cast<unsigned long>(len));
    return VOB_E_TOO_LONG;
  }
  std::memcpy(buf, text.c_str(), text.size() + 1);
  return 0;
}

std::string sid_arg(const credutl_sid_s* sid) {
  if (!sid) return "(null)";
  if (std::memcmp(sid, &CREDUTL_SID_DONTCARE, sizeof *sid) == 0) return "DONTCARE";
  uint32_t id = 0;
  // The id starts at byte 1, which need not be aligned for a uint32_t, so it is copied out rather
  // than read through a cast pointer.
  std::memcpy(&id, sid->bytes + 1, sizeof id);
  return std::to_string(sid->bytes[0]) + ":" + std::to_string(id);
}

}  // namespace

extern "C" {

int vob_obj_get_oid(vob_vob_h_t_struct* h, uint32_t dbid, tbs_oid_s* oid) {
  VOB_CALL_ON_OBJECT(h, dbid, 0, arg(dbid));
  if (!oid) return bad_argument(__func__);
  *oid = sim::objects().oid(*v, dbid);
  return 0;
}

int vob_obj_oid_to_dbid(vob_vob_h_t_struct* h, const tbs_oid_s* oid, uint32_t* dbid) {
  VOB_CALL_ON(h);
  if (!oid || !dbid) return bad_argument(__func__);
  // A dbid of 0 stands for no match, so the test and the lookup share one expression and *dbid is
  // written only when an object was found.
  if (uint32_t found = sim::objects().by_oid(*v, *oid)) {
    *dbid = found;
    return 0;
  }
  return none(__func__, "no object has that object id");
}

// A missing object is a valid answer here, not an error, so this uses VOB_CALL_ON and counts the
// dbid itself; the return code stays 0 either way.
int vob_obj_exists(vob_vob_h_t_struct* h, uint32_t dbid, int* flag) {
  VOB_CALL_ON(h, arg(dbid));
  if (!flag) return bad_argument(__func__);
  *flag = v->objects.count(dbid) ? 1 : 0;
  return 0;
}

int vob_obj_dump(vob_vob_h_t_struct* h, uint32_t dbid, int flag) {
  VOB_CALL_ON(h, arg(dbid), arg(flag));
  auto it = v->objects.find(dbid);
  if (it == v->objects.end()) {
    // The printf below dereferences the iterator, so this branch has to leave the function when
    // the dbid is not in the map.
    OBJECT_OR_FAIL(__func__, dbid, 0);
  }
  std::printf("object %u: meta-type %d, %lu events\n", dbid, it->second.mtype,
              static_cast<unsigned long>(it->second.events.size()));
  // Pushes the line out of stdio's buffer at once, so it keeps its place among output that does
  // not pass through that buffer.
  std::fflush(stdout);
  return 0;
}

int vob_resolve_general(const char* text, vob_objsel_kind_t kind, int a, int b,
                        vob_vob_h_t_struct** h, uint32_t* dbid, int c, vob_mtype_t* mtype, int d,
                        int e, int f) {
  SIM_CALL(arg(text), arg(kind), arg(a), arg(b), arg(c), arg(d), arg(e), arg(f));
  if (!text || !h || !dbid || !mtype) return bad_argument(__func__);
  // The result is collected in a local, so a selector that fails to resolve leaves all three of
  // the caller's outputs as they were.
  sim::ResolvedObject found;
  int rc = sim::resolve_selector(text, kind, &found);
  // Only the not-found code is translated into this library's own answer; any other nonzero code
  // from the resolver goes back to the caller unchanged.
  if (rc == sim::kNameNotFound) return none(__func__, "the selector names no object");
  if (rc != 0) return rc;
  *h = found.vob;
  *dbid = found.dbid;
  *mtype = found.mtype;
  return 0;
}

int vob_obj_resolve(vob_vob_h_t_struct* h, vob_mtype_t mtype, const char* name, uint32_t* dbid) {
  VOB_CALL_ON(h, arg(mtype), arg(name));
  if (!name || !dbid) return bad_argument(__func__);
  if (uint32_t found = sim::objects().named(*v, mtype, name)) {
    *dbid = found;
    return 0;
  }
  return none(__func__, "no object of that meta-type has the name");
}

int vob_obj_get_name(vob_vob_h_t_struct* h, uint32_t dbid, size_t len, char* buf) {
  VOB_CALL_ON_OBJECT(h, dbid, 0, arg(dbid), arg(long(len)));
  const sim::SimObjectExtra& x = sim::objects().extra(*v, dbid);
  // The name test comes before the buffer test inside put, so an unnamed object answers
  // VOB_E_MTYPE even when buf is null.
  if (!x.named) {
    imsg_print(IMSG_ERROR, "VOB: object %u has no name.\n", -1, dbid);
    return VOB_E_MTYPE;
  }
  return put(__func__, x.name, len, buf);
}

int vob_obj_set_name(vob_vob_h_t_struct* h, uint32_t dbid, int a, const char* name,
                     const char* view_tag, const vob_event_info_s* event, int b, int c) {
  VOB_CALL_ON_OBJECT(h, dbid, 0, arg(dbid), arg(a), arg(name), arg(view_tag),
                     arg(event ? event->comment : nullptr), arg(b), arg(c));
  if (!name || !*name || !event) return bad_argument(__func__);
  sim::SimObjectExtra& x = sim::objects().extra(*v, dbid);
  if (!x.named) {
    imsg_print(IMSG_ERROR, "VOB: object %u has no name.\n", -1, dbid);
    return VOB_E_MTYPE;
  }
  // The search is limited to the object's own meta-type, so a label type and a branch type may
  // share a name. The object must exist by now, because operator[] on the map would otherwise
  // create an entry for the dbid.
  if (sim::objects().named(*v, v->objects[dbid].mtype, name, dbid)) {
    imsg_print(IMSG_ERROR, "VOB: the name \"%s\" is taken.\n", -1, name);
    return VOB_E_NAME_TAKEN;
  }
  // The rename and its event come after every refusal, so a rejected name leaves neither a changed
  // object nor a modification event behind.
  sim::rename_object(*v, dbid, name);
  sim::objects().add_event(*v, dbid, VOB_EVKIND_MODIFICATION, event);
  return 0;
}

// Hands out an object's events newest first, a batch at a time; the cursor keeps the position
// between calls, and the lambda receives it by reference and advances it.
int vob_obj_next_evenths(vob_vob_h_t_struct* h, uint32_t dbid, int flag,
                         vob_cursor_h_t_struct** cursor, int batch, uint32_t* events,
                         int* count) {
  VOB_CALL_ON_OBJECT(h, dbid, 0, arg(dbid), arg(flag), arg(batch));
  return sim::vobs().next(__func__, *v, cursor, batch, 32, events, count, [&](size_t& at) {
    // The list is read from its end. With 5 events and a batch of 2, at = 0 gives indexes 4 and 3,
    // at = 2 gives 2 and 1, and at = 4 gives only index 0, so n is 1. The following round returns
    // 0.
    const auto& list = v->objects[dbid].events;  // newest last
    int n = 0;
    while (n < batch && at < list.size()) events[n++] = list[list.size() - 1 - at++].second;
    return n;
  });
}

int vob_event_get_info(vob_vob_h_t_struct* h, uint32_t event, int32_t area,
                       vob_event_info_s* info) {
  VOB_CALL_ON(h, arg(event), arg(area));
  if (!info) return bad_argument(__func__);
  sim::SimEventRecord* r = sim::objects().event(*v, event);
  if (!r) {
    imsg_print(IMSG_ERROR, "VOB: no event with dbid %u.\n", -1, event);
    return VOB_E_NO_DBID;
  }
  info->area = area;
  info->kind = r->kind;
  info->time = r->time;
  info->extra = 0;
  // The texts go out through stg_area_strdup in the caller's area instead of as pointers into the
  // record, whose comment vob_event_change_comment alters in place.
  info->user = stg_area_strdup(area, r->user.c_str());
  info->group = stg_area_strdup(area, r->group.c_str());
  info->fullname = stg_area_strdup(area, r->fullname.c_str());
  info->host = stg_area_strdup(area, r->host.c_str());
  info->comment = stg_area_strdup(area, r->comment.c_str());
  info->aux_dbid = r->aux;
  info->op = r->op;
  return 0;
}

int vob_event_change_comment(vob_vob_h_t_struct* h, uint32_t event, const char* comment,
                             const char* view_tag, vob_com_actn_t action) {
  VOB_CALL_ON(h, arg(event), arg(comment), arg(view_tag), arg(action));
  // The pointer leads to the stored record itself, so the edits below take effect without a write
  // back. The lookup comes first, so an unknown event answers VOB_E_NO_DBID even with a null
  // comment.
  sim::SimEventRecord* r = sim::objects().event(*v, event);
  if (!r) {
    imsg_print(IMSG_ERROR, "VOB: no event with dbid %u.\n", -1, event);
    return VOB_E_NO_DBID;
  }
  if (!comment) return bad_argument(__func__);
  // The texts are joined with no separator: appending "cd" to "ab" gives "abcd", and prepending it
  // gives "cdab". An unknown action leaves the comment unchanged.
  switch (action) {
    case VOB_COM_ACTN_APPEND: r->comment += comment; break;
    case VOB_COM_ACTN_PREPEND: r->comment = comment + r->comment; break;
    case VOB_COM_ACTN_REPLACE: r->comment = comment; break;
    default: return bad_argument(__func__);
  }
  return 0;
}

int vob_type_find_gtype(vob_vob_h_t_struct* h, uint32_t dbid, vob_vob_h_t_struct** gh,
                        uint32_t* gdbid) {
  VOB_CALL_ON_OBJECT(h, dbid, 0, arg(dbid));
  if (!gh || !gdbid) return bad_argument(__func__);
  const sim::SimObjectExtra& x = sim::objects().extra(*v, dbid);
  // The link is kept as a token for the other VOB, with 0 for no link. A token that leads to no
  // VOB gets the same answer as an unlinked object.
  sim::SimVob* g = x.global_vob ? sim::vob_of_token(x.global_vob) : nullptr;
  if (!g) return none(__func__, "the object is linked to no global type");
  *gh = sim::vobs().handle(*g);
  *gdbid = x.global_dbid;
  return 0;
}

int vob_obj_get_fstat_db(vob_vob_h_t_struct* h, uint32_t dbid, int flags, vob_fstat_s* st) {
  VOB_CALL_ON_OBJECT(h, dbid, 0, arg(dbid), arg(flags));
  if (!st) return bad_argument(__func__);
  const sim::SimObjectExtra& x = sim::objects().extra(*v, dbid);
  // Clears the whole record first, so fields other than mode, owner and group read as zero instead
  // of whatever the caller had there.
  std::memset(st, 0, sizeof *st);
  st->mode = x.mode;
  st->owner = x.owner;
  st->group = x.group;
  return 0;
}

// Changes owner, group and mode independently, each with its own value for leaving it alone:
// CREDUTL_SID_DONTCARE for the two ids and -1 for the mask.
int vob_obj_protect_sid(vob_vob_h_t_struct* h, uint32_t dbid, int a, int b, int c,
                        const credutl_sid_s* owner, const credutl_sid_s* group, int32_t mask,
                        int32_t mode, const char* view_tag, const vob_event_info_s* event) {
  VOB_CALL_ON_OBJECT(h, dbid, 0, arg(dbid), arg(a), arg(b), arg(c), sid_arg(owner), sid_arg(group),
                     arg(mask), arg(mode), arg(view_tag), arg(event ? event->comment : nullptr));
  if (!owner || !group || !event) return bad_argument(__func__);
  sim::SimObjectExtra& x = sim::objects().extra(*v, dbid);
  if (std::memcmp(owner, &CREDUTL_SID_DONTCARE, sizeof *owner) != 0) x.owner = *owner;
  if (std::memcmp(group, &CREDUTL_SID_DONTCARE, sizeof *group) != 0) x.group = *group;
  // Only bits set in mask are taken from mode. In octal, a stored 0755 with mask 0077 and mode
  // 0640 becomes 0700 | 0040 = 0740; the owner digit of the request is ignored. A mask of -1 skips
  // the step rather than replacing every bit.
  if (mask != -1) x.mode = (x.mode & ~uint32_t(mask)) | (uint32_t(mode) & uint32_t(mask));
  // The event is added even when both ids are DONTCARE and the mask is -1, so a call that changes
  // nothing still shows in the object's history.
  sim::objects().add_event(*v, dbid, VOB_EVKIND_MODIFICATION, event);
  return 0;
}

int vob_obj_get_obsolete(vob_vob_h_t_struct* h, uint32_t dbid, int flags, int* flag) {
  VOB_CALL_ON_OBJECT(h, dbid, 0, arg(dbid), arg(flags));
  if (!flag) return bad_argument(__func__);
  *flag = sim::objects().extra(*v, dbid).obsolete ? 1 : 0;
  return 0;
}

int vob_obj_is_predefined(vob_vob_h_t_struct* h, uint32_t dbid, int* flag) {
  VOB_CALL_ON_OBJECT(h, dbid, 0, arg(dbid));
  if (!flag) return bad_argument(__func__);
  *flag = sim::objects().extra(*v, dbid).predefined ? 1 : 0;
  return 0;
}

int vob_obj_get_guard_flag(vob_vob_h_t_struct* h, uint32_t dbid, int* flag) {
  VOB_CALL_ON_OBJECT(h, dbid, 0, arg(dbid));
  if (!flag) return bad_argument(__func__);
  *flag = sim::objects().extra(*v, dbid).guard ? 1 : 0;
  return 0;
}

int vob_obj_has_hlink(vob_vob_h_t_struct* h, uint32_t dbid, uint32_t type, int flags, int* has) {
  VOB_CALL_ON_OBJECT(h, dbid, 0, arg(dbid), arg(type), arg(flags));
  if (!has) return bad_argument(__func__);
  *has = 0;
  // Compares the wanted type with the types recorded on the object. The type is not looked up, so
  // a dbid that names nothing simply yields 0, and duplicates in the list do no harm.
  for (uint32_t t : sim::objects().extra(*v, dbid).hlink_types)
    if (t == type) *has = 1;
  return 0;
}

// Switches the shared cache flag or prints it; a and c are only recorded. The counter counts
// requests, not changes: two ON calls in a row add 2.
int vob_ob_all_cache_action(int a, vob_cache_actn_t action, int c) {
  SIM_CALL(arg(a), arg(action), arg(c));
  sim::ObjectWorld& w = sim::objects();
  switch (action) {
    case VOB_CACHE_ACTN_ON:
      w.cache_on = true;
      ++w.cache_switches;
      return 0;
    case VOB_CACHE_ACTN_OFF:
      w.cache_on = false;
      ++w.cache_switches;
      return 0;
    case VOB_CACHE_ACTN_PRINT_STATS:
      std::printf("object cache: %s, %ld switches\n", w.cache_on ? "on" : "off",
                  w.cache_switches);
      std::fflush(stdout);
      return 0;
    default:
      return bad_argument(__func__);
  }
}

}  // extern "C"
