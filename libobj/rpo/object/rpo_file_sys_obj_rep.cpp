// RPO_FileSysObjRep: binding a file-system object, its meta-type check and
// its pathname in a view.
#include "rpo_file_sys_obj_rep.h"

#include <cstdlib>
#include <iostream>

#include "gcl_imsg_redirect.h"
#include "imsg.h"
#include "rpo_meta_type_vocabulary.h"
#include "rpo_msg_tables.h"
#include "rpo_view_tag.h"

namespace {
const size_t kBuffer = 1024;

bool all_digits(const GCL_String& text) {
  if (text.length() == 0) return false;
  for (const char* p = text.c_str(); *p; ++p)
    if (*p < '0' || *p > '9') return false;
  return true;
}
}  // namespace

RPO_FileSysObjRep::RPO_FileSysObjRep() {}

RPO_FileSysObjRep::RPO_FileSysObjRep(GCL_Status& st, const RPO_Vob& vob,
                                     const RPO_MetaType& expected, const unsigned int& dbid,
                                     bool check)
    : RPO_VobObjectRep(st, vob, expected, dbid) {
  if (!st.is_ok() || !expected.is_null() || !check) return;
  RPO_MetaType actual;
  metatype(st, actual);
  if (st.is_ok() && !rpo_mtype::accepts_fsobj(actual.mtype())) st.set(1055);
}

RPO_FileSysObjRep::~RPO_FileSysObjRep() {}

std::ostream& RPO_FileSysObjRep::insert(std::ostream& os) const {
  os << "File System Object" << "\n";
  RPO_VobObjectRep::insert(os);
  GCL_Status own;
  RPO_VobPathname path;
  pathname(own, RPO_ViewTag(), path);
  return os << "Pathname: " << path.path().c_str() << "\n";
}

void RPO_FileSysObjRep::construct_selector(GCL_Status& st, const RPO_ViewTag& view,
                                           RPO_ObjSelector& out) const {
  RPO_VobPathname path;
  pathname(st, view, path);
  if (st.is_ok()) out = RPO_ObjSelector(st, path);
}

// Not offered by the minimal form.
void RPO_FileSysObjRep::file_mode(GCL_Status& st, unsigned int&) const {
  st.set(GCL_STATUS_FAILURE);
}

void RPO_FileSysObjRep::set_file_mode(GCL_Status& st, const unsigned int&, const GCL_String&) {
  st.set(GCL_STATUS_FAILURE);
}

// Binds to the object a database-id selector names in the VOB of its
// context; selectors of other kinds are resolved by name resolution.
void RPO_FileSysObjRep::init(GCL_Status& st, const RPO_ObjSelector& selector,
                             RPO_MetaType& mtype) {
  GCL_ImsgRedirect redirect(st);
  if (selector.kind() != VOB_OBJSEL_KIND_DBID || !all_digits(selector.object_specifier())) {
    st.set(GCL_STATUS_FAILURE);
    imsg_print(IMSG_ERROR, &_rpo_rpo_msg_table, RPO_MSG_OBJECT_NOT_FOUND_BY_SELECTOR,
               "file system", selector.string().c_str());
    return;
  }
  RPO_ObjSelector context(st, selector.context());
  if (!st.is_ok()) return;
  RPO_Vob vob(st, context);
  if (!st.is_ok()) return;
  unsigned int dbid = unsigned(std::strtoul(selector.object_specifier().c_str(), nullptr, 10));
  RPO_VobObjectRep::init(st, vob, dbid);
  set_selector(selector);
  RPO_MetaType found;
  metatype(st, found);
  if (!st.is_ok()) {
    imsg_print(IMSG_ERROR, &_rpo_rpo_msg_table, RPO_MSG_NO_FSOBJ_MTYPE);
    return;
  }
  set_metatype(found);
  mtype = found;
}

void RPO_FileSysObjRep::pathname(GCL_Status& st, const RPO_ViewTag& view,
                                 RPO_VobPathname& out) const {
  GCL_Status own;
  GCL_String name;
  if (!view.body()->is_null()) view.tag(own, name);
  GCL_ImsgRedirect redirect(st);
  char buffer[kBuffer];
  int rc = vob_obj_to_pname_flags(vob().handle(), dbid(), name.c_str(), 0, sizeof buffer, buffer);
  st.set(rc);
  if (rc == 0) out = RPO_VobPathname(GCL_String(buffer));
}

void RPO_FileSysObjRep::require_metatype(GCL_Status& st, bool (*accepts)(vob_mtype_t),
                                         int refused_row, int unread_row) {
  GCL_ImsgRedirect redirect(st);
  RPO_MetaType mtype;
  metatype(st, mtype);
  if (st.is_ok() && accepts(mtype.mtype())) return;
  bool unread = !st.is_ok();
  make_null();
  st.set(1072);
  if (unread)
    imsg_print(IMSG_ERROR, &_rpo_rpo_msg_table, unread_row);
  else
    imsg_print(IMSG_ERROR, &_rpo_rpo_msg_table, refused_row, vob_utl_mtype_to_str(mtype.mtype()));
}
