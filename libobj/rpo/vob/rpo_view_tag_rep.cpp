// RPO_ViewTagRep: the uncached view tag body. Each construction asks the
// registry for the view-tag entry and for the view object entry of the same
// view uuid, copies the fields and frees everything it received. The static
// finders name the view that applies to the process, its working directory,
// a pathname or a selector; the outside services are asked at every call.
#include "rpo_view_tag_rep.h"

#include <utility>

#include "fileutl.h"
#include "gcl_imsg_redirect.h"
#include "imsg.h"
#include "rpo_body_equal.h"
#include "rpo_buffers.h"
#include "rpo_internal_error.h"
#include "rpo_null_instance.h"
#include "rpo_obj_selector.h"
#include "rpo_rgy_fields.h"
#include "rpo_status_codes.h"
#include "rpo_tag_lookup.h"
#include "rpo_vob_pathname.h"
#include "tbs.h"
#include "view.h"
#include "vob.h"

// Fills a view tag from registry entries and finds the name of the view that applies in a given
// context. The registry constructors all end in read_entry, which copies the tag's fields and then
// looks up the view object for the local path; a failure on the way goes through make_null, so the
// body is left without a tag name. The finders form a chain: a selector is reduced to a pathname,
// and a pathname to the working-directory, set or current view or to a path lookup. The quiet flag
// travels down that chain and governs only printing, while st carries the code either way.
#define VIEW_TAG_REP_UNIT "rpo_view_tag_rep"

namespace {

// Room for a view-tag name and for a view's root directory.

void release_view_lookup(RPO_TagLookup& lookup, const GCL_Status& st) {
  // The flag tells a cursor that would not close from an entry that would not delete. Both are
  // only logged, and st is const here, so a cleanup failure cannot change the outcome of the
  // lookup.
  lookup.release([&st](bool cursor, int rc) {
    if (cursor)
      RPO_LOG_INT_ERROR(_rpo_rpo_msg_table, RPO_MSG_VIEW_RGY_CURSOR_CLOSE_FAILED, VIEW_TAG_REP_UNIT,
                        rc, st.error_message().c_str());
    else
      RPO_LOG_INT_ERROR(_rpo_rpo_msg_table, RPO_MSG_VIEW_RGY_ENTRY_DELETE_FAILED, VIEW_TAG_REP_UNIT,
                        rc, st.error_message().c_str());
  });
}

void print_view(int position) { imsg_print(IMSG_ERROR, &_rpo_view_rpo_msg_table, position); }
void print_view(int position, int code) {
  imsg_print(IMSG_ERROR, &_rpo_view_rpo_msg_table, position, tbs_strerror(code));
}

// Shared signature of view_current_view_info and view_cdview_view_info, which lets view_info_tag
// take either one.
typedef int (*ViewInfo)(char*, size_t, tbs_uuid_s*, char*, size_t, int*, char*, size_t, int);

// The set view and the working-directory view differ only in the call and
// their two messages.
GCL_String view_info_tag(GCL_Status& st, bool quiet, ViewInfo call, int no_view_position,
                         int failure_position) {
  GCL_ImsgRedirect redirect(st);
  char name[kRpoNameBuffer];
  // Only the view's name is asked for; the other output places are passed as zero.
  int rc = call(name, sizeof name, 0, 0, 0, 0, 0, 0, 0);
  if (rc == 0) {
    st.set_ok();
    return GCL_String(name);
  }
  // The code must reach st even when quiet: current_view_tag_str compares it with VIEW_NO_VIEW to
  // decide whether to try the set view.
  st.set(rc);
  if (!quiet) {
    if (rc == VIEW_NO_VIEW)
      print_view(no_view_position);
    else
      print_view(failure_position, rc);
  }
  return GCL_String();
}

}  // namespace

RPO_ViewTagRep* RPO_ViewTagRep::m_null_instance = nullptr;

RPO_ViewTagRep* RPO_ViewTagRep::null_instance() { return rpo_null_instance(m_null_instance); }

RPO_ViewTagRep::RPO_ViewTagRep() {}

// The registry is searched by region and name together, so the default region has to be known
// first. Without one, the name stored by the initializer is wiped again and is_null() holds.
RPO_ViewTagRep::RPO_ViewTagRep(GCL_Status& st, const GCL_String& name) : m_tag(name) {
  default_region(st);
  if (!st.is_ok()) {
    make_null();
    return;
  }
  get_data_from_rgy(st);
}

