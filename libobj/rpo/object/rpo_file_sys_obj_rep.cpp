// RPO_FileSysObjRep: binding a file-system object, its meta-type checks,
// its pathname in a view and its file mode.
#include "rpo_file_sys_obj_rep.h"

#include <iostream>

#include "gcl_imsg_redirect.h"
#include "gcl_indent.h"
#include "imsg.h"
#include "rpo_buffers.h"
#include "rpo_event_info.h"
#include "rpo_meta_type_vocabulary.h"
#include "rpo_msg_tables.h"
#include "rpo_null_instance.h"
#include "rpo_status_codes.h"
#include "rpo_view_tag.h"
#include "tbs.h"
#include "vob_elem.h"

RPO_FileSysObjRep* RPO_FileSysObjRep::m_null_instance = nullptr;

RPO_FileSysObjRep* RPO_FileSysObjRep::null_instance() { return rpo_null_instance(m_null_instance); }

RPO_FileSysObjRep::RPO_FileSysObjRep() {}

// The general file-system test runs only when check is set and no expected type was given; a given
// type is passed to the base constructor. An object that fails the test here gets an error status
// but stays bound.
RPO_FileSysObjRep::RPO_FileSysObjRep(GCL_Status& st, const RPO_Vob& vob,
                                     const RPO_MetaType& expected, const unsigned int& dbid,
                                     bool check)
    : RPO_VobObjectRep(st, vob, expected, dbid) {
  if (!check || !expected.is_null()) return;
  RPO_MetaType actual;
  metatype(st, actual);
  if (st.is_ok() && !rpo_mtype::accepts_fsobj(actual.mtype())) st.set(RPO_E_BAD_OBJECT);
}

// Unlike the dbid constructor, this one leaves the object null when the meta-type is refused. The
// type is held in a local, so it can still be named in the message after make_null.
RPO_FileSysObjRep::RPO_FileSysObjRep(GCL_Status& st, const RPO_ObjSelector& selector) {
  RPO_MetaType mtype;
  init(st, selector, mtype);
  if (!st.is_ok() || rpo_mtype::accepts_fsobj(mtype.mtype())) return;
  // No capture of its own here: the row reaches the caller's capture, if any.
  make_null();
  st.set(RPO_E_WRONG_KIND);
  imsg_print(IMSG_ERROR, &_rpo_rpo_msg_table, RPO_MSG_NOT_AN_FSOBJ_MTYPE,
             vob_utl_mtype_to_str(mtype.mtype()));
}

RPO_FileSysObjRep::~RPO_FileSysObjRep() {}

// Selectors of other kinds are resolved by the base and need a second step to read the meta-type.
// Pathname selectors, and those without a kind, get object and type from one call. On failure
// mtype is not filled in.
void RPO_FileSysObjRep::init(GCL_Status& st, const RPO_ObjSelector& selector,
                             RPO_MetaType& mtype) {
  GCL_ImsgRedirect redirect(st);
  vob_objsel_kind_t kind = selector.kind().kind();
  if (kind != VOB_OBJSEL_KIND_NONE && kind != VOB_OBJSEL_KIND_PNAME) {
    RPO_VobObjectRep::init(st, selector);
    if (!st.is_ok()) return;
    metatype(st, mtype);
    if (!st.is_ok()) imsg_print(IMSG_ERROR, &_rpo_rpo_msg_table, RPO_MSG_NO_FSOBJ_MTYPE);
    return;
  }
  vob_vob_h_t_struct* handle = nullptr;
  uint32_t dbid = 0;
  vob_mtype_t found = 0;
  int rc = vob_resolve_general(selector.string().c_str(), 0, 0, 0, &handle, &dbid, 0, &found, 0,
                               0, 0);
  if (rc != 0) {
    st.set(rc);
    return;
  }
  // If the VOB cannot be opened, mtype stays as it was and st holds the error.
  if (bind_resolved(st, handle, dbid, selector)) mtype = RPO_MetaType(found);
}

// True means only that the VOB was opened. The binding that follows reports through st, so callers
// must check that too; the selector is recorded whatever it reports.
bool RPO_FileSysObjRep::bind_resolved(GCL_Status& st, vob_vob_h_t_struct* handle,
                                      unsigned int dbid, const RPO_ObjSelector& selector) {
  RPO_Vob vob(st, handle);
  if (!st.is_ok()) return false;
  RPO_VobObjectRep::init(st, vob, dbid);
  set_selector(selector);
  return true;
}

// Returns -1, with out untouched, when the view tag cannot be read. Otherwise it returns the
// library's code and sets out, to an empty string if that code is not zero.
int RPO_FileSysObjRep::path_text(GCL_Status& st, const RPO_ViewTag& view, int flags,
                                 GCL_String& out) const {
  GCL_ImsgRedirect redirect(st);
  GCL_String tag;
  view.tag(st, tag);
  if (!st.is_ok()) return -1;
  char buffer[kRpoPathBuffer];
  int rc = vob_obj_to_pname_flags(vob().handle(), dbid(), tag.c_str(), flags, sizeof buffer,
                                  buffer);
  st.set(rc);
  if (rc != 0) buffer[0] = '\0';
  // Version-extension characters are stripped only for a plain view pathname. With
  // VOB_PNAME_VER_EXT added, the flags no longer equal VOB_PNAME_VIEW and the extension is kept.
  if (rc == 0 && flags == VOB_PNAME_VIEW) tbs_strip_ver_ext_chars(buffer);
  out = GCL_String(buffer);
  return rc;
}

