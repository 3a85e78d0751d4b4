// vob_: type objects over the VOB store and its type facts.
#include <cstring>
#include <string>

#include "imsg.h"
#include "sim_probe.h"
#include "stg.h"
#include "vob_call.h"
#include "vob_type.h"
#include "world_vob_obj.h"
#include "world_vob_type.h"

using sim_probe::arg;
using vob_call::bad_argument;
using vob_call::hv;

namespace {

// Renders a replica type record for the call log: gateway 7 with filters (1,5) and (2,9) gives
// "7:2 1/5 2/9".
std::string arg_filters(const vob_rptype_info_s* info) {
  if (!info) return "(null)";
  std::string s = std::to_string(info->gateway_dbid) + ":" + std::to_string(info->filter_count);
  // This runs before the record has been validated, so a null filter array or a negative count
  // must simply end the text after the count.
  for (int32_t i = 0; info->filters && i < info->filter_count; ++i)
    s += " " + std::to_string(info->filters[i].kind) + "/" + std::to_string(info->filters[i].value);
  return s;
}

// The facts of a type of the handle's VOB with a meta-type `wanted` accepts,
// or null with the call's code in *code (message printed).
template <class Accept>
sim::SimTypeFacts* type_of(vob_vob_h_t_struct* h, uint32_t dbid, const char* call, int* code,
                           sim::SimVob** vob, Accept wanted) {
  // The checks run from handle to object to meta-type, each with its own code, so a caller can
  // tell which of them failed. *code is written only on failure.
  sim::SimVob* v = sim::vobs().vob(h, call);
  if (!v) {
    *code = VOB_E_BAD_HANDLE;
    return nullptr;
  }
  sim::SimVobObject* o = sim::vobs().object(*v, dbid, call);
  if (!o) {
    *code = VOB_E_NO_DBID;
    return nullptr;
  }
  if (!wanted(o->mtype)) {
    imsg_print(IMSG_ERROR, "VOB: %s: object %u is a %s.\n", -1, call, dbid,
               vob_utl_mtype_to_str(o->mtype));
    *code = VOB_E_MTYPE;
    return nullptr;
  }
  // Callers that also need the VOB pass a place for it; it is filled only once all the checks have
  // passed.
  if (vob) *vob = v;
  // The address is that of the stored facts, not of a copy, so the redefine calls change the type
  // by writing through it.
  return &sim::types().facts(*v, dbid);
}

bool any_type(vob_mtype_t m) { return sim::is_type_mtype(m); }
bool element_type(vob_mtype_t m) { return m == VOB_MTYPE_ELEMENT_TYPE; }
bool label_type(vob_mtype_t m) { return m == VOB_MTYPE_LABEL_TYPE; }
bool branch_type(vob_mtype_t m) { return m == VOB_MTYPE_BRANCH_TYPE; }
bool replica_type(vob_mtype_t m) { return m == VOB_MTYPE_REPLICA_TYPE; }

// Declares code_, v and t in the function that uses it and returns from that function on failure.
// It can therefore stand only once per scope, in a function returning int. The last line keeps
// callers that need only t free of an unused-variable warning.
#define TYPE_OR_FAIL(name, h, dbid, accept)                                   \
  int code_ = 0;                                                              \
  sim::SimVob* v = nullptr;                                                   \
  sim::SimTypeFacts* t = type_of((h), (dbid), (name), &code_, &v, (accept)); \
  if (!t) return code_;                                                       \
  (void)v;

// The redefine calls run this last, after their checks and writes, so a refused redefinition adds
// no event.
void modified(sim::SimVob& v, uint32_t dbid, const vob_event_info_s* event) {
  sim::objects().add_event(v, dbid, VOB_EVKIND_MODIFICATION, event);
}

}  // namespace

