// RPO_VobObjectRep: the body every object inside a VOB shares: the open VOB,
// the object's dbid, a lazily read object id, and the cached meta-type and
// selector. This is the minimal form the VOB side needs; the object
// operations come with the object classes.
#ifndef VELO_RPO_VOB_OBJECT_REP_H
#define VELO_RPO_VOB_OBJECT_REP_H

#include <cstdint>
#include <iosfwd>

#include "gcl_body.h"
#include "gcl_status.h"
#include "rpo_meta_type.h"
#include "rpo_obj_selector.h"
#include "rpo_object_id.h"
#include "rpo_vob.h"
#include "velorpo_export.h"

class RPO_Update;
class RPO_ViewTag;

class VELORPO_API RPO_VobObjectRep : public GCL_Body {
 public:
  RPO_VobObjectRep();
  RPO_VobObjectRep(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid);
  RPO_VobObjectRep(GCL_Status& st, const RPO_Vob& vob, const RPO_MetaType& expected,
                   const unsigned int& dbid);
  ~RPO_VobObjectRep() override;

  bool is_null() const override { return m_dbid == 0; }
  bool operator==(const GCL_Body* other) const override;
  bool operator==(const RPO_VobObjectRep& other) const;
  bool operator!=(const RPO_VobObjectRep& other) const { return !(*this == other); }
  std::ostream& insert(std::ostream& os) const override;
  virtual void update(GCL_Status& st, const RPO_Update& update, const GCL_String& comment);
  virtual void dump(bool verbose) const;
  virtual vob_evkind_t comment_event_type() const { return 1; }
  virtual void construct_selector(GCL_Status& st, const RPO_ViewTag& view,
                                  RPO_ObjSelector& out) const;

  void init(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid);
  void make_null();
  const RPO_Vob& vob() const { return m_vob; }
  const unsigned int& dbid() const { return m_dbid; }
  // The cached meta-type when known, else the VOB library's answer (not
  // cached).
  void metatype(GCL_Status& st, RPO_MetaType& out) const;
  void set_selector(const RPO_ObjSelector& selector) { m_selector = selector; }
  const RPO_ObjSelector& cached_selector() const { return m_selector; }

  static RPO_VobObjectRep* null_instance();

 protected:
  void set_metatype(const RPO_MetaType& mtype) { m_mtype = mtype; }

 private:
  RPO_Vob m_vob;
  RPO_ObjectId m_oid;
  unsigned int m_dbid;
  RPO_MetaType m_mtype;
  RPO_ObjSelector m_selector;

  static RPO_VobObjectRep* m_null_instance;
};

#endif
