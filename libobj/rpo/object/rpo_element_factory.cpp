// RPO_ElementFactory: state, hooks with their defaults, the default choice
// of element type, the quit check, and the creation run itself.
#include "rpo_element_factory.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "fileutl.h"
#include "gcl_imsg_redirect.h"
#include "rpo_element_factory_print.h"
#include "rpo_obj_selector.h"
#include "rpo_status_codes.h"
#include "rpo_vob_pathname.h"
#include "rpo_vob_tag.h"
#include "tbs.h"
#include "vob_mkelem.h"

// Creates one element from a path. create resets the state and calls run, which finds the view,
// resolves or makes the parent directory, checks that the name is free, makes the element and then
// checks versions out and in as the request hooks allow. The steps pass the VOB and the dbids to
// each other in members, so parent_resolve has to come before a type lookup or creation. quit is
// polled between steps. Data moved aside from the element's path is tracked in m_moved_pathname,
// which print_state reports if it is still set at the end.
const GCL_String RPO_ElementFactory::m_eltype_kind("eltype");
const GCL_String RPO_ElementFactory::m_file_type("file");
const GCL_String RPO_ElementFactory::m_directory_type("directory");
const GCL_String RPO_ElementFactory::m_mkelem_suffix(".mkelem");

namespace {

// The absolute form of path, "." and ".." folded by text alone: the element
// to be made does not exist yet, so the path cannot be resolved on disk.
// Empty when the working directory cannot be had or the result is too long.
GCL_Pathname absolute_form(const GCL_Pathname& path) {
  const char* in = path.path().c_str();
  if (!in || !*in) return GCL_Pathname();
  char joined[4096];
  if (in[0] == '/') {
    if (std::snprintf(joined, sizeof joined, "%s", in) >= int(sizeof joined)) return GCL_Pathname();
  } else {
    char cwd[4096];
    if (fileutl_getcwd(cwd, sizeof cwd) != 0) return GCL_Pathname();
    if (std::snprintf(joined, sizeof joined, "%s/%s", cwd, in) >= int(sizeof joined)) return GCL_Pathname();
  }
  // Each part is copied after a '/', or drops the last part for "..".
  char out[4096];
  size_t len = 0;
  const char* at = joined;
  while (*at) {
    while (*at == '/') ++at;
    const char* end = std::strchr(at, '/');
    size_t n = end ? size_t(end - at) : std::strlen(at);
    // With "/a/b" in out, the loop stops behind the last slash at length 3 and the slash goes too,
    // leaving "/a" at length 2. At length 0 there is nothing to drop, so ".." above the root stays
    // at the root.
    if (n == 2 && at[0] == '.' && at[1] == '.') {
      while (len > 0 && out[len - 1] != '/') --len;
      if (len > 0) --len;
    } else if (n > 0 && !(n == 1 && at[0] == '.')) {
      out[len++] = '/';
      std::memcpy(out + len, at, n);
      len += n;
    }
    at += n;
  }
  if (len == 0) out[len++] = '/';
  out[len] = '\0';
  return GCL_Pathname(GCL_String(out));
}

// A tag counts as absent when the handle has no body or the body is a null one; run then works the
// tag out from the path.
bool no_tag(const RPO_ViewTag& tag) { return !tag.body() || tag.body()->is_null(); }

}  // namespace

RPO_ElementFactory::RPO_ElementFactory() {}

RPO_ElementFactory::~RPO_ElementFactory() { forget_checked_out_copy(); }

// With these defaults a run does not stop early, needs a parent directory that is already an
// element and checked out, leaves that parent checked out, and checks the new element out and in
// again.
bool RPO_ElementFactory::quit_request() const { return false; }
void RPO_ElementFactory::element_mkelem_comment(const GCL_Pathname&, GCL_String&) const {}
void RPO_ElementFactory::element_initial_version_checkout_comment(const GCL_Pathname&, GCL_String&) const {}
void RPO_ElementFactory::element_initial_version_checkin_comment(const GCL_Pathname&, GCL_String&) const {}
bool RPO_ElementFactory::parent_checkout_request(const GCL_Pathname&) const { return false; }
bool RPO_ElementFactory::parent_checkin_request(const GCL_Pathname&) const { return false; }
bool RPO_ElementFactory::element_initial_version_checkout_request(const GCL_Pathname&) const { return true; }
bool RPO_ElementFactory::element_initial_version_checkin_request(const GCL_Pathname&) const { return true; }
bool RPO_ElementFactory::parent_mkelem_request(const GCL_Pathname&) const { return false; }
void RPO_ElementFactory::element_mkelem_observe(const GCL_Pathname&, const GCL_Status&, const RPO_Vob&,
                                                const unsigned&) const {}
