// RPO_ReplicaTypeUpdate: the change record of replica types: the
// type-object values, then a whole definition, whose own bit any of the
// three setters sets. A redefinition sends the whole definition: a part
// never set goes out as a new record holds it (gateway 0, no filters).
#ifndef VELO_RPO_REPLICA_TYPE_UPDATE_H
#define VELO_RPO_REPLICA_TYPE_UPDATE_H

#include "rpo_replica_type_info.h"
#include "rpo_type_family_update.h"

extern template class VELORPO_API RPO_TypeFamilyUpdate<RPO_Update::ReplicaTypeUpdate>;

class VELORPO_API RPO_ReplicaTypeUpdate
    : public RPO_TypeFamilyUpdate<RPO_Update::ReplicaTypeUpdate> {
 public:
  enum { InfoSet = 1 };

  RPO_ReplicaTypeUpdate();
  // The type-object part of other; the definition and the own mask only
  // from a replica-type record.
  explicit RPO_ReplicaTypeUpdate(const RPO_Update& other);
  RPO_ReplicaTypeUpdate(const RPO_ReplicaTypeUpdate& other) = default;
  // The definition first, the one part whose copy can fail: a failure
  // leaves the record as it was.
  RPO_ReplicaTypeUpdate& operator=(const RPO_ReplicaTypeUpdate& other);
  ~RPO_ReplicaTypeUpdate() override;

  void SetInfo(const RPO_ReplicaTypeInfo& info);
  void SetFilters(const RPO_VobFilterList& filters);
  void SetGatewayDbid(unsigned int dbid);

  RPO_ReplicaTypeInfo m_info;
};

#endif
