/*
 * Holds a replica type's definition, a gateway dbid and a filter list, and converts it to and from
 * the library's record. Reading a record copies its parts in; GetInfo builds one whose filter
 * array the caller must free.
 */
#include "rpo_replica_type_info.h"

#include <new>

#include "rpo_list_stage.h"

RPO_ReplicaTypeInfo::RPO_ReplicaTypeInfo(unsigned int gateway_dbid,
                                         const RPO_VobFilterList& filters)
    : m_gateway_dbid(gateway_dbid), m_filters(filters) {}

RPO_ReplicaTypeInfo::RPO_ReplicaTypeInfo(const RPO_ReplicaTypeInfo& other)
    : m_gateway_dbid(other.m_gateway_dbid), m_filters(other.m_filters) {}

RPO_ReplicaTypeInfo::~RPO_ReplicaTypeInfo() {}

// The filters first, the one part whose copy can fail: a failure leaves
// the definition as it was.
RPO_ReplicaTypeInfo& RPO_ReplicaTypeInfo::operator=(const RPO_ReplicaTypeInfo& other) {
  if (this == &other) return *this;
  SetFilters(other.m_filters);
  SetGatewayDbid(other.m_gateway_dbid);
  return *this;
}

RPO_ReplicaTypeInfo& RPO_ReplicaTypeInfo::operator=(const vob_rptype_info_s& record) {
  RPO_ListStage<RPO_VobFilterList> filters(m_filters);
  // A null filter array counts as empty whatever the count says. A filter that cannot be built is
  // left out and the rest go on.
  for (int32_t i = 0; record.filters && i < record.filter_count; ++i) {
    GCL_Status st;
    RPO_VobFilter filter(st, record.filters[i].kind, record.filters[i].value);
    if (st.is_ok()) filters.next().Append(filter);
  }
  m_gateway_dbid = record.gateway_dbid;
  // The loop fills the stage's next list; commit() comes after the last step of building it.
  filters.commit();
  return *this;
}

void RPO_ReplicaTypeInfo::clear_data() {
  m_gateway_dbid = 0;
  m_filters.Clear();
}

void RPO_ReplicaTypeInfo::GetInfo(vob_rptype_info_s& record, const stg_area_t& area) const {
  const unsigned n = m_filters.Length();
  vob_rptype_filter_s* entries = nullptr;
  if (n > 0) {
    // The array comes from the given storage area and passes to the caller, who frees it with
    // vob_rptype_free_info. With no filters nothing is allocated and the record gets a null array
    // and count 0.
    entries = static_cast<vob_rptype_filter_s*>(
        stg_alloc(area, size_t(n) * sizeof(vob_rptype_filter_s)));
    if (!entries) throw std::bad_alloc();
  }
  for (unsigned i = 0; i < n; ++i) {
    entries[i].kind = m_filters[i].kind();
    entries[i].value = m_filters[i].value();
  }
  record.gateway_dbid = m_gateway_dbid;
  record.filter_count = int32_t(n);
  record.filters = entries;
}