void RPO_ElementFactory::element_initial_version_checkout_observe(const GCL_Pathname&, const GCL_Status&,
                                                                  const RPO_Vob&, const unsigned&) const {}
void RPO_ElementFactory::element_initial_version_checkin_observe(const GCL_Pathname&, const GCL_Status&,
                                                                 const RPO_Vob&, const unsigned&) const {}
void RPO_ElementFactory::parent_mkelem_observe(const GCL_Pathname&, const GCL_Status&, const RPO_Vob&,
                                               const unsigned&) const {}
void RPO_ElementFactory::parent_checkout_observe(const GCL_Pathname&, const GCL_Status&, const RPO_Vob&,
                                                 const unsigned&) const {}
void RPO_ElementFactory::parent_checkin_observe(const GCL_Pathname&, const GCL_Status&, const RPO_Vob&,
                                                const unsigned&) const {}
void RPO_ElementFactory::parent_mkelem_begin_observe(const GCL_Pathname&) const {}
void RPO_ElementFactory::parent_mkelem_end_observe(const GCL_Pathname&, const GCL_Status&) const {}
void RPO_ElementFactory::parent_checkout_comment(const GCL_Pathname&, GCL_String&) const {}
void RPO_ElementFactory::parent_checkin_comment(const GCL_Pathname&, GCL_String&) const {}

// st is left alone when no stop is asked for, so a worker can call this last without losing its
// result. A stop overwrites even an ok status with RPO_E_FAILED.
bool RPO_ElementFactory::quit(GCL_Status& st) const {
  if (!quit_request()) return false;
  rpo_ef_print(IMSG_WARNING, RPO_ELFACTORY_MSG_CREATION_TERMINATED);
  st.set(RPO_E_FAILED);
  return true;
}

bool RPO_ElementFactory::is_directory(GCL_Status& st, const GCL_Pathname& path) const {
  bool missing = false;
  return examine(st, path, missing);
}

bool RPO_ElementFactory::examine(GCL_Status& st, const GCL_Pathname& path, bool& missing) const {
  fileutl_stat_t record{};
  missing = false;
  if (fileutl_stat(path.path().c_str(), 1, &record) != 0) {
    // A missing entry is told apart from every other failure.
    missing = errno == ENOENT;
    rpo_ef_print(IMSG_ERROR, missing ? RPO_ELFACTORY_MSG_ENTRY_MISSING : RPO_ELFACTORY_MSG_NO_FILE_CHARACTERISTICS,
                 m_pathname.path().c_str());
    st.set(RPO_E_FAILED);
    return false;
  }
  st.set_ok();
  // 0xF000 cuts the file type out of the mode and 0x4000 is the directory type: 0x41ED passes,
  // while 0x81A4 gives 0x8000 and does not. A record with no links left fails too.
  return record.nlink != 0 && (record.mode & 0xF000) == 0x4000;
}

// Needs m_vob set, since the VOB's tag goes into the selector. The last lookup alone decides, and
// a failed or null result comes back as an empty type for callers to test with is_null.
RPO_ElementType RPO_ElementFactory::lookup_type(const GCL_String& name) const {
  GCL_Status scratch;
  RPO_VobTag tag;
  m_vob.tag(scratch, tag);
  GCL_String tag_name;
  tag.tag(scratch, tag_name);
  RPO_ObjSelector selector(scratch, name, m_eltype_kind, tag_name);
  GCL_Status lookup;
  RPO_ElementType type(lookup, selector);
  if (!lookup.is_ok() || type.is_null()) return RPO_ElementType();
  return type;
}

