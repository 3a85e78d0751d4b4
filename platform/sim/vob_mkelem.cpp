// vob_ calls of element creation over the simulated world: directory
// resolution and lookup, the checkout event of a directory version, and the
// new element itself.
#include <string>

#include "imsg.h"
#include "sim_probe.h"
#include "vob_call.h"
#include "vob_mkelem.h"
#include "vob_obj.h"
#include "world_view.h"
#include "world_vob.h"
#include "world_vob_elem.h"
#include "world_vob_obj.h"
#include "world_vob_type.h"

using sim_probe::arg;
using vob_call::fail;
using vob_call::hv;

namespace {

// The pathname of the directory element that a directory version belongs to.
const sim::SimVobObject* directory_of(sim::SimVob& v, uint32_t ver, const char* call, int* rc) {
  // The code goes to rc on a failure and is left alone otherwise, so a caller returns it as it
  // stands when the result is null.
  const sim::SimVobObject* vo = sim::vobs().object(v, ver, call);
  if (!vo) {
    *rc = VOB_E_NO_DBID;
    return nullptr;
  }
  // The step from version to element goes through the element facts. An object that is no version
  // gives null here and ends in the same VOB_E_MTYPE as a version of a file element.
  const sim::SimVobObject* eo =
      (vo->mtype == VOB_MTYPE_VERSION || vo->mtype == VOB_MTYPE_DIRECTORY_VERSION)
          ? sim::vobs().object(v, sim::elems().facts(v, ver).element, call)
          : nullptr;
  if (!eo || eo->mtype != VOB_MTYPE_DIRECTORY_ELEMENT) {
    *rc = fail(call, VOB_E_MTYPE, "not a directory version");
    return nullptr;
  }
  return eo;
}

// A path that lies in no view has a null view and counts as not in a snapshot.
bool in_snapshot(const char* path) {
  const sim::SimView* view = sim::views().place(path).view;
  return view && view->snapshot;
}

// The constructor of the namespace-scope object g_mkelem_hooks installs in_snapshot, so no call
// has to do it first.
struct MkelemHooks {
  MkelemHooks() { sim_probe::set_snapshot_test(&in_snapshot); }
} g_mkelem_hooks;

}  // namespace

