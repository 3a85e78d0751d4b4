/*
 * Reads, rewrites and prints an element type through VOB library calls made with the rep's VOB
 * handle and dbid. The type manager readers all come down to one library query. redefine leans on
 * the readers: the library call takes a full definition, so a part that the update record does not
 * give is first read from the type, apart from globalness, which has an as-is value. insert_own
 * prints with the same readers and reports a failure part by part.
 */
#include "rpo_element_type_rep.h"

#include <ostream>

#include "gcl_imsg_redirect.h"
#include "rpo_buffers.h"
#include "rpo_element_type.h"
#include "rpo_event_info.h"
#include "rpo_null_instance.h"

template class RPO_TypeFamilyRep<RPO_ElementTypeRep, RPO_ElementTypeUpdate, VOB_MTYPE_ELEMENT_TYPE,
                                 true>;

RPO_ElementTypeRep* RPO_ElementTypeRep::m_null_instance = nullptr;

void RPO_ElementTypeRep::type_manager(GCL_Status& st, GCL_String& name,
                                      unsigned int& defining) const {
  GCL_ImsgRedirect redirect(st);
  char buffer[kRpoPathBuffer];
  uint32_t def = 0;
  // The library gives the dbid of the type that defines the manager along with its name; for an
  // inherited manager that is another type's dbid.
  int rc = vob_type_find_mgr_name(vob().handle(), dbid(), &def, sizeof buffer, buffer);
  if (rc == 0) {
    name = GCL_String(buffer);
    defining = def;
    st.set_ok();
  } else {
    // Failure clears both outputs, so a caller cannot go on with a name left from an earlier
    // query.
    name = GCL_String("");
    defining = 0;
    st.set(rc);
  }
}

void RPO_ElementTypeRep::type_manager(GCL_Status& st, GCL_String& name, bool& inherited) const {
  unsigned int defining = 0;
  type_manager(st, name, defining);
  // With dbid 12 and a manager defined by type 7 this gives true. After a failure defining is 0,
  // so the flag means something only when st is OK.
  inherited = defining != dbid();
}

void RPO_ElementTypeRep::type_manager(GCL_Status& st, GCL_String& name,
                                      RPO_ElementType& defining) const {
  unsigned int def = 0;
  type_manager(st, name, def);
  // A failed query leaves the caller's handle alone. Opening the defining type can still fail, so
  // st must be checked again afterwards.
  if (st.is_ok()) defining = RPO_ElementType(st, vob(), def);
}

void RPO_ElementTypeRep::type_manager(GCL_Status& st, GCL_String& name) const {
  unsigned int defining = 0;
  type_manager(st, name, defining);
}

void RPO_ElementTypeRep::supertype(GCL_Status& st, RPO_ElementType& out) const {
  RPO_VobObject super;
  supertype_util(st, super);
  // supertype_util yields a plain VOB object; its dbid is opened again in the same VOB to get an
  // element type handle.
  if (st.is_ok()) out = RPO_ElementType(st, vob(), super.dbid());
}

void RPO_ElementTypeRep::ptime(GCL_Status& st, bool& out) const {
  GCL_ImsgRedirect redirect(st);
  int32_t word = 0, flag = 0;
  int rc = vob_eltype_get_info(vob().handle(), dbid(), &word, &flag);
  if (rc == 0) {
    out = flag != 0;
    st.set_ok();
  } else {
    st.set(rc);
  }
}

void RPO_ElementTypeRep::mergetype(GCL_Status& st, vob_mergetype_s& out) const {
  GCL_ImsgRedirect redirect(st);
  vob_mergetype_s merge{0};
  int rc = vob_eltype_get_mergetype(vob().handle(), dbid(), &merge);
  // out changes only on success, while st takes rc either way, zero included.
  if (rc == 0) out = merge;
  st.set(rc);
}

