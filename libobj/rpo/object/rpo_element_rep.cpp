// RPO_ElementRep: binding an element, its type, triggers, leaf name and the
// checkout of the version its selector names.
#include "rpo_element_rep.h"

#include <iostream>

#include "fileutl.h"
#include "gcl_imsg_redirect.h"
#include "gcl_indent.h"
#include "imsg.h"
#include "rpo_branch.h"
#include "rpo_buffers.h"
#include "rpo_checkout_steps.h"
#include "rpo_element_type.h"
#include "rpo_event_info.h"
#include "rpo_list_room.h"
#include "rpo_meta_type_vocabulary.h"
#include "rpo_msg_tables.h"
#include "rpo_null_instance.h"
#include "rpo_trigger_type_list.h"
#include "rpo_version.h"
#include "rpo_view.h"
#include "rpo_view_tag.h"
#include "rpo_vob_listing.h"
#include "tbs.h"
#include "vob_elem.h"

namespace {
// The listing fills a stack array of this size on each round, so an element with 20 triggers needs
// at least two rounds.
const int kTriggerBatch = 16;
}  // namespace

RPO_ElementRep* RPO_ElementRep::m_null_instance = nullptr;

RPO_ElementRep* RPO_ElementRep::null_instance() { return rpo_null_instance(m_null_instance); }

RPO_ElementRep::RPO_ElementRep() {}

// The base gets check = false, so it skips its own meta-type test. The element test in the body
// then decides, with element-specific messages, and leaves a refused object null.
RPO_ElementRep::RPO_ElementRep(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid)
    : RPO_FileSysObjRep(st, vob, RPO_MetaType(), dbid, false) {
  require_metatype(st, rpo_mtype::accepts_element, RPO_MSG_NOT_AN_ELEMENT_MTYPE,
                   RPO_MSG_NO_ELEMENT_MTYPE);
}

// Pathname selectors, and selectors with no kind, first try the element resolver. Other kinds, and
// a failed first try, go through the general resolver, which also has to check that the result is
// an element.
RPO_ElementRep::RPO_ElementRep(GCL_Status& st, const RPO_ObjSelector& selector) {
  GCL_ImsgRedirect redirect(st);
  // The failure set here sends a selector of another kind, for which init never runs, into the
  // general branch below.
  st.set(GCL_STATUS_FAILURE);
  vob_objsel_kind_t kind = selector.kind().kind();
  if (kind == VOB_OBJSEL_KIND_PNAME || kind == VOB_OBJSEL_KIND_NONE) init(st, selector);
  if (!st.is_ok())
    resolve_generally(st, selector, rpo_mtype::accepts_element, RPO_MSG_NOT_AN_ELEMENT_MTYPE);
}

RPO_ElementRep::~RPO_ElementRep() {}

void RPO_ElementRep::init(GCL_Status& st, const RPO_ObjSelector& selector) {
  GCL_ImsgRedirect redirect(st);
  vob_vob_h_t_struct* handle = nullptr;
  uint32_t dbid = 0;
  // Only the object specifier goes to the element resolver, whereas the general route passes the
  // whole selector string.
  int rc = vob_resolve_elem(selector.object_specifier().c_str(), 0, &handle, &dbid);
  if (rc != 0) {
    st.set(rc);
    return;
  }
  bind_resolved(st, handle, dbid, selector);
}

// If the type cannot be read, out keeps its old value and st holds the reason.
void RPO_ElementRep::eltype(GCL_Status& st, RPO_ElementType& out) const {
  GCL_ImsgRedirect redirect(st);
  uint32_t type = 0;
  int rc = vob_obj_get_type(vob().handle(), dbid(), &type);
  if (rc != 0) {
    st.set(rc);
    return;
  }
  out = RPO_ElementType(st, vob(), type);
}

// A failed meta-type read also gives false, so the caller must look at st to tell "not a
// directory" from "not known".
bool RPO_ElementRep::is_directory(GCL_Status& st, bool& out) const {
  RPO_MetaType mtype;
  metatype(st, mtype);
  out = st.is_ok() && mtype.mtype() == VOB_MTYPE_DIRECTORY_ELEMENT;
  return out;
}

// The leaf is cut from the element's pathname in the given view, so src/main.c yields main.c. If
// there is no pathname, out is left alone; if the split fails, out becomes empty.
void RPO_ElementRep::name(GCL_Status& st, const RPO_ViewTag& view, GCL_String& out) const {
  RPO_VobPathname path;
  pathname(st, view, path);
  if (!st.is_ok()) return;
  char dir[kRpoPathBuffer], leaf[kRpoPathBuffer];
  if (fileutl_strip_leaf(path.path().c_str(), sizeof dir, dir, sizeof leaf, leaf) != 0) {
    st.set(GCL_STATUS_FAILURE);
    out = GCL_String();
    return;
  }
  st.set_ok();
  out = GCL_String(leaf);
}