extern "C" {

// Resolves the path to an element, then to the version of it that the view selects. Both outputs
// are written on success alone; a and b are recorded and not used.
int vob_resolve_nsdir(const char* path, int a, int b, vob_vob_h_t_struct** h, uint32_t* ver) {
  SIM_CALL(arg(path), arg(a), arg(b));
  if (!path || !h || !ver) return fail(__func__, VOB_E_BAD_ARGUMENT, "a missing argument");
  sim::ElemWorld::Found f = sim::elems().resolve(path);
  const sim::SimVobObject* o =
      f.vob && f.dbid ? sim::vobs().object(*f.vob, f.dbid, __func__) : nullptr;
  // Zero stands for no version. A path outside a VOB, an element that is not a directory and a
  // directory with nothing selected all end as VOB_E_NOT_FOUND.
  uint32_t selected = o && o->mtype == VOB_MTYPE_DIRECTORY_ELEMENT
                          ? sim::elems().selected(*f.vob, f.dbid, f.view_tag)
                          : 0;
  if (!selected) return VOB_E_NOT_FOUND;
  *h = sim::vobs().handle(*f.vob);
  *ver = selected;
  return 0;
}

int vob_nsdir_lookup_obj(vob_vob_h_t_struct* h, uint32_t dirver, const char* leaf, uint32_t* dbid) {
  VOB_CALL_ON(h, arg(dirver), arg(leaf));
  if (!leaf || !dbid) return fail(__func__, VOB_E_BAD_ARGUMENT, "a missing argument");
  int rc = 0;
  const sim::SimVobObject* dir = directory_of(*v, dirver, __func__, &rc);
  if (!dir) return rc;
  // The lookup joins pathnames: directory "/src" and leaf "a.c" ask for "/src/a.c". The version
  // serves to find its directory element.
  uint32_t found = sim::elems().element_at(*v, dir->pathname + "/" + leaf);
  if (!found) return VOB_E_NOT_FOUND;
  *dbid = found;
  return 0;
}

int vob_obj_find_event(vob_vob_h_t_struct* h, uint32_t dbid, vob_evkind_t kind, int32_t area,
                       vob_event_info_s* info) {
  VOB_CALL_ON(h, arg(dbid), arg(kind), arg(area));
  if (!info) return fail(__func__, VOB_E_BAD_ARGUMENT, "a missing argument");
  const sim::SimVobObject* o = sim::vobs().object(*v, dbid, __func__);
  if (!o) return VOB_E_NO_DBID;
  // Events are searched from the back, so the last one added of the kind wins: kinds 1, 2, 1 with
  // ids 5, 6, 9 give id 9 for kind 1.
  for (auto it = o->events.rbegin(); it != o->events.rend(); ++it) {
    if (it->first != kind) continue;
    return vob_event_get_info(h, it->second, area, info);
  }
  return VOB_E_NOT_FOUND;
}

// Every check comes before add_element, so a refused call leaves no element behind. The arguments
// dir, eltype_name, zero, view_tag and master are recorded and not used.
int vob_elem_create_cat_pname(vob_vob_h_t_struct* h, uint32_t dirver, const char* dir,
                              const char* leaf, uint32_t eltype, const char* eltype_name, int zero,
                              int mode, const char* view_tag, const vob_event_info_s* ev,
                              int master, uint32_t* elem) {
  VOB_CALL_ON(h, arg(dirver), arg(dir), arg(leaf), arg(eltype), arg(eltype_name), arg(zero),
              arg(mode), arg(view_tag), arg(master));
  if (!leaf || !*leaf || !elem)
    return fail(__func__, VOB_E_BAD_ARGUMENT, "a missing argument");
  const sim::SimVobObject* dv = sim::vobs().object(*v, dirver, __func__);
  if (!dv) return VOB_E_NO_DBID;
  // This has to precede directory_of, which accepts a VOB_MTYPE_DIRECTORY_VERSION too and would
  // let a version through that is not checked out.
  if (dv->mtype != VOB_MTYPE_VERSION)
    return fail(__func__, VOB_E_NOT_CHECKED_OUT, "the directory version is not checked out");
  int rc = 0;
  const sim::SimVobObject* d = directory_of(*v, dirver, __func__, &rc);
  if (!d) return rc;
  const std::string pathname = d->pathname + "/" + leaf;
  if (sim::elems().element_at(*v, pathname))
    return fail(__func__, VOB_E_NAME_TAKEN, "the name exists");
  const sim::SimVobObject* t = sim::vobs().object(*v, eltype, __func__);
  if (!t || t->mtype != VOB_MTYPE_ELEMENT_TYPE)
    return fail(__func__, VOB_E_MTYPE, "no such element type");
  uint32_t directory_type = sim::types().find(*v, 13, "directory");
  // An element is a directory if its type is the "directory" type itself or has that type among
  // its supertypes.
  bool directory = eltype == directory_type;
  for (uint32_t s : sim::types().supertypes(*v, eltype)) directory = directory || s == directory_type;
  uint32_t made = sim::elems().add_element(*v, pathname, directory, 1);
  sim::elems().facts(*v, made).eltype = eltype;
  // A mode of -1 asks for the default, 0755 for a directory and 0644 for a file. Other values keep
  // their low twelve bits, so 0100644 becomes 0644.
  sim::objects().extra(*v, made).mode = mode == -1 ? (directory ? 0755u : 0644u) : uint32_t(mode) & 07777u;
  sim::SimVobObject* mo = sim::vobs().object(*v, made, __func__);
  // The caller's comment goes to the last event in the new element's list; without an event or a
  // comment nothing is changed.
  if (ev && ev->comment && !mo->events.empty())
    if (sim::SimEventRecord* r = sim::objects().event(*v, mo->events.back().second)) r->comment = ev->comment;
  *elem = made;
  return 0;
}

}  // extern "C"
