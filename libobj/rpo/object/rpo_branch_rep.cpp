// RPO_BranchRep: binding a branch and its navigation.
#include "rpo_branch_rep.h"

#include "gcl_imsg_redirect.h"
#include "rpo_branch_type.h"
#include "rpo_buffers.h"
#include "rpo_element.h"
#include "rpo_meta_type_vocabulary.h"
#include "rpo_msg_tables.h"
#include "rpo_null_instance.h"
#include "rpo_version.h"
#include "vob_elem.h"

namespace {

// One navigation call; on success out becomes Handle(st, vob, dbid), whose
// constructor decides the status. A failing call leaves out untouched.
template <class Handle>
void follow(GCL_Status& st, const RPO_Vob& vob, int rc, uint32_t found, Handle& out) {
  if (rc != 0) {
    st.set(rc);
    return;
  }
  // st goes in as it stands, with no reset on success; that matters to a body such as
  // RPO_VersionRep, which tests the meta-type only when st is ok on entry.
  out = Handle(st, vob, found);
}
}  // namespace

RPO_BranchRep* RPO_BranchRep::m_null_instance = nullptr;

RPO_BranchRep* RPO_BranchRep::null_instance() { return rpo_null_instance(m_null_instance); }

RPO_BranchRep::RPO_BranchRep() {}

RPO_BranchRep::RPO_BranchRep(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid)
    : RPO_FileSysObjRep(st, vob, RPO_MetaType(VOB_MTYPE_BRANCH), dbid, false) {}

RPO_BranchRep::RPO_BranchRep(GCL_Status& st, const RPO_ObjSelector& selector) {
  GCL_ImsgRedirect redirect(st);
  // The base is default-constructed, so the body starts out null and the binding happens here,
  // with accepts_branch as the meta-type test.
  resolve_generally(st, selector, rpo_mtype::accepts_branch, RPO_MSG_NOT_A_BRANCH_MTYPE);
}

RPO_BranchRep::~RPO_BranchRep() {}

void RPO_BranchRep::element(GCL_Status& st, RPO_Element& out) const {
  // Lives until the method returns, so it also spans the construction of the result handle in
  // follow().
  GCL_ImsgRedirect redirect(st);
  uint32_t found = 0;
  int rc = vob_branch_get_elem(vob().handle(), dbid(), &found);
  // found is looked at only when rc is 0, so its starting 0 is never bound after a failure.
  follow(st, vob(), rc, found, out);
}

void RPO_BranchRep::base(GCL_Status& st, RPO_Version& out) const {
  GCL_ImsgRedirect redirect(st);
  uint32_t found = 0;
  // The version a branch starts from is, to the library, the branch's predecessor version.
  int rc = vob_branch_get_pred_ver(vob().handle(), dbid(), &found);
  follow(st, vob(), rc, found, out);
}

void RPO_BranchRep::brtype(GCL_Status& st, RPO_BranchType& out) const {
  GCL_ImsgRedirect redirect(st);
  uint32_t found = 0;
  int rc = vob_obj_get_type(vob().handle(), dbid(), &found);
  follow(st, vob(), rc, found, out);
}

void RPO_BranchRep::latest_version(GCL_Status& st, RPO_Version& out) const {
  GCL_ImsgRedirect redirect(st);
  uint32_t found = 0;
  int rc = vob_branch_get_latest_ver(vob().handle(), dbid(), &found);
  follow(st, vob(), rc, found, out);
}

void RPO_BranchRep::id_string(GCL_Status& st, GCL_String& out) const {
  GCL_ImsgRedirect redirect(st);
  char buffer[kRpoPathBuffer];
  int rc = vob_branch_get_pname(vob().handle(), dbid(), sizeof buffer, buffer);
  // Unlike the navigation calls, a failure here overwrites out, with an empty string, so no
  // earlier path is left in it.
  out = rc == 0 ? GCL_String(buffer) : GCL_String();
  st.set(rc);
}

// Neither the mode nor the status is written: the caller keeps whatever values it passed in.
void RPO_BranchRep::file_mode(GCL_Status&, unsigned int&) const {}

void RPO_BranchRep::set_file_mode(GCL_Status&, const unsigned int&, const GCL_String&) {}
