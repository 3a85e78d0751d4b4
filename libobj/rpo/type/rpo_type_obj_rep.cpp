/*
 * Reads the values that types have in common (master kind, globalness, occurs and supertype) from
 * the VOB library by handle and dbid. The three plain getters share read_value, which sets both
 * the value and the status on success and on failure alike. insert relies on that to print one
 * value after another with a single status, using the as_string functions for the names. The two
 * util methods check for a null object first.
 */
#include "rpo_type_obj_rep.h"

#include <ostream>

#include "gcl_assert.h"
#include "gcl_imsg_redirect.h"
#include "gcl_indent.h"
#include "rpo_null_instance.h"
#include "rpo_vob_listing.h"
#include "rpo_vob_object.h"

namespace {

const char kTypeObjRepSource[] = "libobj/rpo/rpo_type_obj_rep";

// One read of a type value: the value and ok, or 0 and the library's code.
template <class T>
void read_value(GCL_Status& st, const RPO_TypeObjRep& rep, T& out,
                int (*call)(vob_vob_h_t_struct*, uint32_t, T*)) {
  GCL_ImsgRedirect redirect(st);
  // The library writes into a local, so out receives either the full value or 0, never something
  // left over from a failed call.
  T value = 0;
  int rc = call(rep.vob().handle(), rep.dbid(), &value);
  if (rc == 0) {
    out = value;
    st.set_ok();
  } else {
    out = 0;
    st.set(rc);
  }
}

}  // namespace

RPO_TypeObjRep* RPO_TypeObjRep::m_null_instance = nullptr;

RPO_TypeObjRep::RPO_TypeObjRep() {}

RPO_TypeObjRep::RPO_TypeObjRep(GCL_Status& st, const RPO_Vob& vob, const RPO_MetaType& expected,
                               const unsigned int& dbid)
    : RPO_NamedObjRep(st, vob, expected, dbid) {}

RPO_TypeObjRep::RPO_TypeObjRep(GCL_Status& st, const RPO_ObjSelector& selector,
                               const RPO_MetaType& mtype, const RPO_Vob& vob)
    : RPO_NamedObjRep(st, selector, RPO_ObjSelector::Kind(mtype), vob) {}

RPO_TypeObjRep::RPO_TypeObjRep(GCL_Status& st, const RPO_ObjSelector& selector,
                               const RPO_MetaType& mtype)
    : RPO_NamedObjRep(st, selector, RPO_ObjSelector::Kind(mtype)) {}

RPO_TypeObjRep::RPO_TypeObjRep(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid)
    : RPO_NamedObjRep(st, vob, dbid, false) {}

RPO_TypeObjRep::RPO_TypeObjRep(GCL_Status& st, const RPO_Vob& vob, const RPO_MetaType& mtype,
                               GCL_String name)
    : RPO_NamedObjRep(st, vob, mtype, name) {}

RPO_TypeObjRep::~RPO_TypeObjRep() {}

void RPO_TypeObjRep::master_kind(GCL_Status& st, vob_master_kind_t& out) const {
  read_value(st, *this, out, vob_type_get_master_kind);
}

void RPO_TypeObjRep::globalness(GCL_Status& st, vob_globalness_t& out) const {
  read_value(st, *this, out, vob_type_get_globalness);
}

void RPO_TypeObjRep::occurs(GCL_Status& st, vob_occurs_t& out) const {
  read_value(st, *this, out, vob_type_get_occurs);
}

// The names are the header's own.
#define NAME_CASE(value) \
  case value:            \
    return #value;

// The result is a string literal, never null and not to be freed; a value with no case of its own
// gives the UNKNOWN text.
const char* RPO_TypeObjRep::occurs_as_string(vob_occurs_t occurs) {
  switch (occurs) {
    NAME_CASE(VOB_OCCURS_NULL)
    NAME_CASE(VOB_OCCURS_VER_PER_ELEM)
    NAME_CASE(VOB_OCCURS_VER_PER_BRANCH)
    NAME_CASE(VOB_OCCURS_VER_PER_VER)
    default: return "UNKNOWN OCCURS";
  }
}

