// The name resolver's meta-type table: for each meta-type of an object in a
// VOB, how to make, destroy and name its handle class. A meta-type without
// a row has no handle class. The table names every handle class, so it is
// defined above all of them (type/rpo_resolver_rows.cpp); the core sees
// only these declarations.
#ifndef VELO_RPO_RESOLVER_TABLE_H
#define VELO_RPO_RESOLVER_TABLE_H

class GCL_HandleBase;
class GCL_Status;
class RPO_ObjSelector;
class RPO_Vob;

struct RPO_ResolverRow {
  int first, last;  // the meta-types of the row
  // A new handle whose body is made with (st, vob, dbid); usable whatever st says.
  GCL_HandleBase* (*make)(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid);
  // Deletes a handle made by make, through its own class.
  void (*destroy)(GCL_HandleBase* handle);
  // Gives a handle made by make the selector it was named by.
  void (*set_selector)(GCL_HandleBase* handle, const RPO_ObjSelector& selector);
};

// The row of a meta-type, or null.
const RPO_ResolverRow* rpo_resolver_row(int mtype);

#endif
