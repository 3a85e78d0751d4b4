// RPO_VersionRep::find_merge: the merge hyperlink between two versions.
#include "gcl_imsg_redirect.h"
#include "rpo_hyperlink.h"
#include "rpo_version.h"
#include "vob_hlink.h"

// Looks up the merge hyperlink between this version and another; only the other's dbid is passed,
// with this VOB's handle, so both must be in one VOB.
void RPO_VersionRep::find_merge(GCL_Status& st, const RPO_Version& other,
                                RPO_Hyperlink& out) const {
  GCL_ImsgRedirect redirect(st);
  uint32_t dbid = 0;
  int rc = vob_ver_find_merge(vob().handle(), this->dbid(), other.dbid(), &dbid);
  if (rc != 0) {
    st.set(rc);
    out = RPO_Hyperlink();
    return;
  }
  out = RPO_Hyperlink(st, vob(), dbid, nullptr);
}
