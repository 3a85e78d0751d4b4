// RPO_VobManager: every VOB tag of one region, straight from the registry.
// It remembers the region and nothing else.
#ifndef VELO_RPO_VOB_MANAGER_H
#define VELO_RPO_VOB_MANAGER_H

#include "gcl_status.h"
#include "gcl_string.h"
#include "rpo_vob_tag_list.h"
#include "velorpo_export.h"

class VELORPO_API RPO_VobManager {
 public:
  // This host's default region; a failure is reported by code alone.
  explicit RPO_VobManager(GCL_Status& st);
  RPO_VobManager(GCL_Status& st, const GCL_String& region);
  RPO_VobManager(const RPO_VobManager& other);
  RPO_VobManager& operator=(const RPO_VobManager& other);
  ~RPO_VobManager();

  // Replaces the list's contents by the region's VOB tags, in registry order.
  void vob_tags(GCL_Status& st, RPO_VobTagList& list);

  const GCL_String& region() const { return m_region; }

 private:
  GCL_String m_region;
};

#endif
