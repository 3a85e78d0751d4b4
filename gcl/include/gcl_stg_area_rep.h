// GCL_StgAreaRep: a counted body that owns one storage area, so that several
// handles share the area and the last one frees it.
#ifndef VELO_GCL_STG_AREA_REP_H
#define VELO_GCL_STG_AREA_REP_H

#include "velogcl_export.h"

#include "gcl_body.h"
#include "stg.h"

class VELO_GCL_EXPORT GCL_StgAreaRep : public GCL_Body {
 public:
  explicit GCL_StgAreaRep(unsigned size) : m_area(stg_create_area(size)) {}
  ~GCL_StgAreaRep() override;

  stg_area_t area() const { return m_area; }
  // Equal when the other body holds the same area.
  bool operator==(const GCL_Body* other) const override;

 private:
  GCL_StgAreaRep(const GCL_StgAreaRep&) = delete;
  GCL_StgAreaRep& operator=(const GCL_StgAreaRep&) = delete;

  stg_area_t m_area;
};

#endif
