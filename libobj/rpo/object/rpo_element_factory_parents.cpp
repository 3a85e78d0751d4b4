// RPO_ElementFactory and the parent directory: resolving it, making the
// missing directory elements above the new element, and checking the
// parent out and in.
#include "kt_tunbounded.h"
#include "rpo_element_factory.h"
#include "rpo_element_factory_print.h"
#include "rpo_event_info.h"
#include "rpo_status_codes.h"
#include "vob_mkelem.h"

// The stack of directories to make compares its items.
static bool operator==(const GCL_Pathname& a, const GCL_Pathname& b) { return rpo_ef_same(a.path(), b.path()); }

namespace {

// The VOB of a resolved directory; false (error 7 printed, RPO_E_FAILED set)
// when the handle does not open.
bool open_vob(GCL_Status& st, vob_vob_h_t_struct* handle, RPO_Vob& vob) {
  // A separate handle is tried first, so vob keeps its old value when the open fails. st is not
  // touched on success.
  GCL_Status scratch;
  RPO_Vob opened(scratch, handle);
  if (!scratch.is_ok()) {
    rpo_ef_print(IMSG_ERROR, RPO_ELFACTORY_MSG_NO_VOB_HANDLE);
    st.set(RPO_E_FAILED);
    return false;
  }
  vob = opened;
  return true;
}

}  // namespace

// On an ok return m_vob is open, and either m_checkout_parent_dbid names a version that this run
// checked out or m_parent_dbid names one that was checked out already. run picks the directory to
// add to on that basis.
void RPO_ElementFactory::parent_resolve(GCL_Status& st, const GCL_Pathname& dir) {
  const char* path = dir.path().c_str();
  vob_vob_h_t_struct* handle = nullptr;
  m_parent_dbid = 0;
  int rc = vob_resolve_nsdir(path, 1, 1, &handle, &m_parent_dbid);
  // Only this code means the directory is no element yet and may be made; another error ends the
  // run.
  if (rc == VOB_E_NOT_FOUND) {
    if (!parent_mkelem_request(dir)) {
      rpo_ef_print(IMSG_WARNING, RPO_ELFACTORY_MSG_PARENT_NOT_ELEMENT, path);
      st.set(RPO_E_NOT_FOUND);
      return;
    }
    parent_mkelem(st, dir);
    parent_mkelem_observe(dir, st, m_vob, m_checkout_parent_dbid);
    if (!st.is_ok()) return;
  } else if (rc == 0) {
    if (!open_vob(st, handle, m_vob)) return;
  } else {
    rpo_ef_print(IMSG_ERROR, RPO_ELFACTORY_MSG_NO_PARENT_ELTYPE, path);
    st.set(rc);
    return;
  }
  if (quit(st)) return;
  // Set here only if parent_mkelem has just made the directory, whose initial version is still
  // checked out, so no state query or checkout is needed.
  if (m_checkout_parent_dbid != 0) {
    st.set_ok();
    return;
  }
  int checked_out = 1;
  rc = vob_ver_is_checked_out(m_vob.handle(), m_parent_dbid, &checked_out);
  if (rc != 0) {
    rpo_ef_print(IMSG_ERROR, RPO_ELFACTORY_MSG_NO_CHECKOUT_STATE, path);
    st.set(rc);
    return;
  }
  if (quit(st)) return;
  if (!checked_out) {
    if (!parent_checkout_request(dir)) {
      rpo_ef_print(IMSG_ERROR, RPO_ELFACTORY_MSG_PARENT_NOT_CHECKED_OUT, path);
      st.set(RPO_E_FAILED);
      return;
    }
    parent_checkout(st, dir);
    parent_checkout_observe(dir, st, m_vob, m_checkout_parent_dbid);
    if (!st.is_ok()) return;
  }
  st.set_ok();
}

void RPO_ElementFactory::parent_mkelem(GCL_Status& st, const GCL_Pathname& dir) {
  // While the flag is on, element_type_request accepts a directory that is not on disk, and the
  // initial checkout and check-in skip their comment hooks.
  m_making_parents = true;
  parent_mkelem_begin_observe(dir);
  parent_mkelem_steps(st, dir);
  m_making_parents = false;
  parent_mkelem_end_observe(dir, st);
}