// The test is for not negative, so a positive error code still replaces out with an empty path;
// only a negative result leaves it alone. extended_pathname follows the same rule.
void RPO_FileSysObjRep::pathname(GCL_Status& st, const RPO_ViewTag& view,
                                 RPO_VobPathname& out) const {
  GCL_String text;
  if (path_text(st, view, VOB_PNAME_VIEW, text) >= 0) out = RPO_VobPathname(text);
}

void RPO_FileSysObjRep::extended_pathname(GCL_Status& st, const RPO_ViewTag& view,
                                          GCL_String& out) const {
  GCL_String text;
  if (path_text(st, view, VOB_PNAME_VIEW | VOB_PNAME_VER_EXT, text) >= 0) out = text;
}

// Prefers the version-extended pathname as the selector text, and falls back to the base's form
// when no such pathname can be had in this view.
void RPO_FileSysObjRep::construct_selector(GCL_Status& st, const RPO_ViewTag& view,
                                           RPO_ObjSelector& out) const {
  GCL_String text;
  extended_pathname(st, view, text);
  if (st.is_ok())
    out = RPO_ObjSelector(st, text);
  else
    RPO_VobObjectRep::construct_selector(st, view, out);
}

// On failure mode keeps the caller's value.
void RPO_FileSysObjRep::file_mode(GCL_Status& st, unsigned int& mode) const {
  GCL_ImsgRedirect redirect(st);
  vob_fstat_s record;
  int rc = vob_obj_get_fstat_db(vob().handle(), dbid(), 0, &record);
  if (rc == 0) mode = record.mode;
  st.set(rc);
}

// Only a failure is written to st from the library's code. The event record is built from the
// comment without a VOB.
void RPO_FileSysObjRep::set_file_mode(GCL_Status& st, const unsigned int& mode,
                                      const GCL_String& comment) {
  GCL_ImsgRedirect redirect(st);
  RPO_EventInfo event(comment);
  GCL_String context = view_context();
  int rc = vob_obj_protect(vob().handle(), dbid(), 0, 0, 0, -1, -1, 0xFFF, mode,
                           context.c_str(), event.info());
  if (rc != 0) st.set(rc);
}

// The pathname is always asked for in the view tagged "mainline", not in the object's own view
// context. Errors go into the output and not to the caller.
std::ostream& RPO_FileSysObjRep::insert(std::ostream& os) const {
  GCL_Indent indent("File System Object");
  GCL_Status local;
  RPO_ViewTag view(local, GCL_String("mainline"));
  RPO_VobObjectRep::insert(os);
  RPO_VobPathname path;
  pathname(local, view, path);
  if (local.is_ok())
    os << indent << "Pathname: " << path.path().c_str() << "\n";
  else
    os << indent << "ERROR: Failed to get pathname." << "\n"
       << indent << local.error_message().c_str() << "\n";
  return os;
}

// Expects st to be good on entry; an earlier error is kept and no check is made. An unreadable
// type is reported but leaves the object bound, while a refused type makes it null.
void RPO_FileSysObjRep::require_metatype(GCL_Status& st, bool (*accepts)(vob_mtype_t),
                                         int refused_row, int unread_row) {
  GCL_ImsgRedirect redirect(st);
  if (!st.is_ok()) return;
  RPO_MetaType mtype;
  metatype(st, mtype);
  if (!st.is_ok()) {
    imsg_print(IMSG_ERROR, &_rpo_rpo_msg_table, unread_row);
    return;
  }
  if (accepts(mtype.mtype()))
    st.set_ok();
  else
    refuse_metatype(st, mtype, refused_row);
}

// Resolves with the shared init, then lets the derived class's predicate decide. A failed
// resolution keeps its own status and adds no refusal message.
void RPO_FileSysObjRep::resolve_generally(GCL_Status& st, const RPO_ObjSelector& selector,
                                          bool (*accepts)(vob_mtype_t), int refused_row) {
  RPO_MetaType mtype;
  init(st, selector, mtype);
  if (st.is_ok() && !accepts(mtype.mtype())) refuse_metatype(st, mtype, refused_row);
}

// The object is made null before the message is printed, so mtype should be the caller's own copy,
// as it is in the callers here.
void RPO_FileSysObjRep::refuse_metatype(GCL_Status& st, const RPO_MetaType& mtype, int row) {
  GCL_ImsgRedirect redirect(st);
  make_null();
  st.set(RPO_E_WRONG_KIND);
  imsg_print(IMSG_ERROR, &_rpo_rpo_msg_table, row, vob_utl_mtype_to_str(mtype.mtype()));
}
