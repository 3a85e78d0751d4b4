// RPO_HyperlinkManager: the hyperlink manager of one VOB: creates, lists
// (as composites) and deletes hyperlinks, and creates, deletes and lists
// hyperlink types. It keeps nothing between calls but its VOB.
#ifndef VELO_RPO_HYPERLINK_MANAGER_H
#define VELO_RPO_HYPERLINK_MANAGER_H

#include "rpo_attribute_type_list.h"
#include "rpo_hyperlink.h"
#include "rpo_hyperlink_composite_list.h"
#include "rpo_hyperlink_type_list.h"
#include "rpo_per_vob_manager.h"

class VELORPO_API RPO_HyperlinkManager : public RPO_PerVobManager {
 public:
  // The passes of a listing: 0 both (from-end pass first), 1 from-end pass
  // only, 2 to-end pass only, any other none. The fixed underlying type
  // makes every int a value of the type, so any other value is defined.
  enum HyperlinkDirection : int { BOTH = 0, FROM_END = 1, TO_END = 2 };

  // A null VOB.
  RPO_HyperlinkManager() {}
  // Keeps a counted copy of vob; status ok.
  RPO_HyperlinkManager(GCL_Status& st, const RPO_Vob& vob) : RPO_PerVobManager(st, vob) {}
  ~RPO_HyperlinkManager() {}

  bool is_null() const;

  // Each does nothing when the status is failed on entry; the hyperlink is
  // made in the from object's VOB. s4 is sent twice.
  void create_hyperlink(GCL_Status& st, const RPO_VobObject& from,
                        const RPO_HyperlinkType& from_type, const GCL_String& s1,
                        const GCL_String& s2, const RPO_VobObject& to,
                        const RPO_HyperlinkType& to_type, const GCL_String& s3, bool f1, bool f2,
                        const GCL_String& comment, const GCL_String& s4, RPO_Hyperlink& out);
  void create_hyperlink(GCL_Status& st, const RPO_VobObject& from, const GCL_String& s1,
                        const RPO_VobObject& to, const GCL_String& s3,
                        const RPO_HyperlinkType& type, const GCL_String& s2, bool f1, bool f2,
                        const GCL_String& comment, const GCL_String& s4, RPO_Hyperlink& out);
  void create_hyperlink(GCL_Status& st, const RPO_VobObject& from, const RPO_VobObject& to,
                        vob_wkobj_t type, const GCL_String& comment, const GCL_String& s4,
                        RPO_Hyperlink& out);

  // The hyperlinks at the object of one type (a null type: all types).
  void hyperlinks(GCL_Status& st, RPO_HyperlinkCompositeList& out, const RPO_VobObject& object,
                  const RPO_HyperlinkType& type, HyperlinkDirection direction) const;
  void hyperlinks(GCL_Status& st, RPO_HyperlinkCompositeList& out, const RPO_VobObject& object,
                  vob_wkobj_t type, HyperlinkDirection direction) const;
  void hyperlinks(GCL_Status& st, RPO_HyperlinkCompositeList& out, const RPO_VobObject& object,
                  HyperlinkDirection direction) const;
  // In the hyperlink's own VOB; the flag is not used.
  void delete_hyperlink(GCL_Status& st, const RPO_Hyperlink& hyperlink, const GCL_String& comment,
                        bool unused);

  // Named by the selector's object specifier, made in this manager's VOB.
  void create_hyperlink_type(GCL_Status& st, const RPO_ObjSelector& selector,
                             vob_occurs_t from_occurs, vob_occurs_t to_occurs,
                             vob_globalness_t globalness, vob_master_kind_t master_kind,
                             const RPO_AttributeTypeList& attribute_types,
                             const GCL_String& comment, RPO_HyperlinkType& out);
  void delete_hyperlink_type(GCL_Status& st, const RPO_HyperlinkType& type, bool force,
                             const GCL_String& comment);
  // Obsolete types only when obsolete is true.
  void hyperlink_types(GCL_Status& st, RPO_HyperlinkTypeList& out, bool obsolete) const;

 private:
  friend class RPO_VobRep;
  explicit RPO_HyperlinkManager(RPO_VobRep* owner) : RPO_PerVobManager(owner) {}
};

#endif
