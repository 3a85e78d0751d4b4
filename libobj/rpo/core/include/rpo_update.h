// RPO_Update: the abstract base of the records that describe a change to an
// object in a VOB. Each record class answers IsA with its own number and
// IsKindOf for its own number and its bases' (the table below); the object that
// commits a record asks IsKindOf first and refuses others with status
// RPO_E_NOT_APPLICABLE.
#ifndef VELO_RPO_UPDATE_H
#define VELO_RPO_UPDATE_H

#include "velorpo_export.h"

class VELORPO_API RPO_Update {
 public:
  enum UpdateType {
    VobObjectUpdate = 1,      // base: RPO_Update
    NamedObjUpdate = 2,       // base: VobObject
    TypeObjUpdate = 3,        // base: NamedObj
    FileSysObjUpdate = 4,     // base: VobObject
    BranchTypeUpdate = 5,     // base: TypeObj (5 to 11)
    LabelTypeUpdate = 6,
    ElementTypeUpdate = 7,
    AttributeTypeUpdate = 8,
    HyperlinkTypeUpdate = 9,
    TriggerTypeUpdate = 10,
    ReplicaTypeUpdate = 11,
    ElementUpdate = 12,       // base: FileSysObj (12 to 14)
    BranchUpdate = 13,
    VersionUpdate = 14
  };

  virtual ~RPO_Update();
  virtual UpdateType IsA() const = 0;
  // True for the record's own number and, through its base, the bases'.
  virtual bool IsKindOf(UpdateType type) const = 0;
  // True when the record asks for at least one change.
  virtual bool Changed() const = 0;
};

#endif