// Nothing checks beforehand that the region exists.
RPO_ViewTagRep::RPO_ViewTagRep(GCL_Status& st, const GCL_String& name, const GCL_String& region)
    : m_region(region), m_tag(name) {
  get_data_from_rgy(st);
}

// Only the id is stored at this point; the name, region and paths come from the entry that the
// lookup finds.
RPO_ViewTagRep::RPO_ViewTagRep(GCL_Status& st, const RPO_ObjectId& view) : m_view_uuid(view) {
  get_data_by_uuid(st);
}

// The entry is only read here, not deleted, so releasing it stays with the caller.
RPO_ViewTagRep::RPO_ViewTagRep(GCL_Status& st, rgy_entry_h_t_struct* const& entry) {
  read_entry(st, entry);
}

RPO_ViewTagRep::~RPO_ViewTagRep() {}

// The tag name alone decides: a default body has none, and make_null clears it after a failure.
bool RPO_ViewTagRep::is_null() const { return m_tag.length() == 0; }

bool RPO_ViewTagRep::operator==(const GCL_Body* other) const {
  const RPO_ViewTagRep* o = rpo_other_body<RPO_ViewTagRep>(other);
  return o && *this == *o;
}

// Only the view id counts, so two tags with different names or regions are equal when they lead to
// the same view.
bool RPO_ViewTagRep::operator==(const RPO_ViewTagRep& other) const {
  return m_view_uuid == other.m_view_uuid;
}

GCL_Status& RPO_ViewTagRep::tag(GCL_Status& st, GCL_String& out) const {
  return rpo_copy_out(st, m_tag, out);
}
GCL_Status& RPO_ViewTagRep::region(GCL_Status& st, GCL_String& out) const {
  return rpo_copy_out(st, m_region, out);
}
GCL_Status& RPO_ViewTagRep::host(GCL_Status& st, GCL_String& out) const {
  return rpo_copy_out(st, m_host, out);
}
GCL_Status& RPO_ViewTagRep::local_path(GCL_Status& st, GCL_String& out) const {
  return rpo_copy_out(st, m_local_path, out);
}
GCL_Status& RPO_ViewTagRep::global_path(GCL_Status& st, GCL_String& out) const {
  return rpo_copy_out(st, m_global_path, out);
}
GCL_Status& RPO_ViewTagRep::title(GCL_Status& st, GCL_String& out) const {
  return rpo_copy_out(st, m_title, out);
}
GCL_Status& RPO_ViewTagRep::ws_root_path(GCL_Status& st, GCL_String& out) const {
  return rpo_copy_out(st, m_ws_root_path, out);
}
GCL_Status& RPO_ViewTagRep::object_id(GCL_Status& st, RPO_ObjectId& out) const {
  return rpo_copy_out(st, m_view_uuid, out);
}

// Needed on the failure paths because read_entry stores fields one by one: a failure at the host,
// for example, comes after the id, name and region are already set.
void RPO_ViewTagRep::make_null() {
  m_view_uuid = RPO_ObjectId();
  m_region = GCL_String();
  m_tag = GCL_String();
  m_host = GCL_String();
  m_local_path = GCL_String();
  m_global_path = GCL_String();
  m_title = GCL_String();
}

bool RPO_ViewTagRep::is_ws_view() const {
  int answer = 0;
  // A failed call counts as no, whatever it left in answer.
  if (view_ws_is_ws_tag(m_tag.c_str(), &answer) != 0) answer = 0;
  return answer == 1;
}

// A view is active when its root directory can be named and exists. A failure to get the root also
// gives false, so the caller cannot tell an error from an inactive view.
bool RPO_ViewTagRep::is_active() const {
  char root[kRpoPathBuffer];
  if (tbs_view_root(root, sizeof root, m_tag.c_str()) != 0) return false;
  return fileutl_exists(root, 0) != 0;
}

// Returns nothing, so callers must test st before they use m_region as a lookup key.
void RPO_ViewTagRep::default_region(GCL_Status& st) {
  GCL_ImsgRedirect redirect(st);
  if (!rpo_default_region(st, m_region))
    imsg_print(IMSG_ERROR, &_rpo_rpo_msg_table, RPO_MSG_NO_DEFAULT_REGION_INFO);
}

