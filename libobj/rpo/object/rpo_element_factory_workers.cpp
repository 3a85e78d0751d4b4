// RPO_ElementFactory workers: creating one element, its initial checkout
// and check-in, the checkout and check-in calls, and bringing view-private
// data back after it was set aside.
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "fileutl.h"
#include "rpo_buffers.h"
#include "rpo_element_factory.h"
#include "rpo_element_factory_print.h"
#include "rpo_event_info.h"
#include "rpo_object_id.h"
#include "rpo_status_codes.h"
#include "rpo_view.h"
#include "tbs.h"
#include "vob_mkelem.h"

namespace {

// What the outside calls want to know of the view.
struct ViewFacts {
  GCL_String tag, host, local_path;
  tbs_uuid_s uuid{};
  explicit ViewFacts(const RPO_ViewTag& view) {
    if (!view.body()) return;
    GCL_Status scratch;
    view.tag(scratch, tag);
    view.host(scratch, host);
    view.local_path(scratch, local_path);
    RPO_ObjectId id;
    view.object_id(scratch, id);
    uuid = id.uuid().value();
  }
};

// What stands at the element's path holds data: a file with bytes, or a
// directory, which a file set aside never replaces. A link set aside takes
// the place of the empty directory checked out for it.
bool holds_data(const tbs_fstat_db_s& status, bool link) {
  return S_ISDIR(status.mode) ? !link : status.size != 0;
}

// The place path had before it was moved aside to moved: path itself or
// the parent directory of it whose sibling moved is. Empty when none is.
GCL_Pathname moved_from(const GCL_Pathname& path, const GCL_Pathname& moved) {
  const GCL_Pathname where = moved.dirname();
  for (GCL_Pathname at = path; at.path().length() != 0;) {
    const GCL_Pathname up = at.dirname();
    if (rpo_ef_same(up.path(), where.path())) return at;
    if (rpo_ef_same(up.path(), at.path())) break;
    at = up;
  }
  return GCL_Pathname();
}

// Data that stays aside: warning 10 with both places, and the failure.
void left_aside(GCL_Status& st, const char* path, const char* moved) {
  rpo_ef_print(IMSG_WARNING, RPO_ELFACTORY_MSG_PRIVATE_DATA_NOT_RESTORED, path, moved);
  st.set(RPO_E_FAILED);
}

}  // namespace

void RPO_ElementFactory::create_elem(GCL_Status& st) {
  RPO_ElementType type;
  bool defaulted = false;
  element_type_request(m_pathname, type, defaulted);
  const char* path = m_pathname.path().c_str();
  if (!type._xxx_body() || type.is_null()) {
    rpo_ef_print(IMSG_WARNING, RPO_ELFACTORY_MSG_NO_TYPE_MANAGER, path);
    st.set(RPO_E_FAILED);
    return;
  }
  if (defaulted) rpo_ef_print(IMSG_WARNING, RPO_ELFACTORY_MSG_DEFAULT_TYPE_MANAGER, path);

  bool snapshot = false;
  {
    GCL_Status scratch;
    GCL_String name;
    if (m_view_tag.body()) m_view_tag.tag(scratch, name);
    RPO_View view(scratch, m_view_tag);
    snapshot = scratch.is_ok() && view.is_ws_view();
  }

  tbs_fstat_db_s status{};
  int spare = 0;
  bool set_aside = false;
  if (tbs_get_fstat_db(path, 1, &status, &spare) == 0) {
    set_aside = true;
    if (!((status.flags & TBS_FSTAT_SNAPSHOT) && snapshot)) {
      char buffer[kRpoPathBuffer];
      int rc = fileutl_rename_unique(path, m_mkelem_suffix.c_str(), sizeof buffer, buffer);
      if (rc != 0) {
        rpo_ef_print(IMSG_ERROR, RPO_ELFACTORY_MSG_TEMP_MOVE_FAILED, path);
        st.set(rc);
        return;
      }
      m_moved_pathname = GCL_Pathname(GCL_String(buffer));
    }
  }

  element_mkelem_comment(m_pathname, m_comment);
  RPO_EventInfo event(m_comment, m_vob);
  unsigned int parent = m_checkout_parent_dbid ? m_checkout_parent_dbid : m_parent_dbid;
  int mode = set_aside && !(status.flags & TBS_FSTAT_SNAPSHOT) ? int(status.mode) : -1;
  ViewFacts view(m_view_tag);
  GCL_String type_name;
  {
    GCL_Status scratch;
    type.name(scratch, type_name);
  }
  m_element_dbid = 0;
  st.set(vob_elem_create_cat_pname(m_vob.handle(), parent, m_pathname.dirname().path().c_str(),
                                   m_pathname.basename().path().c_str(), type.dbid(), type_name.c_str(), 0,
                                   mode, view.tag.c_str(), event.info(), m_master ? 1 : 0, &m_element_dbid));
  quit(st);
  // No checkout will follow: what was set aside is needed nowhere.
  if (!st.is_ok()) put_back_view_private_data();
}

