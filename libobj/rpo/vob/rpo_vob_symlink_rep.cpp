// RPO_VobSymlinkRep: a symbolic link of a VOB: the VOB_MTYPE_SYMLINK check, its
// target and its leaf name in a view.
#include "rpo_vob_symlink_rep.h"

#include <iostream>

#include "fileutl.h"
#include "gcl_imsg_redirect.h"
#include "gcl_indent.h"
#include "imsg.h"
#include "rpo_buffers.h"
#include "rpo_meta_type_vocabulary.h"
#include "rpo_msg_tables.h"
#include "rpo_null_instance.h"
#include "rpo_status_codes.h"
#include "rpo_view_tag.h"

// Opens a VOB object as a symbolic link and reads its target and its leaf name. Both opening
// constructors leave finding the object to the base class and then check its metatype. An object
// of the wrong kind goes to refuse, which empties the body and sets the status.
RPO_VobSymlinkRep* RPO_VobSymlinkRep::m_null_instance = nullptr;

RPO_VobSymlinkRep* RPO_VobSymlinkRep::null_instance() { return rpo_null_instance(m_null_instance); }

RPO_VobSymlinkRep::RPO_VobSymlinkRep(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid)
    : RPO_FileSysObjRep(st, vob, RPO_MetaType(), dbid, false) {
  GCL_ImsgRedirect redirect(st);
  // The base constructor has already reported its failure in st, and there is no object whose
  // metatype could be asked for.
  if (!st.is_ok()) return;
  RPO_MetaType mtype;
  metatype(st, mtype);
  if (!st.is_ok()) {
    imsg_print(IMSG_ERROR, &_rpo_rpo_msg_table, RPO_MSG_NO_SYMLINK_MTYPE);
    return;
  }
  if (rpo_mtype::accepts_symlink(mtype.mtype())) {
    st.set_ok();
    return;
  }
  refuse(st, mtype);
}

RPO_VobSymlinkRep::RPO_VobSymlinkRep(GCL_Status& st, const RPO_ObjSelector& selector) {
  GCL_ImsgRedirect redirect(st);
  RPO_MetaType mtype;
  init(st, selector, mtype);
  if (!st.is_ok()) return;
  if (!rpo_mtype::accepts_symlink(mtype.mtype())) refuse(st, mtype);
}

// mtype is a local of the constructor that calls this, so it keeps its value through make_null and
// can still be named in the message.
void RPO_VobSymlinkRep::refuse(GCL_Status& st, const RPO_MetaType& mtype) {
  make_null();
  st.set(RPO_E_WRONG_KIND);
  imsg_print(IMSG_ERROR, &_rpo_rpo_msg_table, RPO_MSG_NOT_A_SYMLINK_MTYPE,
             vob_utl_mtype_to_str(mtype.mtype()));
}

void RPO_VobSymlinkRep::target(GCL_Status& st, GCL_String& out) const {
  GCL_ImsgRedirect redirect(st);
  char buffer[kRpoPathBuffer];
  int rc = vob_slink_get_text(vob().handle(), dbid(), sizeof buffer, buffer);
  out = rc == 0 ? GCL_String(buffer) : GCL_String();
  st.set(rc);
}

void RPO_VobSymlinkRep::name(GCL_Status& st, const RPO_ViewTag& view, GCL_String& out) const {
  RPO_VobPathname path;
  pathname(st, view, path);
  // out stays as it was when no pathname is found, whereas a failed split below empties it.
  if (!st.is_ok()) return;
  char dir[kRpoPathBuffer], leaf[kRpoPathBuffer];
  // Both parts are split off, but only the leaf is used.
  if (fileutl_strip_leaf(path.path().c_str(), sizeof dir, dir, sizeof leaf, leaf) != 0) {
    st.set(RPO_E_FAILED);
    out = GCL_String();
    return;
  }
  st.set_ok();
  out = GCL_String(leaf);
}

std::ostream& RPO_VobSymlinkRep::insert(std::ostream& os) const {
  RPO_FileSysObjRep::insert(os);
  GCL_Indent indent("Target ");
  // A local status lets a failed read be printed in place of the target, since the stream operator
  // has no status to return.
  GCL_Status own;
  GCL_String text;
  target(own, text);
  if (own.is_ok()) return os << indent << text.c_str() << "\n";
  os << indent << "ERROR: Failed to get target." << "\n";
  return os << indent << own.error_message().c_str() << "\n";
}