// Picks the directory type for a directory, else the first type name from tbs_file_type that the
// VOB knows, else the file type with defaulted set. create_elem prints a warning when defaulted is
// set and fails when the type is null.
void RPO_ElementFactory::element_type_request(const GCL_Pathname& path, RPO_ElementType& type,
                                              bool& defaulted) const {
  GCL_Status scratch;
  RPO_ElementType file = lookup_type(m_file_type);
  bool missing = false;
  bool directory = examine(scratch, path, missing);
  if (!scratch.is_ok()) {
    // Something that is there but cannot be examined may be a directory:
    // no type is guessed for it, so nothing of it is moved.
    if (!missing) {
      type = RPO_ElementType();
      return;
    }
    // A parent directory still to be made need not exist on disk: it is a
    // directory all the same, never a file element.
    if (m_making_parents) {
      RPO_ElementType dir = lookup_type(m_directory_type);
      type = dir.is_null() ? file : dir;
    } else {
      type = file;
    }
    defaulted = true;
    return;
  }
  RPO_ElementType found;
  if (directory) {
    found = lookup_type(m_directory_type);
  } else {
    const char* const* names = nullptr;
    if (tbs_file_type(path.path().c_str(), -2, 0, &names) != 0 || !names || !names[0]) {
      type = file;
      defaulted = true;
      return;
    }
    // The list ends at a null pointer and its order is the preference: if it names x, y and z and
    // the VOB has only y and z, y is taken.
    for (const char* const* name = names; *name; ++name) {
      found = lookup_type(GCL_String(*name));
      if (!found.is_null()) break;
      if (quit(scratch)) return;
    }
  }
  if (found.is_null()) {
    type = file;
    defaulted = true;
  } else {
    type = found;
    defaulted = false;
  }
  quit(scratch);
}

// Clears what an earlier run left, so that one factory can make several elements in turn. m_master
// is not reset here, because create_and_master sets it before create gets to this call.
void RPO_ElementFactory::common_init() {
  m_comment = GCL_String();
  m_pathname = GCL_Pathname();
  m_moved_pathname = GCL_Pathname();
  m_view_tag = RPO_ViewTag();
  m_vob = RPO_Vob();
  m_parent_dbid = 0;
  m_checkout_parent_dbid = 0;
  m_element_dbid = 0;
  m_version_dbid = 0;
  m_checkout_callback = nullptr;
  m_callback_data = nullptr;
  forget_checked_out_copy();
}

void RPO_ElementFactory::create_and_master(GCL_Status& st, const RPO_ViewTag& view_tag,
                                           const GCL_Pathname& pathname, const GCL_String& comment,
                                           unsigned int& element_dbid, RPO_Vob& vob,
                                           CheckoutCallback callback, void* callback_data) {
  // create_elem and checkout read this flag, so it has to stay on for the whole run and go off
  // again before a plain create.
  m_master = true;
  create(st, view_tag, pathname, comment, element_dbid, vob, callback, callback_data);
  m_master = false;
}

void RPO_ElementFactory::create(GCL_Status& st, const RPO_ViewTag& view_tag, const GCL_Pathname& pathname,
                                const GCL_String& comment, unsigned int& element_dbid, RPO_Vob& vob,
                                CheckoutCallback callback, void* callback_data) {
  common_init();
  GCL_ImsgRedirect redirect(st);
  const GCL_Pathname absolute = absolute_form(pathname);
  m_pathname = absolute;
  m_view_tag = view_tag;
  m_comment = comment;
  m_checkout_callback = callback;
  m_callback_data = callback_data;
  bool done = run(st, absolute, element_dbid, vob);
  // A run stopped between the checkout and the restore of its data still holds the copy.
  forget_checked_out_copy();
  // Every run that ends with data aside says where it is, failed or not.
  print_state();
  if (done) st.set_ok();
}

