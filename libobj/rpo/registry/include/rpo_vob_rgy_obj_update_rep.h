// RPO_VobRgyObjUpdateRep: a VOB registry object, or a change to one, before
// it goes to the registry: pending values next to the originals, as for VOB
// tag updates.
#ifndef VELO_RPO_VOB_RGY_OBJ_UPDATE_REP_H
#define VELO_RPO_VOB_RGY_OBJ_UPDATE_REP_H

#include <memory>

#include "rpo_vob_registry_object_rep.h"

// Layers optional new values over the fields inherited from the object body. Each of the five has
// a setter, a test for change and an accessor for the original, while the inherited getters are
// overridden so that code holding a plain object body reaches this class's answers through virtual
// calls. The new values live in separate storage, which lets old and new be compared until
// update() is called.
class VELORPO_API RPO_VobRgyObjUpdateRep : public RPO_VobRegistryObjectRep {
 public:
  RPO_VobRgyObjUpdateRep();
  explicit RPO_VobRgyObjUpdateRep(const RPO_VobRegistryObject& object);
  ~RPO_VobRgyObjUpdateRep() override;

  bool is_null() const override;
  GCL_Status& uuid(GCL_Status& st, RPO_Uuid& out) const override;
  const RPO_Uuid& uuid() const override;
  GCL_Status& attributes(GCL_Status& st, GCL_StringList& out) const override;
  const GCL_StringList& attributes() const override;
  GCL_Status& host(GCL_Status& st, RPO_Host& out) const override;
  const RPO_Host& host() const override;
  GCL_Status& hpath(GCL_Status& st, GCL_String& out) const override;
  const GCL_String& hpath() const override;
  GCL_Status& family_uuid(GCL_Status& st, RPO_Uuid& out) const override;
  const RPO_Uuid& family_uuid() const override;
  long kind() const override;

  virtual void set_uuid(const RPO_Uuid& uuid);
  virtual bool uuid_modified() const;
  virtual const RPO_Uuid& original_uuid() const;
  virtual void set_family_uuid(const RPO_Uuid& uuid);
  virtual bool family_uuid_modified() const;
  virtual const RPO_Uuid& original_family_uuid() const;
  virtual void set_host(const RPO_Host& host);
  virtual bool host_modified() const;
  virtual const RPO_Host& original_host() const;
  virtual void set_hpath(const GCL_String& hpath);
  virtual bool hpath_modified() const;
  virtual const GCL_String& original_hpath() const;
  // Modified unless the same words in the same order.
  virtual void set_attributes(const GCL_StringList& attributes);
  virtual bool attributes_modified() const;
  virtual const GCL_StringList& original_attributes() const;

  void update();

  static RPO_VobRgyObjUpdateRep* null_instance();

 private:
  // A null pointer means that no value was set, which is distinct from a value set to an empty
  // text or list. The body owns these values, and as unique_ptr members they rule out an implicit
  // copy of it.
  std::unique_ptr<RPO_Uuid> m_new_uuid;
  std::unique_ptr<RPO_Uuid> m_new_family_uuid;
  std::unique_ptr<RPO_Host> m_new_host;
  std::unique_ptr<GCL_String> m_new_hpath;
  std::unique_ptr<GCL_StringList> m_new_attributes;
  static RPO_VobRgyObjUpdateRep* m_null_instance;
};

#endif
