// RPO_VobFactory: creates VOBs (the VOB library makes it, the registry
// records it) and removes them with their registry object and tags.
#ifndef VELO_RPO_VOB_FACTORY_H
#define VELO_RPO_VOB_FACTORY_H

#include "gcl_status.h"
#include "gcl_string.h"
#include "rpo_vob.h"
#include "velorpo_export.h"
#include "vob.h"

class RPO_VobRegistry;
class RPO_VobRegistryObject;

class VELORPO_API RPO_VobFactory {
 public:
  // The VOB registry of this host's registry server.
  explicit RPO_VobFactory(GCL_Status& st);
  RPO_VobFactory(GCL_Status& st, const RPO_VobRegistry& registry);
  ~RPO_VobFactory();
  RPO_VobFactory(const RPO_VobFactory&) = delete;
  RPO_VobFactory& operator=(const RPO_VobFactory&) = delete;

  // The storage pathname is split into host, host path and global path.
  void create(GCL_Status& st, vob_vob_type_t type, const GCL_String& storage,
              const GCL_String& text, RPO_Vob& vob, RPO_VobRegistryObject& object);
  void create(GCL_Status& st, vob_vob_type_t type, const GCL_String& host,
              const GCL_String& host_path, const GCL_String& global_path, const GCL_String& text,
              RPO_Vob& vob, RPO_VobRegistryObject& object);
  void common_create(GCL_Status& st, vob_vob_type_t type, const GCL_String& host,
                     const GCL_String& host_path, const GCL_String& global_path,
                     const GCL_String& text, RPO_Vob& vob, RPO_VobRegistryObject& object);
  void remove(GCL_Status& st, RPO_Vob& vob);

 private:
  RPO_VobRegistry* m_registry;
};

#endif
