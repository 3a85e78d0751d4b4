/*
 * Holds a pending definition for a replica type: each setter changes m_info and raises InfoSet in
 * m_own_change_mask, so a later reader can tell that there is something to send. Copying from a
 * general RPO_Update takes the definition and the mask only when same_family accepts it; otherwise
 * m_info stays at dbid 0 with the nil filter list.
 */
#include "rpo_replica_type_update.h"

template class RPO_TypeFamilyUpdate<RPO_Update::ReplicaTypeUpdate>;

RPO_ReplicaTypeUpdate::RPO_ReplicaTypeUpdate() : m_info(0, RPO_VobFilterList::nil) {}

RPO_ReplicaTypeUpdate::RPO_ReplicaTypeUpdate(const RPO_Update& other)
    : RPO_TypeFamilyUpdate(other), m_info(0, RPO_VobFilterList::nil) {
  if (const auto* from = same_family<RPO_ReplicaTypeUpdate>(other)) {
    m_info = from->m_info;
    m_own_change_mask = from->m_own_change_mask;
  }
}

RPO_ReplicaTypeUpdate& RPO_ReplicaTypeUpdate::operator=(const RPO_ReplicaTypeUpdate& other) {
  if (this == &other) return *this;
  m_info = other.m_info;
  RPO_TypeFamilyUpdate::operator=(other);
  return *this;
}

RPO_ReplicaTypeUpdate::~RPO_ReplicaTypeUpdate() {}

void RPO_ReplicaTypeUpdate::SetInfo(const RPO_ReplicaTypeInfo& info) {
  m_info = info;
  m_own_change_mask |= InfoSet;
}

void RPO_ReplicaTypeUpdate::SetFilters(const RPO_VobFilterList& filters) {
  m_info.SetFilters(filters);
  m_own_change_mask |= InfoSet;
}

void RPO_ReplicaTypeUpdate::SetGatewayDbid(unsigned int dbid) {
  m_info.SetGatewayDbid(dbid);
  m_own_change_mask |= InfoSet;
}
