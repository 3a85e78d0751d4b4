// RPO_ViewPrivateRep: a file or directory that exists only in one view,
// known by its selector, with the meta-type the view reports and the view
// that holds it.
#ifndef VELO_RPO_VIEW_PRIVATE_REP_H
#define VELO_RPO_VIEW_PRIVATE_REP_H

#include "gcl_body.h"
#include "gcl_status.h"
#include "rpo_meta_type.h"
#include "rpo_obj_selector.h"
#include "rpo_object_id.h"
#include "rpo_view_tag.h"
#include "tbs.h"
#include "velorpo_export.h"

class VELORPO_API RPO_ViewPrivateRep : public GCL_Body {
 public:
  RPO_ViewPrivateRep();
  RPO_ViewPrivateRep(GCL_Status& st, const RPO_ObjSelector& selector);
  RPO_ViewPrivateRep(GCL_Status& st, const RPO_ObjSelector& selector, const RPO_ObjectId& view,
                     const RPO_MetaType& mtype);
  ~RPO_ViewPrivateRep() override {}

  bool is_null() const override { return m_selector.is_null(); }
  bool operator==(const GCL_Body* other) const override;
  bool operator==(const RPO_ViewPrivateRep& other) const { return m_selector == other.m_selector; }
  bool operator!=(const RPO_ViewPrivateRep& other) const { return !(*this == other); }

  const RPO_ObjSelector& selector() const { return m_selector; }
  void metatype(GCL_Status& st, RPO_MetaType& out) const;
  void view(GCL_Status& st, RPO_ViewTag& out) const;
  void get_fstat(GCL_Status& st, tbs_fstat_db_s& out) const;

  static RPO_ViewPrivateRep* null_instance();

 private:
  RPO_ObjSelector m_selector;
  RPO_MetaType m_mtype;
  RPO_ViewTag m_view;
  static RPO_ViewPrivateRep* m_null_instance;
};

#endif