void RPO_ElementFactory::element_initial_version_checkout(GCL_Status& st) {
  const GCL_Pathname leaf = m_pathname.basename();
  unsigned int branch = 0;
  int rc = vob_elem_get_main_branch(m_vob.handle(), m_element_dbid, &branch);
  if (rc != 0) {
    rpo_ef_print(IMSG_ERROR, RPO_ELFACTORY_MSG_NO_BRANCH, leaf.path().c_str());
    st.set(rc);
    return;
  }
  if (quit(st)) return;
  unsigned int version = 0;
  rc = vob_branch_get_ver(m_vob.handle(), branch, 0, &version);
  if (rc != 0) {
    rpo_ef_print(IMSG_ERROR, RPO_ELFACTORY_MSG_NO_VERSION, leaf.path().c_str());
    st.set(rc);
    return;
  }
  if (quit(st)) return;
  GCL_String comment;
  if (!m_making_parents) {
    element_initial_version_checkout_comment(m_pathname, m_comment);
    comment = m_comment;
  }
  RPO_EventInfo event(comment, m_vob);
  GCL_String source = m_moved_pathname.path().length() == 0 ? m_pathname.path() : GCL_String();
  checkout(st, m_pathname.path(), source, m_element_dbid, version, event, m_version_dbid);
  if (st.is_ok()) restore_view_private_data(st);
}

void RPO_ElementFactory::element_initial_version_checkin(GCL_Status& st) {
  unsigned int branch = 0;
  int rc = vob_ver_get_branch(m_vob.handle(), m_version_dbid, &branch);
  if (rc != 0) {
    rpo_ef_print(IMSG_ERROR, RPO_ELFACTORY_MSG_NO_BRANCH, m_pathname.basename().path().c_str());
    st.set(rc);
    return;
  }
  if (quit(st)) return;
  GCL_String comment;
  if (!m_making_parents) {
    element_initial_version_checkin_comment(m_pathname, m_comment);
    comment = m_comment;
  }
  RPO_EventInfo event(comment, m_vob);
  checkin(st, m_pathname, m_element_dbid, branch, event);
  if (st.is_ok()) st.set_ok();
}

void RPO_ElementFactory::checkout(GCL_Status& st, const GCL_String& pathname, const GCL_String& source,
                                  const unsigned int& element, const unsigned int& version,
                                  const RPO_EventInfo& event, unsigned int& checked_out) {
  unsigned int branch = 0;
  int rc = vob_ver_get_branch(m_vob.handle(), version, &branch);
  if (rc != 0) {
    rpo_ef_print(IMSG_ERROR, RPO_ELFACTORY_MSG_NO_BRANCH, pathname.c_str());
    st.set(rc);
    return;
  }
  if (quit(st)) return;
  ViewFacts view(m_view_tag);
  unsigned int out = 0;
  rc = cmd_utl_checkout(m_vob.handle(), pathname.c_str(), source.length() ? source.c_str() : nullptr, element,
                        branch, version, view.tag.c_str(), view.host.c_str(), view.local_path.c_str(),
                        view.uuid.bytes, m_master ? CMD_CHECKOUT_MASTER : 0, 0, 0, event.info(),
                        reinterpret_cast<void*>(m_checkout_callback), m_callback_data, &out);
  checked_out = out;
  st.set(rc);
  if (rc != 0)
    rpo_ef_print(IMSG_ERROR, RPO_ELFACTORY_MSG_CHECKOUT_FAILED, pathname.c_str());
  else if (m_moved_pathname.path().length() != 0 && rpo_ef_same(pathname, m_pathname.path()))
    // Taken before any hook runs, so that nothing put in the copy's place
    // later passes for it.
    remember_checked_out_copy();
  quit(st);
}

void RPO_ElementFactory::remember_checked_out_copy() {
  forget_checked_out_copy();
  m_copy = fileutl_hold(m_pathname.path().c_str());
}

void RPO_ElementFactory::forget_checked_out_copy() {
  fileutl_release(m_copy);
  m_copy = nullptr;
}

void RPO_ElementFactory::checkin(GCL_Status& st, const GCL_Pathname& pathname, const unsigned int& element,
                                 const unsigned int& branch, const RPO_EventInfo& event) {
  ViewFacts view(m_view_tag);
  int rc = vob_utl_checkin(m_vob.handle(), pathname.path().c_str(), 0, element, branch, view.tag.c_str(),
                           view.host.c_str(), view.local_path.c_str(), view.uuid.bytes, 0, 0, 0, 0, 0, 0,
                           event.info(), &m_version_dbid);
  st.set(rc);
  if (rc != 0) rpo_ef_print(IMSG_ERROR, RPO_ELFACTORY_MSG_CHECKIN_FAILED, pathname.path().c_str());
  quit(st);
}