// A null element has no triggers and counts as success with an empty list. On a failure midway,
// the list keeps what was appended so far.
void RPO_ElementRep::triggers(GCL_Status& st, RPO_TriggerTypeList& out, bool plain) const {
  GCL_ImsgRedirect redirect(st);
  out.Clear();
  if (is_null()) {
    st.set_ok();
    return;
  }
  vob_vob_h_t_struct* handle = vob().handle();
  uint32_t dbids[kTriggerBatch];
  RPO_ListRoom<RPO_TriggerTypeList> room(out);
  // The callback writes each batch into dbids, and the loop below reads the first Count() entries
  // before asking for the next batch. The array is captured by reference, so it has to be declared
  // before the listing and outlive it.
  RPO_VobListing listing(vob(), [&](vob_cursor_h_t_struct** cursor, int& count) {
    return vob_obj_next_triggers(handle, dbid(), plain ? 1 : 0, cursor, kTriggerBatch, dbids,
                                 &count);
  });
  while (listing.Next()) {
    for (int i = 0; i < listing.Count(); ++i) {
      GCL_Status local;
      room.ahead(1);
      out.Append(RPO_TriggerType(local, vob(), dbids[i]));
      // The failing trigger type stays appended.
      if (!local.is_ok()) {
        listing.Close();
        st.set(local.value());
        return;
      }
    }
  }
  // The loop ends whenever no further batch comes, so the cursor's status is what reports how the
  // listing finished.
  st.set(listing.CursorStatus());
}

// Runs as a chain in which each step needs the one before: view tag, view values, selector without
// its version part, element selector, version, branch. The first failure returns with its status,
// before the checkout call is made.
void RPO_ElementRep::checkout(GCL_Status& st, const GCL_String& comment, bool first,
                              bool second) {
  GCL_ImsgRedirect redirect(st);
  RPO_ViewTag view(st, view_context());
  if (!st.is_ok()) return;
  RPO_CheckoutView values;
  if (!values.read(st, view)) return;
  char buffer[kRpoPathBuffer];
  if (!rpo_strip_selector(st, selector(), buffer)) return;
  RPO_ObjSelector element_selector(st, GCL_String(buffer));
  if (!st.is_ok()) return;
  RPO_View opened(st, view);
  if (!st.is_ok()) return;
  // Whether the opened view is a ws view goes into the choice of version, so the view must be
  // opened first.
  RPO_Version version(st, element_selector, opened.is_ws_view());
  if (!st.is_ok()) return;
  RPO_Branch branch;
  version.branch(st, branch);
  if (!st.is_ok()) return;
  RPO_EventInfo event(comment, vob());
  // The first flag works in reverse: false asks for a reserved checkout. With first and second
  // both true, flags is 0x80 alone; with both false, it is CMD_CHECKOUT_RESERVED alone.
  int flags = (first ? 0 : CMD_CHECKOUT_RESERVED) | (second ? 0x80 : 0);
  // A local copy keeps the bytes alive for the whole checkout call, which gets a pointer to them.
  tbs_uuid_s uuid = values.oid.uuid().value();
  uint32_t out = 0;
  st.set(cmd_utl_checkout(vob().handle(), buffer, buffer, dbid(), branch.dbid(), version.dbid(),
                          values.tag.c_str(), values.host.c_str(), values.local_path.c_str(),
                          uuid.bytes, flags, 0, 0, event.info(), nullptr, nullptr, &out));
}

// Uses a status of its own, so a failed lookup becomes an error line in the output and the
// printing goes on.
std::ostream& RPO_ElementRep::insert(std::ostream& os) const {
  GCL_Indent indent("Element Type");
  RPO_FileSysObjRep::insert(os);
  GCL_Status local;
  RPO_ElementType type;
  eltype(local, type);
  if (local.is_ok())
    os << indent << type << "\n";
  else
    os << indent << "ERROR: Failed to get type ." << "\n"
       << indent << local.error_message().c_str() << "\n";
  bool directory = false;
  is_directory(local, directory);
  if (local.is_ok())
    os << indent << "Is Directory: " << (directory ? "TRUE" : "FALSE") << "\n";
  else
    os << indent << "ERROR: Failed to get is_directory." << "\n"
       << indent << local.error_message().c_str() << "\n";
  return os;
}
