// The name resolver's meta-type table: for each meta-type of an object in a
// VOB, how to make, destroy and reach the body of its handle class. One
// table in one unit (rpo_resolver_table.cpp); a meta-type without a row has
// no handle class.
#ifndef VELO_RPO_RESOLVER_TABLE_H
#define VELO_RPO_RESOLVER_TABLE_H

#include "gcl_handle_base.h"
#include "gcl_status.h"
#include "rpo_vob.h"
#include "rpo_vob_object.h"

struct RPO_ResolverRow {
  int first, last;  // the meta-types of the row
  // A new handle whose body is made with (st, vob, dbid); usable whatever st says.
  GCL_HandleBase* (*make)(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid);
  // Deletes a handle made by make, through its own class.
  void (*destroy)(GCL_HandleBase* handle);
  // The handle as the object handle it is (for set_selector).
  RPO_VobObject* (*object)(GCL_HandleBase* handle);
};

// The row of a meta-type, or null.
const RPO_ResolverRow* rpo_resolver_row(int mtype);

#endif