const char* RPO_TypeObjRep::globalness_as_string(vob_globalness_t globalness) {
  switch (globalness) {
    NAME_CASE(VOB_GLOBALNESS_NONE)
    NAME_CASE(VOB_GLOBALNESS_GLOBAL)
    NAME_CASE(VOB_GLOBALNESS_LOCAL)
    NAME_CASE(VOB_GLOBALNESS_AS_IS)
    default: return "UNKNOWN GLOBALNESS";
  }
}

const char* RPO_TypeObjRep::masterkind_as_string(vob_master_kind_t kind) {
  switch (kind) {
    NAME_CASE(VOB_MASTER_NULL)
    NAME_CASE(VOB_MASTER_SHARED)
    NAME_CASE(VOB_MASTER_UNSHARED)
    default: return "UNKNOWN MASTER_KIND";
  }
}

#undef NAME_CASE

// Unlike master_kind, this checks for a null object before calling the library, and lets it write
// straight into out. On failure out is not reset to 0 here.
void RPO_TypeObjRep::master_kind_util(GCL_Status& st, vob_master_kind_t& out) const {
  if (!GCL_Assert::gcl_check(st, !is_null(), kTypeObjRepSource, 209)) return;
  GCL_ImsgRedirect redirect(st);
  st.set(vob_type_get_master_kind(vob().handle(), dbid(), &out));
}

// One batch of at most one; without a supertype the status is
// RPO_E_NOT_FOUND.
void RPO_TypeObjRep::supertype_util(GCL_Status& st, RPO_VobObject& out) const {
  if (!GCL_Assert::gcl_check(st, !is_null(), kTypeObjRepSource, 238)) return;
  GCL_ImsgRedirect redirect(st);
  // The callback writes the dbid here by reference, so super must be declared before the listing
  // and outlive it. Starting at 0 lets the test below tell that no dbid was delivered.
  uint32_t super = 0;
  RPO_VobListing listing(
      vob(),
      [&](vob_cursor_h_t_struct** cursor, int& count) {
        return vob_type_next_supertypes(vob().handle(), dbid(), cursor, 1, &super, &count);
      },
      RPO_VobListingOptions().log_failed_close());
  const bool got = listing.Next();
  // The cursor's status is looked at before got, so that a library failure is reported with its
  // own code and not as RPO_E_NOT_FOUND.
  if (listing.CursorStatus() != 0) {
    st.set(listing.CursorStatus());
    return;
  }
  // No batch, an empty batch and a dbid of 0 all mean that there is no supertype; out is left as
  // it was.
  if (!got || listing.Count() <= 0 || super == 0) {
    st.set(RPO_E_NOT_FOUND);
    return;
  }
  // st now carries the outcome of building the handle, so a caller must still test it after a
  // supertype was found.
  out = RPO_VobObject(st, vob(), super);
}

void RPO_TypeObjRep::update(GCL_Status& st, const RPO_Update& update, const GCL_String& comment) {
  // Names RPO_VobObjectRep outright, so an override of update in a class between the two would be
  // passed over.
  RPO_VobObjectRep::update(st, update, comment);
}

std::ostream& RPO_TypeObjRep::insert(std::ostream& os) const {
  GCL_Indent indent("Type Object");
  // The stream interface has no status to report through, so failures go into a local one. A
  // failed master kind or globalness read becomes ERROR lines in the output, and printing goes on.
  GCL_Status own;
  RPO_NamedObjRep::insert(os);
  vob_master_kind_t kind = 0;
  master_kind(own, kind);
  if (own.is_ok()) {
    os << indent << "Master Kind: " << masterkind_as_string(kind) << "\n";
  } else {
    os << indent << "ERROR: Failed to get Master Kind." << "\n";
    os << indent << own.error_message().c_str() << "\n";
  }
  vob_occurs_t occ = 0;
  occurs(own, occ);
  // If this read fails, the Occurs line is simply absent.
  if (own.is_ok()) os << indent << "Occurs: " << occurs_as_string(occ) << "\n";
  vob_globalness_t glob = 0;
  globalness(own, glob);
  if (own.is_ok()) {
    os << indent << "Globalness: " << globalness_as_string(glob) << "\n";
  } else {
    os << indent << "ERROR: Failed to get global." << "\n";
    os << indent << own.error_message().c_str() << "\n";
  }
  return os;
}

RPO_TypeObjRep* RPO_TypeObjRep::null_instance() { return rpo_null_instance(m_null_instance); }
