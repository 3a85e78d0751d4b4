// GCL_StgAreaRep: freeing the shared storage area with its last handle.
#include "gcl_stg_area_rep.h"

GCL_StgAreaRep::~GCL_StgAreaRep() { stg_delete_area(&m_area); }

bool GCL_StgAreaRep::operator==(const GCL_Body* other) const {
  const GCL_StgAreaRep* rep = dynamic_cast<const GCL_StgAreaRep*>(other);
  return rep && rep->m_area == m_area;
}