// Exactly one entry is accepted. None or several print their own message, any other outcome prints
// nothing more here, and in all those cases the body is made null.
void RPO_ViewTagRep::get_data_from_rgy(GCL_Status& st) {
  GCL_ImsgRedirect redirect(st);
  RPO_TagLookup lookup;
  RPO_TagLookup::Found found =
      lookup.find_by_string(st, RGY_KIND_VIEW_TAG, m_region.c_str(), RGY_KEY_NAME, m_tag.c_str());
  if (found == RPO_TagLookup::kNone)
    imsg_print(IMSG_ERROR, &_rpo_rpo_msg_table, RPO_MSG_NO_VIEW_TAG_FOR_TAG, m_tag.c_str());
  if (found == RPO_TagLookup::kSeveral)
    imsg_print(IMSG_ERROR, &_rpo_view_rpo_msg_table, RPO_VIEW_MSG_DUPLICATE_TAG_ENTRIES,
               m_tag.c_str());
  if (found == RPO_TagLookup::kOne)
    read_entry(st, lookup.entries[0]);
  else
    make_null();
  // Must come after read_entry, which reads the entry while the lookup still holds it.
  release_view_lookup(lookup, st);
}

// Searches in the default region by the id already in m_view_uuid. Unlike the search by name, it
// accepts several matches, since one view can have more than one tag.
void RPO_ViewTagRep::get_data_by_uuid(GCL_Status& st) {
  GCL_ImsgRedirect redirect(st);
  default_region(st);
  if (!st.is_ok()) {
    make_null();
    return;
  }
  RPO_TagLookup lookup;
  RPO_Uuid view = m_view_uuid.uuid();
  RPO_TagLookup::Found found = lookup.find_by_uuid(st, RGY_KIND_VIEW_TAG, m_region.c_str(),
                                                   RGY_KEY_VIEW_UUID, view.value());
  if (found == RPO_TagLookup::kNone)
    imsg_print(IMSG_ERROR, &_rpo_rpo_msg_table, RPO_MSG_NO_VIEW_TAG_FOR_OID, view.str().c_str());
  // Several tags of one view: warned, then the first is read; reading it
  // well sets the status afresh, which drops the warning.
  if (found == RPO_TagLookup::kSeveral)
    imsg_print(IMSG_WARNING, &_rpo_view_rpo_msg_table, RPO_VIEW_MSG_MULTIPLE_TAGS,
               view.str().c_str());
  if (found == RPO_TagLookup::kOne || found == RPO_TagLookup::kSeveral)
    read_entry(st, lookup.entries[0]);
  else
    make_null();
  release_view_lookup(lookup, st);
}

// The view id is read first because it is also the key of the second lookup below. Callers have to
// hold the entry until this returns, and they find either a filled body with st ok or one made
// null.
void RPO_ViewTagRep::read_entry(GCL_Status& st, rgy_entry_h_t_struct* const& entry) {
  tbs_uuid_s uuid = TBS_UUID_NULL;
  if (!rpo_entry_given(st, entry) || !rpo_read_uuid(st, entry, RGY_KEY_VIEW_UUID, uuid)) {
    make_null();
    return;
  }
  m_view_uuid = RPO_ObjectId(RPO_Uuid(uuid));

  // Pairs each registry key with the member it fills; the loop stops at the first field that
  // cannot be read. The name and region given to a constructor are replaced here by the entry's
  // own.
  const std::pair<rgy_key_t, GCL_String*> fields[] = {{RGY_KEY_NAME, &m_tag},
                                                      {RGY_KEY_REGION, &m_region},
                                                      {RGY_KEY_HOST, &m_host},
                                                      {RGY_KEY_GLOBAL_PATH, &m_global_path}};
  for (const auto& field : fields)
    if (!rpo_read_text(st, entry, field.first, *field.second)) {
      make_null();
      return;
    }
  if (!rpo_read_comment(st, entry, m_title)) {
    make_null();
    return;
  }

  // View objects belong to no region.
  RPO_TagLookup lookup;
  RPO_TagLookup::Found found =
      lookup.find_by_uuid(st, RGY_KIND_VIEW_OBJECT, nullptr, RGY_KEY_VIEW_UUID, uuid);
  if (found == RPO_TagLookup::kNone)
    imsg_print(IMSG_ERROR, &_rpo_rpo_msg_table, RPO_MSG_NO_VIEW_OBJECT_FOR_TAG, m_tag.c_str());
  if (found == RPO_TagLookup::kSeveral)
    imsg_print(IMSG_ERROR, &_rpo_view_rpo_msg_table, RPO_VIEW_MSG_MULTIPLE_VIEW_OBJECTS,
               RPO_Uuid(uuid).str().c_str());
  // The local path comes from the view object, not from the tag entry. A tag whose own fields all
  // read well is therefore still made null unless exactly one view object is found and its host
  // path can be read.
  if (found == RPO_TagLookup::kOne &&
      rpo_read_text(st, lookup.entries[0], RGY_KEY_HOST_PATH, m_local_path))
    st.set_ok();  // the one place a lookup ends well
  else
    make_null();
  // Releases only the view-object lookup made here; the lookup holding the tag entry is released
  // by the caller.
  release_view_lookup(lookup, st);
}