// Walks up from dir to the nearest directory that resolves, makes the missing ones from the top
// down and checks them in from the bottom up, except dir itself. For /v/a/b with only /v
// resolving, a is made in /v and b in a; then a is checked in, and /v too if it was checked out
// here.
void RPO_ElementFactory::parent_mkelem_steps(GCL_Status& st, const GCL_Pathname& dir) {
  KT_TUnboundedStack<GCL_Pathname, KT_CUnmanaged> to_make;
  KT_TUnboundedStack<CheckinVersion, KT_CUnmanaged> to_checkin;
  to_make.Push(dir);
  GCL_Pathname p = dir;
  for (;;) {
    GCL_Pathname up = p.dirname();
    // The walk ends at the root, whose directory part is itself.
    if (up.path().length() == 0 || rpo_ef_same(up.path(), p.path())) {
      rpo_ef_print(IMSG_ERROR, RPO_ELFACTORY_MSG_DIR_NOT_IN_VOB, dir.path().c_str());
      st.set(RPO_E_FAILED);
      return;
    }
    p = up;
    vob_vob_h_t_struct* handle = nullptr;
    m_parent_dbid = 0;
    int rc = vob_resolve_nsdir(p.path().c_str(), 1, 1, &handle, &m_parent_dbid);
    if (rc == VOB_E_NOT_FOUND) {
      to_make.Push(p);
      if (quit(st)) return;
      continue;
    }
    if (rc != 0) {
      rpo_ef_print(IMSG_ERROR, RPO_ELFACTORY_MSG_NO_PARENT_ELTYPE, p.path().c_str());
      st.set(rc);
      return;
    }
    if (!open_vob(st, handle, m_vob)) return;
    if (quit(st)) return;
    break;
  }

  int checked_out = 0;
  int rc = vob_ver_is_checked_out(m_vob.handle(), m_parent_dbid, &checked_out);
  if (rc != 0) {
    rpo_ef_print(IMSG_ERROR, RPO_ELFACTORY_MSG_NO_CHECKOUT_STATE, p.path().c_str());
    st.set(rc);
    return;
  }
  if (quit(st)) return;
  bool checked_out_here = false;
  unsigned int top_version = 0;
  if (!checked_out) {
    parent_checkout(st, p);
    if (!st.is_ok()) return;
    // Kept apart because the loop below clears m_checkout_parent_dbid.
    top_version = m_checkout_parent_dbid;
    checked_out_here = true;
  }

  while (!to_make.IsEmpty()) {
    m_pathname = to_make.Top();
    create_elem(st);
    if (!st.is_ok()) return;
    element_initial_version_checkout(st);
    element_initial_version_checkout_observe(m_pathname, st, m_vob, m_version_dbid);
    if (!st.is_ok()) return;
    to_checkin.Push(CheckinVersion(m_pathname, m_element_dbid, m_version_dbid));
    // create_elem prefers m_checkout_parent_dbid when it is set, so without this reset the second
    // directory would land in the top one instead of in the first.
    m_checkout_parent_dbid = 0;
    m_parent_dbid = m_version_dbid;
    to_make.Pop();
  }

  // to_make started with dir in it, so there is at least one entry. dir stays checked out because
  // the new element has yet to be entered in it.
  const CheckinVersion deepest = to_checkin.Top();
  to_checkin.Pop();
  while (!to_checkin.IsEmpty()) {
    const CheckinVersion entry = to_checkin.Top();
    to_checkin.Pop();
    m_pathname = entry.m_pathname;
    m_element_dbid = entry.m_element_dbid;
    m_version_dbid = entry.m_version_dbid;
    element_initial_version_checkin(st);
    element_initial_version_checkin_observe(m_pathname, st, m_vob, m_version_dbid);
    if (!st.is_ok()) return;
  }
  if (checked_out_here) {
    // parent_checkin finds the checkout event through this member, which the loop cleared, so it
    // is set back first.
    m_checkout_parent_dbid = top_version;
    parent_checkin(st, p, top_version);
    if (!st.is_ok()) return;
  }
  m_checkout_parent_dbid = deepest.m_version_dbid;
  m_parent_dbid = deepest.m_version_dbid;
  m_element_dbid = deepest.m_element_dbid;
  st.set_ok();
}

void RPO_ElementFactory::parent_checkout(GCL_Status& st, const GCL_Pathname& dir) {
  const char* path = dir.path().c_str();
  unsigned int element = 0;
  int rc = vob_ver_get_elem(m_vob.handle(), m_parent_dbid, &element);
  if (rc != 0) {
    rpo_ef_print(IMSG_ERROR, RPO_ELFACTORY_MSG_NO_PARENT_DBID, path);
    st.set(rc);
    return;
  }
  if (quit(st)) return;
  RPO_EventInfo event(GCL_String(), m_vob);
  // The new version goes to m_checkout_parent_dbid, while m_parent_dbid keeps the one it was made
  // from.
  checkout(st, dir.path(), dir.path(), element, m_parent_dbid, event, m_checkout_parent_dbid);
  if (!st.is_ok()) rpo_ef_print(IMSG_ERROR, RPO_ELFACTORY_MSG_PARENT_CHECKOUT_FAILED, path);
}

void RPO_ElementFactory::parent_checkin(GCL_Status& st, const GCL_Pathname& dir, const unsigned int& version) {
  const char* path = dir.path().c_str();
  // run passes m_checkout_parent_dbid itself by reference, so the copy keeps the value fixed.
  const unsigned int checked_in = version;
  unsigned int branch = 0;
  int rc = vob_ver_get_branch(m_vob.handle(), checked_in, &branch);
  if (rc != 0) {
    rpo_ef_print(IMSG_ERROR, RPO_ELFACTORY_MSG_NO_BRANCH, path);
    st.set(rc);
    return;
  }
  if (quit(st)) return;
  unsigned int element = 0;
  rc = vob_ver_get_elem(m_vob.handle(), checked_in, &element);
  if (rc != 0) {
    rpo_ef_print(IMSG_ERROR, RPO_ELFACTORY_MSG_NO_PARENT_DBID, path);
    st.set(rc);
    return;
  }
  if (quit(st)) return;
  GCL_String comment;
  {
    // The check-in takes over the comment of the checkout event; with no event found it goes on
    // with an empty one.
    RPO_EventInfo found;
    if (vob_obj_find_event(m_vob.handle(), m_checkout_parent_dbid, VOB_EVKIND_CHECKOUT, found.area,
                           found.info()) == 0)
      comment = found.comment();
  }
  RPO_EventInfo event(comment, m_vob);
  checkin(st, dir, element, branch, event);
  if (!st.is_ok()) return;
  // Zero tells later steps that no parent version of this run is checked out any more.
  m_checkout_parent_dbid = 0;
  st.set_ok();
}