extern "C" {

int vob_type_get_master_kind(vob_vob_h_t_struct* h, uint32_t dbid, vob_master_kind_t* kind) {
  SIM_CALL(hv(h), arg(dbid));
  // The type is checked before the output pointer, so a bad handle or dbid is reported ahead of a
  // null kind; the other getters here keep the same order.
  TYPE_OR_FAIL(__func__, h, dbid, any_type);
  if (!kind) return bad_argument(__func__);
  *kind = t->master_kind;
  return 0;
}

int vob_type_get_globalness(vob_vob_h_t_struct* h, uint32_t dbid, vob_globalness_t* glob) {
  SIM_CALL(hv(h), arg(dbid));
  TYPE_OR_FAIL(__func__, h, dbid, any_type);
  if (!glob) return bad_argument(__func__);
  *glob = t->globalness;
  return 0;
}

int vob_type_get_occurs(vob_vob_h_t_struct* h, uint32_t dbid, vob_occurs_t* occurs) {
  SIM_CALL(hv(h), arg(dbid));
  TYPE_OR_FAIL(__func__, h, dbid, any_type);
  if (!occurs) return bad_argument(__func__);
  *occurs = t->occurs;
  return 0;
}

int vob_type_next_supertypes(vob_vob_h_t_struct* h, uint32_t dbid,
                             vob_cursor_h_t_struct** cursor, int batch, uint32_t* supers,
                             int* count) {
  SIM_CALL(hv(h), arg(dbid), arg(batch));
  TYPE_OR_FAIL(__func__, h, dbid, any_type);
  return sim::vobs().next(__func__, *v, cursor, batch, 1, supers, count, [&](size_t& at) {
    // The chain is built anew at each step and the cursor holds only an index into it. For a chain
    // of 12 then 9, the first step gives 12, the second 9, and the third returns 0.
    std::vector<uint32_t> chain = sim::types().supertypes(*v, dbid);
    if (at >= chain.size()) return 0;
    supers[0] = chain[at++];
    return 1;
  });
}

// Finds the type manager in force for an element type: its own if it has one, otherwise the first
// found among its supertypes. If type 20 has none and its supertype 15 has "text_file", buf
// receives "text_file" and *def is 15.
int vob_type_find_mgr_name(vob_vob_h_t_struct* h, uint32_t dbid, uint32_t* def, size_t len,
                           char* buf) {
  SIM_CALL(hv(h), arg(dbid), arg(long(len)));
  TYPE_OR_FAIL(__func__, h, dbid, element_type);
  if (!def || !buf) return bad_argument(__func__);
  std::vector<uint32_t> way = sim::types().supertypes(*v, dbid);
  // The type itself goes to the front, so that its own manager wins over an inherited one.
  way.insert(way.begin(), dbid);
  for (uint32_t at : way) {
    const std::string& name = sim::types().facts(*v, at).manager;
    // An empty manager means the type defines none, and the search moves on to the next type.
    if (name.empty()) continue;
    // A name that does not fit ends the search with an error; going on would report a manager the
    // type does not use. "text_file" has 9 characters and needs len of at least 10.
    if (name.size() >= len) {
      imsg_print(IMSG_ERROR, "VOB: %s: the text does not fit %lu bytes.\n",
                 -1, __func__, static_cast<unsigned long>(len));
      return VOB_E_TOO_LONG;
    }
    std::memcpy(buf, name.c_str(), name.size() + 1);
    *def = at;
    return 0;
  }
  imsg_print(IMSG_ERROR, "VOB: element type %u has no type manager.\n", -1, dbid);
  return VOB_E_NOT_FOUND;
}

// Only ptime comes from the type's facts, as 0 or 1; word is set to 0 for every element type.
int vob_eltype_get_info(vob_vob_h_t_struct* h, uint32_t dbid, int32_t* word, int32_t* ptime) {
  SIM_CALL(hv(h), arg(dbid));
  TYPE_OR_FAIL(__func__, h, dbid, element_type);
  if (!word || !ptime) return bad_argument(__func__);
  *word = 0;
  *ptime = t->ptime ? 1 : 0;
  return 0;
}

int vob_eltype_get_mergetype(vob_vob_h_t_struct* h, uint32_t dbid, vob_mergetype_s* merge) {
  SIM_CALL(hv(h), arg(dbid));
  TYPE_OR_FAIL(__func__, h, dbid, element_type);
  if (!merge) return bad_argument(__func__);
  merge->value = t->mergetype;
  return 0;
}

int vob_eltype_redefine(vob_vob_h_t_struct* h, uint32_t dbid, const char* mgr, uint32_t super,
                        vob_globalness_t glob, int a, int b, int c, int ptime,
                        vob_mergetype_s merge, const char* view_tag,
                        const vob_event_info_s* event) {
  SIM_CALL(hv(h), arg(dbid), arg(mgr), arg(super), arg(glob), arg(a), arg(b), arg(c), arg(ptime),
           arg(merge.value), arg(view_tag), arg(static_cast<const void*>(event)));
  TYPE_OR_FAIL(__func__, h, dbid, element_type);
  // The range test relies on NONE being the lowest and AS_IS the highest accepted value. All the
  // refusals stand before the first write, so a rejected call leaves the type as it was.
  if (glob < VOB_GLOBALNESS_NONE || glob > VOB_GLOBALNESS_AS_IS) return bad_argument(__func__);
  // A super of 0 means the type has no supertype and needs no check.
  if (super != 0) {
    sim::SimVobObject* o = sim::vobs().object(*v, super, __func__);
    if (!o || o->mtype != VOB_MTYPE_ELEMENT_TYPE || super == dbid)
      return bad_argument(__func__);
    // Keeps the supertype chain free of rings. If type 5 already has supertype 3, giving type 3
    // the supertype 5 is refused, because 3 turns up among the supertypes of 5.
    for (uint32_t up : sim::types().supertypes(*v, super))
      if (up == dbid) return bad_argument(__func__);
  }
  // A null manager clears the type's own one, after which vob_type_find_mgr_name looks to the
  // supertypes.
  t->manager = mgr ? mgr : "";
  t->supertype = super;
  // AS_IS is a request to keep the present setting and is never stored as one.
  if (glob != VOB_GLOBALNESS_AS_IS) t->globalness = glob;
  t->ptime = ptime != 0;
  t->mergetype = merge.value;
  modified(*v, dbid, event);
  return 0;
}

int vob_lbtype_redefine(vob_vob_h_t_struct* h, uint32_t dbid, vob_occurs_t occurs,
                        vob_globalness_t glob, int a, vob_master_kind_t kind,
                        const char* view_tag, const vob_event_info_s* event) {
  SIM_CALL(hv(h), arg(dbid), arg(occurs), arg(glob), arg(a), arg(kind), arg(view_tag),
           arg(static_cast<const void*>(event)));
  TYPE_OR_FAIL(__func__, h, dbid, label_type);
  if (glob < VOB_GLOBALNESS_NONE || glob > VOB_GLOBALNESS_AS_IS) return bad_argument(__func__);
  t->occurs = occurs;
  if (glob != VOB_GLOBALNESS_AS_IS) t->globalness = glob;
  // Label types also take a master kind here; the branch type call below has no such parameter and
  // leaves that fact alone.
  t->master_kind = kind;
  modified(*v, dbid, event);
  return 0;
}

int vob_brtype_redefine(vob_vob_h_t_struct* h, uint32_t dbid, vob_occurs_t occurs,
                        vob_globalness_t glob, int a, const char* view_tag,
                        const vob_event_info_s* event) {
  SIM_CALL(hv(h), arg(dbid), arg(occurs), arg(glob), arg(a), arg(view_tag),
           arg(static_cast<const void*>(event)));
  TYPE_OR_FAIL(__func__, h, dbid, branch_type);
  if (glob < VOB_GLOBALNESS_NONE || glob > VOB_GLOBALNESS_AS_IS) return bad_argument(__func__);
  t->occurs = occurs;
  if (glob != VOB_GLOBALNESS_AS_IS) t->globalness = glob;
  modified(*v, dbid, event);
  return 0;
}

int vob_rptype_get_info(vob_vob_h_t_struct* h, uint32_t dbid, stg_area_t area,
                        vob_rptype_info_s* info) {
  SIM_CALL(hv(h), arg(dbid), arg(area));
  TYPE_OR_FAIL(__func__, h, dbid, replica_type);
  if (!info) return bad_argument(__func__);
  vob_rptype_filter_s* filters = nullptr;
  // With no filters nothing is allocated, and the record goes out with a null array and a count of
  // 0, a form vob_rptype_redefine accepts.
  if (!t->filters.empty()) {
    filters = static_cast<vob_rptype_filter_s*>(
        stg_alloc(area, t->filters.size() * sizeof(vob_rptype_filter_s)));
    // The array is obtained before info is touched, so when storage runs out the caller's record
    // is unchanged.
    if (!filters) {
      imsg_print(IMSG_ERROR, "VOB: %s: no storage in area %d.\n", -1, __func__, area);
      return VOB_E_BAD_ARGUMENT;
    }
    for (size_t i = 0; i < t->filters.size(); ++i)
      filters[i] = vob_rptype_filter_s{t->filters[i].first, t->filters[i].second};
  }
  info->gateway_dbid = t->gateway;
  info->filter_count = int32_t(t->filters.size());
  info->filters = filters;
  return 0;
}

int vob_rptype_free_info(vob_vob_h_t_struct* h, vob_rptype_info_s* info) {
  // The filters must be written to the log before the block below frees them, since arg_filters
  // reads the array.
  SIM_RECORD(hv(h), arg_filters(info));
  // The record's blocks go whatever the call answers.
  if (info) {
    stg_free(info->filters);
    // Clearing the pointer and the count keeps a second call on the same record from freeing the
    // array again.
    info->filters = nullptr;
    info->filter_count = 0;
  }
  // The fault check is kept apart from the recording so that the release sits between them; a
  // planned failure must not leave the caller's array allocated.
  FAULT(__func__);
  if (!sim::vobs().vob(h, __func__)) return VOB_E_BAD_HANDLE;
  if (!info) return bad_argument(__func__);
  return 0;
}

int vob_rptype_redefine(vob_vob_h_t_struct* h, uint32_t dbid, const vob_rptype_info_s* info,
                        const char* view_tag, const vob_event_info_s* event) {
  SIM_CALL(hv(h), arg(dbid), arg_filters(info), arg(view_tag),
           arg(static_cast<const void*>(event)));
  TYPE_OR_FAIL(__func__, h, dbid, replica_type);
  // A count of 0 is accepted with or without an array and removes all filters; only a positive
  // count needs one.
  if (!info || info->filter_count < 0 || (info->filter_count > 0 && !info->filters))
    return bad_argument(__func__);
  t->gateway = info->gateway_dbid;
  // The new list replaces the old one instead of adding to it. The pairs are copied in order, so
  // the caller may free its record afterwards and vob_rptype_get_info returns them in the same
  // order.
  t->filters.clear();
  for (int32_t i = 0; i < info->filter_count; ++i)
    t->filters.emplace_back(info->filters[i].kind, info->filters[i].value);
  modified(*v, dbid, event);
  return 0;
}

}  // extern "C"