void RPO_ElementFactory::print_state() const {
  if (m_moved_pathname.path().length() == 0) return;
  // Data of a parent directory being made lies beside that directory, not
  // beside the element: then both places are named in full.
  const GCL_Pathname from = moved_from(m_pathname, m_moved_pathname);
  if (rpo_ef_same(from.path(), m_pathname.path())) {
    rpo_ef_print(IMSG_ERROR, RPO_ELFACTORY_MSG_PRIVATE_DATA_NOT_RESTORED, m_pathname.basename().path().c_str(),
                 m_moved_pathname.basename().path().c_str());
    return;
  }
  const GCL_Pathname& named = from.path().length() ? from : m_pathname;
  rpo_ef_print(IMSG_ERROR, RPO_ELFACTORY_MSG_PRIVATE_DATA_NOT_RESTORED, named.path().c_str(),
               m_moved_pathname.path().c_str());
}

void RPO_ElementFactory::put_back_view_private_data() {
  if (m_moved_pathname.path().length() == 0) return;
  const char* path = m_pathname.path().c_str();
  const char* moved = m_moved_pathname.path().c_str();
  // No checkout made anything at the path: the data goes back whole, as it
  // was, and never over, or into, whatever took the path meanwhile.
  if (fileutl_rename_noreplace(moved, path) == 0) {
    m_moved_pathname = GCL_Pathname();
    return;
  }
  rpo_ef_print(IMSG_WARNING, RPO_ELFACTORY_MSG_PRIVATE_DATA_NOT_RESTORED, path, moved);
}

void RPO_ElementFactory::restore_view_private_data(GCL_Status& st) {
  if (m_moved_pathname.path().length() == 0) return;
  const char* path = m_pathname.path().c_str();
  const char* moved = m_moved_pathname.path().c_str();
  // A link set aside goes back as one entry: no directory is read through it.
  fileutl_stat_t own{};
  bool link = fileutl_stat(moved, 0, &own) == 0 && S_ISLNK(own.mode);
  bool directory = false;
  if (!link) {
    directory = is_directory(st, m_moved_pathname);
    if (!st.is_ok()) return;
  }
  // What stands at the path itself (a link as the link): data goes back
  // into the copy the run checked out, or where nothing is, never into
  // anything that took the copy's place.
  tbs_fstat_db_s here{};
  int spare = 0;
  const bool taken = tbs_get_fstat_db(path, 1, &here, &spare) == 0;
  const bool copy = taken && m_copy && fileutl_held_at(m_copy, path) == 1;
  forget_checked_out_copy();
  if (!directory) {
    int moved_back = 0;
    if (taken) {
      if (!copy || holds_data(here, link)) return left_aside(st, path, moved);
      fileutl_rm(path, FILEUTL_RM_EMPTY_DIR);
      moved_back = fileutl_rename(moved, path);
    } else {
      // Nothing seen there: whatever came since stays.
      moved_back = fileutl_rename_noreplace(moved, path);
    }
    if (moved_back != 0) return left_aside(st, path, moved);
  } else {
    if (!copy || !S_ISDIR(here.mode)) return left_aside(st, path, moved);
    fileutl_dir_t* dir = fileutl_opendir(moved);
    if (!dir) {
      rpo_ef_print(IMSG_WARNING, RPO_ELFACTORY_MSG_DIR_OPEN_FAILED, moved);
      return left_aside(st, path, moved);
    }
    bool all_moved = true;
    fileutl_dirent_t entry;
    fileutl_dirent_t* result = nullptr;
    int read = 0;
    while ((read = fileutl_readdir_r(dir, 0, &entry, &result)) == 0 && result) {
      if (std::strcmp(entry.name, ".") == 0 || std::strcmp(entry.name, "..") == 0) continue;
      const GCL_Pathname name{GCL_String(entry.name)};
      GCL_Pathname from = m_moved_pathname;
      from.append_path(name);
      GCL_Pathname to = m_pathname;
      to.append_path(name);
      // An entry of that name already in the copy is not the user's to lose.
      if (fileutl_rename_noreplace(from.path().c_str(), to.path().c_str()) != 0) {
        rpo_ef_print(IMSG_WARNING, RPO_ELFACTORY_MSG_DIR_ENTRY_NOT_RESTORED, to.path().c_str(),
                     from.path().c_str());
        all_moved = false;
      }
    }
    fileutl_closedir(dir);
    // A listing cut short, or a directory that is not empty at the end,
    // still holds entries.
    if (read != 0) all_moved = false;
    if (all_moved && fileutl_rm(moved, FILEUTL_RM_EMPTY_DIR) != 0) {
      if (errno == ENOTEMPTY || errno == EEXIST)
        all_moved = false;
      else
        rpo_ef_print(IMSG_WARNING, RPO_ELFACTORY_MSG_TEMP_DIR_NOT_DELETED, path, moved);
    }
    // The entries left behind stay aside, and the run says where.
    if (!all_moved) return left_aside(st, path, moved);
  }
  m_moved_pathname = GCL_Pathname();
  st.set_ok();
}
