// RPO_ElementManager: listing, creation and deletion of element types.
#include "rpo_element_manager.h"

#include "rpo_type_manager_ops.h"

// Covers both a missing body and a null one, testing the pointer before it is used.
bool RPO_ElementManager::is_null() const {
  const RPO_Vob v = vob();
  return !v.body() || v.body()->is_null();
}

void RPO_ElementManager::element_types(GCL_Status& st, RPO_ElementTypeList& out, bool all) const {
  rpo_type_manager::list<RPO_ElementType>(st, vob(), VOB_MTYPE_ELEMENT_TYPE, out, all);
}

// Takes no occurs value, unlike the creation of attribute and branch types, but does take a type
// manager and a supertype.
void RPO_ElementManager::create_element_type(GCL_Status& st, const RPO_ObjSelector& selector,
                                            const GCL_String& type_manager,
                                            const unsigned int& supertype,
                                            vob_globalness_t globalness, bool ptime,
                                            const GCL_String& comment, RPO_ElementType& out) {
  rpo_type_manager::create_by_selector(
      st, vob(), VOB_MTYPE_ELEMENT_TYPE, selector, comment, out,
      [&](vob_vob_h_t_struct* h, const char* name, const char* context,
          const vob_event_info_s* event, uint32_t* dbid) {
        // The supertype number goes to the library as given, with no check here that it names an
        // element type. An empty type_manager is passed as an empty text, not as null.
        return vob_eltype_create(h, name, type_manager.c_str(), supertype, globalness, 0, 0, 0,
                                 ptime, 0, context, event, dbid);
      });
}

void RPO_ElementManager::delete_element_type(GCL_Status& st, const RPO_ElementType& type, bool force,
                                   const GCL_String& comment) {
  // The deletion follows the type handle to its VOB, so the type need not come from this manager's
  // VOB.
  rpo_type_manager::delete_in_own_vob(
      st, type, comment,
      [&](vob_vob_h_t_struct* h, uint32_t dbid, const char* context,
          const vob_event_info_s* event) { return vob_eltype_delete(h, dbid, force, context, event); });
}