void RPO_ElementTypeRep::redefine(GCL_Status& st, const RPO_ElementTypeUpdate& record,
                                  const GCL_String& comment) {
  // A record without changes ends here with an OK status and no library call.
  if (!record.Redefined()) {
    st.set_ok();
    return;
  }
  GCL_ImsgRedirect redirect(st);
  // Two masks are in play: the own mask covers the parts only element types have, the type mask
  // those shared with other types, such as globalness.
  const uint32_t own = record.m_own_change_mask;
  const vob_globalness_t glob = (record.m_type_change_mask & RPO_TypeObjUpdate::GlobalnessSet)
                                    ? record.m_globalness
                                    : VOB_GLOBALNESS_AS_IS;
  unsigned int super = 0;
  if (own & RPO_ElementTypeUpdate::SupertypeSet) {
    // The record's supertype goes out whatever its construction says.
    GCL_Status ignored;
    super = RPO_ElementType(ignored, vob(), record.m_supertype).dbid();
  } else {
    RPO_ElementType current;
    supertype(st, current);
    if (!st.is_ok()) return;
    super = current.dbid();
  }
  GCL_String manager;
  bool send_manager = false;
  if (own & RPO_ElementTypeUpdate::TypeManagerSet) {
    manager = record.m_type_manager;
    // An empty name given in the record goes out as a null manager, just as an inherited one does.
    send_manager = manager.length() > 0;
  } else {
    bool inherited = false;
    type_manager(st, manager, inherited);
    if (!st.is_ok()) return;
    // An inherited manager goes out as null. Sending its name would pass the library an explicit
    // manager for a type that has none of its own.
    send_manager = !inherited;
  }
  bool pt = false;
  vob_mergetype_s merge{0};
  // The || stops at the first failed read, so nothing is redefined from a half-filled definition.
  // With only PtimeSet, pt comes from the record and merge from the type.
  if (!given_or_read(st, own & RPO_ElementTypeUpdate::PtimeSet, record.m_ptime, pt,
                     [this](GCL_Status& s, bool& v) { ptime(s, v); }) ||
      !given_or_read(st, own & RPO_ElementTypeUpdate::MergeTypeSet, record.m_mergetype, merge,
                     [this](GCL_Status& s, vob_mergetype_s& v) { mergetype(s, v); }))
    return;
  RPO_EventInfo event(comment);
  const GCL_String context = view_context();
  st.set(vob_eltype_redefine(vob().handle(), dbid(), send_manager ? manager.c_str() : nullptr,
                             super, glob, 0, 0, 0, pt ? 1 : 0, merge, context.c_str(),
                             event.info()));
}

// Each part is tried whatever happened to the one before; a failure prints an error line and its
// message in that part's place.
void RPO_ElementTypeRep::insert_own(std::ostream& os) const {
  GCL_Indent indent(nullptr);
  GCL_Status own;
  GCL_String manager;
  type_manager(own, manager);
  if (own.is_ok()) {
    os << indent << "Type Manager: " << manager.c_str() << "\n";
  } else {
    os << indent << "ERROR: Failed to get Type Manager." << "\n";
    os << indent << own.error_message().c_str() << "\n";
  }
  RPO_ElementType super;
  supertype(own, super);
  if (own.is_ok()) {
    os << indent << "Super Type: " << static_cast<const GCL_HandleBase&>(super) << "\n";
  } else {
    os << indent << "ERROR: Failed to get Super Type." << "\n";
    os << indent << own.error_message().c_str() << "\n";
  }
  bool pt = false;
  ptime(own, pt);
  if (own.is_ok()) {
    os << indent << "PTime: " << pt << "\n";
  } else {
    os << indent << "ERROR: Failed to get PTime." << "\n";
    os << indent << own.error_message().c_str() << "\n";
  }
  vob_mergetype_s merge{0};
  mergetype(own, merge);
  if (own.is_ok()) {
    os << indent << "MergeType: " << int(merge.value) << "\n";
  } else {
    os << indent << "ERROR: Failed to get MergeType." << "\n";
    os << indent << own.error_message().c_str() << "\n";
  }
}

RPO_ElementTypeRep* RPO_ElementTypeRep::null_instance() { return rpo_null_instance(m_null_instance); }