GCL_String RPO_ViewTagRep::set_view_tag_str(GCL_Status& st, bool quiet) {
  return view_info_tag(st, quiet, view_current_view_info, RPO_VIEW_MSG_NO_SET_VIEW,
                       RPO_VIEW_MSG_NO_SET_VIEW_INFO);
}

GCL_String RPO_ViewTagRep::wd_view_tag_str(GCL_Status& st, bool quiet) {
  return view_info_tag(st, quiet, view_cdview_view_info, RPO_VIEW_MSG_WDIR_NOT_IN_VIEW,
                       RPO_VIEW_MSG_NO_WDIR_VIEW_INFO);
}

GCL_String RPO_ViewTagRep::current_view_tag_str(GCL_Status& st, bool quiet) {
  GCL_String result;
  GCL_ImsgRedirect redirect(st);
  // Both finders run quietly because a working directory outside a view is not yet a failure. One
  // message is chosen below, after the set view has been tried too.
  result = wd_view_tag_str(st, true);
  // Only a working directory in no view falls back on the set view.
  if (st.value() == VIEW_NO_VIEW) result = set_view_tag_str(st, true);
  // If neither finder has a view, st holds VIEW_NO_VIEW and the plain message is printed. Any
  // other code, from whichever finder ran last, is printed with its text.
  if (!st.is_ok() && !quiet) {
    if (st.value() == VIEW_NO_VIEW)
      print_view(RPO_VIEW_MSG_NO_VIEW);
    else
      print_view(RPO_VIEW_MSG_NO_CURRENT_VIEW_INFO, st.value());
  }
  return result;
}

// Three spellings skip the path lookup: an empty path means the current view, "/" the set view and
// "." the working-directory view. Anything else, such as "/a/b", goes to
// vob_utl_get_view_from_path.
GCL_String RPO_ViewTagRep::path_to_view_tag_str(GCL_Status& st, const RPO_VobPathname& path,
                                                bool quiet) {
  GCL_String text = path.path();
  if (text.compare(GCL_String("")) == 0) return current_view_tag_str(st, quiet);
  if (text.compare(GCL_String("/")) == 0) return set_view_tag_str(st, quiet);
  if (text.compare(GCL_String(".")) == 0) return wd_view_tag_str(st, quiet);
  GCL_ImsgRedirect redirect(st);
  char name[kRpoNameBuffer];
  int rc = vob_utl_get_view_from_path(text.c_str(), quiet ? 1 : 0, sizeof name, name, 0, 0, 0, 0,
                                      0, 0, 0);
  if (rc == 0) {
    st.set_ok();
    return GCL_String(name);
  }
  // A path that names no view falls back on the set view, whose finder sets st itself. Other codes
  // end the search, so a real error is not hidden by the set view's name.
  if (rc == VIEW_NO_VIEW) return set_view_tag_str(st, quiet);
  st.set(rc);
  return GCL_String();
}

GCL_String RPO_ViewTagRep::objsel_to_view_tag_str(GCL_Status& st, const RPO_ObjSelector& selector,
                                                  bool quiet) {
  GCL_String path;
  RPO_ObjSelector::Kind kind = selector.kind();
  // These two kinds carry a path as their own specifier: a pathname selector for "." ends at the
  // working-directory view. Other kinds are resolved through their context, read as a VOB
  // selector.
  if (kind == VOB_OBJSEL_KIND_PNAME || kind == VOB_OBJSEL_KIND_VOB) {
    path = selector.object_specifier();
  } else if (!selector.default_context()) {
    RPO_ObjSelector context(st, selector.context(), RPO_ObjSelector::Kind(VOB_OBJSEL_KIND_VOB));
    // A context that cannot be read must stop here; going on with an empty path would name the
    // current view instead.
    if (!st.is_ok()) return GCL_String();
    path = context.object_specifier();
  }
  // A defaulted context leaves the path empty: the current view.
  return path_to_view_tag_str(st, RPO_VobPathname(path), quiet);
}
