// RPO_ReplicaTypeInfo: the definition of a replica type (a gateway dbid and
// a list of filter entries) and its conversion to and from the VOB
// library's record.
#ifndef VELO_RPO_REPLICA_TYPE_INFO_H
#define VELO_RPO_REPLICA_TYPE_INFO_H

#include "rpo_vob_filter_list.h"
#include "stg.h"
#include "velorpo_export.h"
#include "vob_type.h"

class VELORPO_API RPO_ReplicaTypeInfo {
 public:
  RPO_ReplicaTypeInfo(unsigned int gateway_dbid, const RPO_VobFilterList& filters);
  RPO_ReplicaTypeInfo(const RPO_ReplicaTypeInfo& other);
  virtual ~RPO_ReplicaTypeInfo();

  RPO_ReplicaTypeInfo& operator=(const RPO_ReplicaTypeInfo& other);
  // Takes the record's gateway and appends its filters to those held; an
  // entry RPO_VobFilter refuses is left out.
  RPO_ReplicaTypeInfo& operator=(const vob_rptype_info_s& record);

  void SetGatewayDbid(unsigned int dbid) { m_gateway_dbid = dbid; }
  void SetFilters(const RPO_VobFilterList& filters) { m_filters = filters; }
  unsigned int gateway_dbid() const { return m_gateway_dbid; }
  const RPO_VobFilterList& filters() const { return m_filters; }
  void clear_data();

  // Fills record, its filter array a new block of area; the caller hands
  // the record to vob_rptype_free_info. Throws std::bad_alloc when the area
  // gives no block: a record with fewer filters would replace the stored
  // definition.
  void GetInfo(vob_rptype_info_s& record, const stg_area_t& area) const;

 private:
  unsigned int m_gateway_dbid;
  RPO_VobFilterList m_filters;
};

#endif
