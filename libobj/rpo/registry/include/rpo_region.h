// RPO_Region: handle over a region body.
#ifndef VELO_RPO_REGION_H
#define VELO_RPO_REGION_H

#include "rpo_region_rep.h"
#include "rpo_registry_entry.h"

// Gives a registry entry handle the typed view of a region, passing name, comment and hash on to
// the region body.
class VELORPO_API RPO_Region : public RPO_RegistryEntry {
 public:
  RPO_Region();
  explicit RPO_Region(RPO_RegionRep* rep);

  // The cast is unchecked: m_body must point to a region body, and the getters below need one to
  // be present.
  RPO_RegionRep* body() { return static_cast<RPO_RegionRep*>(m_body); }
  const RPO_RegionRep* body() const { return static_cast<const RPO_RegionRep*>(m_body); }

  uint32_t hash() const { return body()->hash(); }
  const GCL_String& name() const { return body()->name(); }
  GCL_Status& name(GCL_Status& st, GCL_String& out) const { return body()->name(st, out); }
  const GCL_String& comment() const { return body()->comment(); }
  GCL_Status& comment(GCL_Status& st, GCL_String& out) const { return body()->comment(st, out); }
};

static_assert(sizeof(RPO_Region) == sizeof(GCL_HandleBase), "a handle is one body pointer");

#endif