bool RPO_ElementFactory::run(GCL_Status& st, const GCL_Pathname& absolute, unsigned int& element_dbid,
                             RPO_Vob& vob) {
  const char* path = absolute.path().c_str();
  const GCL_Pathname dir = m_pathname.dirname();
  const GCL_Pathname leaf = m_pathname.basename();
  if (dir.path().length() == 0 || leaf.path().length() == 0) {
    rpo_ef_print(IMSG_ERROR, RPO_ELFACTORY_MSG_CREATE_FAILED, path);
    rpo_ef_print(IMSG_ERROR, RPO_ELFACTORY_MSG_BAD_FILENAME);
    st.set(RPO_E_INVALID);
    return false;
  }
  if (no_tag(m_view_tag)) {
    m_view_tag = RPO_ViewTag(st, RPO_VobPathname(m_pathname.path()));
    // A view found under several tags is still the view.
    if (!st.is_ok() && st.value() != RPO_E_DUPLICATE) {
      rpo_ef_print(IMSG_ERROR, RPO_ELFACTORY_MSG_CREATE_FAILED, path);
      return false;
    }
  }
  if (quit(st)) {
    rpo_ef_print(IMSG_ERROR, RPO_ELFACTORY_MSG_CREATE_FAILED, path);
    return false;
  }
  parent_resolve(st, dir);
  // Making parents uses m_pathname for one directory after another, so the element's own path is
  // put back before create_elem and the hooks read it.
  if (!rpo_ef_same(m_pathname.path(), absolute.path())) m_pathname = absolute;
  if (!st.is_ok()) {
    rpo_ef_print(IMSG_ERROR, RPO_ELFACTORY_MSG_CREATE_FAILED, leaf.path().c_str());
    return false;
  }
  unsigned int existing = 0;
  // A parent checked out by this run is used in its new version; one that was checked out before
  // leaves m_checkout_parent_dbid at 0. With 61 and 57 the result is 61, with 0 and 57 it is 57.
  unsigned int in = m_checkout_parent_dbid ? m_checkout_parent_dbid : m_parent_dbid;
  if (vob_nsdir_lookup_obj(m_vob.handle(), in, leaf.path().c_str(), &existing) == 0) {
    rpo_ef_print(IMSG_ERROR, RPO_ELFACTORY_MSG_CREATE_FAILED, path);
    rpo_ef_print(IMSG_ERROR, RPO_ELFACTORY_MSG_ELEMENT_EXISTS, leaf.path().c_str());
    // Only the member takes the existing dbid; the caller's element_dbid and vob stay as they
    // were.
    m_element_dbid = existing;
    st.set(RPO_E_FAILED);
    return false;
  }
  if (quit(st)) {
    rpo_ef_print(IMSG_ERROR, RPO_ELFACTORY_MSG_CREATE_FAILED, path);
    return false;
  }
  create_elem(st);
  element_mkelem_observe(m_pathname, st, m_vob, m_element_dbid);
  if (!st.is_ok()) {
    rpo_ef_print(IMSG_ERROR, RPO_ELFACTORY_MSG_CREATE_FAILED, leaf.path().c_str());
    return false;
  }
  rpo_ef_print(IMSG_INFO, RPO_ELFACTORY_MSG_ELEMENT_CREATED, leaf.path().c_str());
  // Handed out before the checkout and check-in, so the caller has the new element even when a
  // later step fails.
  vob = m_vob;
  element_dbid = m_element_dbid;

  // Data that create_elem moved aside comes back inside this checkout. If the hook declines, it
  // stays aside and print_state names the place; the check-in request is not asked either.
  if (element_initial_version_checkout_request(m_pathname)) {
    element_initial_version_checkout(st);
    element_initial_version_checkout_observe(m_pathname, st, m_vob, m_version_dbid);
    if (!st.is_ok()) return false;
    if (element_initial_version_checkin_request(m_pathname)) {
      element_initial_version_checkin(st);
      element_initial_version_checkin_observe(m_pathname, st, m_vob, m_version_dbid);
      if (!st.is_ok()) return false;
    }
  }
  // A parent the user had checked out beforehand stays so, as m_checkout_parent_dbid is then 0.
  if (m_checkout_parent_dbid != 0 && parent_checkin_request(dir)) {
    parent_checkin(st, dir, m_checkout_parent_dbid);
    parent_checkin_observe(dir, st, m_vob, m_parent_dbid);
    if (!st.is_ok()) return false;
  }
  return true;
}
