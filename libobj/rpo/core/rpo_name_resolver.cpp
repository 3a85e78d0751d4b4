// RPO_NameResolver: four interpretations of a name, tried in a fixed order;
// the first that yields a handle wins. Each runs on statuses of its own, so
// only the final failure reaches the caller's status.
#include "rpo_name_resolver.h"

#include <cstring>

#include "cmd.h"
#include "gcl_imsg_redirect.h"
#include "imsg.h"
#include "rpo_buffers.h"
#include "rpo_msg_tables.h"
#include "rpo_obj_selector.h"
#include "rpo_resolver_table.h"
#include "rpo_status_codes.h"
#include "rpo_view_private.h"
#include "rpo_view_root.h"
#include "rpo_view_tag.h"
#include "rpo_vob.h"
#include "tbs.h"
#include "ws.h"

namespace {

// A handle made here and not (yet) handed out.
template <class T>
GCL_HandleBase* keep_if_ok(const GCL_Status& st, T* handle) {
  if (st.is_ok()) return handle;
  delete handle;
  return nullptr;
}

// 1: an object in a VOB.
GCL_HandleBase* object_in_vob(const char* name) {
  vob_vob_h_t_struct* vobh = nullptr;
  unsigned int dbid = 0;
  int mtype = 0;
  if (cmd_resolve_general(name, 0, 2, nullptr, &vobh, &dbid, nullptr, &mtype, nullptr, nullptr,
                          nullptr, nullptr) != 0)
    return nullptr;
  GCL_Status s1;
  RPO_ObjSelector selector(s1, GCL_String(name));
  GCL_Status s2;
  RPO_Vob vob(s2, vobh);
  GCL_HandleBase* handle = nullptr;
  const RPO_ResolverRow* row = nullptr;
  if (s2.is_ok()) {
    row = rpo_resolver_row(mtype);
    if (row)
      handle = row->make(s2, vob, dbid);
    else
      s2.set(RPO_E_FAILED);
  }
  if (handle && !s2.is_ok()) {
    row->destroy(handle);
    handle = nullptr;
  }
  if (handle) {
    if (s1.is_ok()) row->set_selector(handle, selector);
    return handle;
  }
  // Also when the VOB could not be opened.
  if (mtype == VOB_MTYPE_VIEW_PRIVATE_FILE && s1.is_ok()) {
    GCL_Status s3;
    return keep_if_ok(s3, new RPO_ViewPrivate(s3, selector));
  }
  return nullptr;
}

// 2: a view tag.
GCL_HandleBase* view_tag(const char* name) {
  GCL_Status ls;
  return keep_if_ok(ls, new RPO_ViewTag(ls, GCL_String(name)));
}

// 3: the dynamic view root, or a view tag below it.
GCL_HandleBase* in_view_root(const char* name) {
  char root[TBS_VIEW_ROOT_MAX];
  if (tbs_view_root(root, sizeof root, nullptr) != 0) return nullptr;
  size_t n = std::strlen(root);
  if (n == 0 || n >= kRpoPathBuffer || std::strncmp(name, root, n) != 0) return nullptr;
  // The root, a directory below it, never a longer name beside it.
  if (name[n] != '\0' && name[n] != '/' && root[n - 1] != '/') return nullptr;
  const char* p = name + n;
  for (;;) {
    if (p[0] == '/' && p[1] == '.' && (p[2] == '/' || p[2] == '\0'))
      p += 2;
    else if (p[0] == '/')
      p += 1;
    else
      break;
  }
  size_t rest_len = std::strlen(p);
  if (rest_len >= kRpoPathBuffer) return nullptr;
  char rest[kRpoPathBuffer];
  std::memcpy(rest, p, rest_len + 1);
  tbs_strip_ver_ext_chars(rest);
  GCL_Status ls;
  if (rest[0] != '\0') return keep_if_ok(ls, new RPO_ViewTag(ls, GCL_String(rest)));
  return keep_if_ok(ls, new RPO_ViewRoot(ls));
}

// 4: a path inside a snapshot view.
GCL_HandleBase* in_snapshot_view(const char* name) {
  char tag[kRpoNameBuffer];
  ws_view_record_s record;
  if (ws_get_view_by_ws_root(name, &record, sizeof tag, tag) == 0) return nullptr;
  GCL_Status ls;
  RPO_ViewTag* view = new RPO_ViewTag(ls, GCL_String(tag));
  if (!ls.is_ok()) {
    delete view;
    return nullptr;
  }
  ws_handle_t ws = nullptr;
  if (ws_get_handle(name, 1, &ws) != 0) {
    if (ws) ws_free_handle(&ws);
    delete view;
    return nullptr;
  }
  view->set_ws_root_path(GCL_String(ws_get_pname(ws)));
  ws_free_handle(&ws);
  return view;
}

}  // namespace

void RPO_NameResolver::resolve(GCL_Status& st, GCL_HandleBase*& out, const char* name) {
  GCL_ImsgRedirect redirect(st);
  out = nullptr;
  st.set_ok();
  if (!name) name = "";
  GCL_HandleBase* (*const attempts[])(const char*) = {object_in_vob, view_tag, in_view_root,
                                                      in_snapshot_view};
  for (auto attempt : attempts) {
    // Success leaves st as it is: 0, with what the command library printed.
    if ((out = attempt(name)) != nullptr) return;
  }
  st.set(RPO_E_NOT_FOUND);
  imsg_print(IMSG_ERROR, &_rpo_rpo_msg_table, RPO_MSG_UNRESOLVED_NAME, name);
}

GCL_Body* RPO_NameResolver::body(GCL_HandleBase* handle) {
  // The body pointer is protected; a pointer to that member, named through
  // a class derived from the handle base, reads it from any handle.
  struct Member : GCL_HandleBase {
    static GCL_Body* GCL_HandleBase::*body() { return &Member::m_body; }
  };
  return handle ? handle->*Member::body() : nullptr;
}
