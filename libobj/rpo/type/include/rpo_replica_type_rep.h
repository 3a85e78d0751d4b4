// RPO_ReplicaTypeRep: the body of replica types (VOB_MTYPE_REPLICA_TYPE).
#ifndef VELO_RPO_REPLICA_TYPE_REP_H
#define VELO_RPO_REPLICA_TYPE_REP_H

#include "rpo_replica_type_update.h"
#include "rpo_type_family_rep.h"

class RPO_ReplicaTypeRep;
extern template class VELORPO_API
    RPO_TypeFamilyRep<RPO_ReplicaTypeRep, RPO_ReplicaTypeUpdate, VOB_MTYPE_REPLICA_TYPE, true>;

class VELORPO_API RPO_ReplicaTypeRep
    : public RPO_TypeFamilyRep<RPO_ReplicaTypeRep, RPO_ReplicaTypeUpdate, VOB_MTYPE_REPLICA_TYPE,
                               true> {
 public:
  static constexpr const char* kTitle = "Replica Type";

  // (), (status, VOB, dbid), (status, selector), (status, selector, VOB).
  using RPO_TypeFamilyRep::RPO_TypeFamilyRep;

  // The definition read from the VOB, its filters appended to those out
  // holds; out untouched and the status the library's code on failure, the
  // status left as it was on success.
  void info(GCL_Status& st, RPO_ReplicaTypeInfo& out) const;
  void filters(GCL_Status& st, RPO_VobFilterList& out) const;
  void gateway_dbid(GCL_Status& st, unsigned int& out) const;

  // Sends the record's whole definition when it was set; the type-object
  // values are never sent for a replica type.
  void redefine(GCL_Status& st, const RPO_ReplicaTypeUpdate& record, const GCL_String& comment);

  static RPO_ReplicaTypeRep* null_instance();

 private:
  static RPO_ReplicaTypeRep* m_null_instance;
};

#endif
