// What the attribute and trigger type managers and reps share (private): the
// library's records they fill in, freed on every way out (an exhausted area
// included), and the empty trigger type info an update starts from.
#ifndef VELO_RPO_TYPE_RECORDS_H
#define VELO_RPO_TYPE_RECORDS_H

#include "rpo_trigger_type_info.h"
#include "vob_attr.h"

struct RPO_VinfoGuard {
  vob_attype_vinfo_s record{};
  ~RPO_VinfoGuard() { vob_attype_free_vinfo(&record); }
};

struct RPO_TrinfoGuard {
  vob_trtype_info_s record{};
  ~RPO_TrinfoGuard() { vob_trtype_free_info(&record); }
};

inline RPO_TriggerTypeInfo rpo_empty_trigger_info() {
  return RPO_TriggerTypeInfo(false, false, 0, vob_trtype_obj_kind_s{0}, RPO_VobOperationList::nil,
                             RPO_TriggerTypeActionList::nil, GCL_OSUserList::nil,
                             RPO_TriggerTypeRestrictionList::nil);
}

#endif
