// RPO_VersionRep: binding a version, its navigation, labels and checkout.
#include "rpo_version_rep.h"

#include "gcl_imsg_redirect.h"
#include "imsg.h"
#include "rpo_branch.h"
#include "rpo_buffers.h"
#include "rpo_checkout_steps.h"
#include "rpo_element.h"
#include "rpo_event_info.h"
#include "rpo_label_type_list.h"
#include "rpo_list_room.h"
#include "rpo_meta_type_vocabulary.h"
#include "rpo_msg_tables.h"
#include "rpo_null_instance.h"
#include "rpo_status_codes.h"
#include "rpo_version.h"
#include "rpo_view_tag.h"
#include "rpo_vob_listing.h"
#include "tbs.h"
#include "vob_elem.h"

namespace {
// Bounds both the dbid array in labels and the number asked for in one call.
const int kLabelBatch = 16;
}  // namespace

RPO_VersionRep* RPO_VersionRep::m_null_instance = nullptr;

RPO_VersionRep* RPO_VersionRep::null_instance() { return rpo_null_instance(m_null_instance); }

RPO_VersionRep::RPO_VersionRep() {}

RPO_VersionRep::RPO_VersionRep(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid)
    : RPO_FileSysObjRep(st, vob, RPO_MetaType(), dbid, false) {
  require_metatype(st, rpo_mtype::accepts_version, RPO_MSG_NOT_A_VERSION_MTYPE,
                   RPO_MSG_NO_VERSION_MTYPE);
}

// Turns the id string, read relative to the element, into a version dbid and binds it in the
// element's VOB. A failed lookup returns before init, so nothing is bound.
RPO_VersionRep::RPO_VersionRep(GCL_Status& st, const RPO_Element& element, const GCL_String& id) {
  GCL_ImsgRedirect redirect(st);
  uint32_t version = 0;
  int rc = vob_elem_idstr_to_version(element.vob().handle(), element.dbid(), id.c_str(), &version);
  if (rc != 0) {
    st.set(rc);
    return;
  }
  RPO_VobObjectRep::init(st, element.vob(), version);
}

// Tries the selector as a path first, and only for the kinds PNAME and NONE. The status starts as
// a failure so that other kinds, which skip init, reach resolve_generally just as a failed path
// does.
RPO_VersionRep::RPO_VersionRep(GCL_Status& st, const RPO_ObjSelector& selector, bool snapshot) {
  GCL_ImsgRedirect redirect(st);
  st.set(GCL_STATUS_FAILURE);
  vob_objsel_kind_t kind = selector.kind().kind();
  if (kind == VOB_OBJSEL_KIND_PNAME || kind == VOB_OBJSEL_KIND_NONE) init(st, selector, snapshot);
  if (!st.is_ok())
    resolve_generally(st, selector, rpo_mtype::accepts_version, RPO_MSG_NOT_A_VERSION_MTYPE);
}

RPO_VersionRep::~RPO_VersionRep() {}

// Resolves the path to a VOB handle and dbid in one of two ways, then binds through bind_resolved.
// On failure it returns before binding, with the code in st and a message printed.
void RPO_VersionRep::init(GCL_Status& st, const RPO_ObjSelector& selector, bool snapshot) {
  GCL_ImsgRedirect redirect(st);
  GCL_String spec = selector.object_specifier();
  vob_vob_h_t_struct* handle = nullptr;
  uint32_t dbid = 0;
  int rc = 0;
  if (!snapshot) {
    rc = vob_resolve_ver(spec.c_str(), 0, &handle, &dbid);
  } else {
    view_ws_obj_s object{};
    tbs_uuid_s replica{};
    char tag[kRpoNameBuffer];
    rc = view_ws_lookup_pn(spec.c_str(), 0, 1, 0, nullptr, &object, nullptr, nullptr, nullptr,
                           nullptr, &replica, nullptr, nullptr, nullptr, sizeof tag, tag);
    // Each step needs what the one before filled in: the lookup gives the replica and object id,
    // registering the replica gives the handle, and the handle turns the object id into a dbid.
    // The first nonzero rc skips the rest and is the one reported.
    if (rc == 0) rc = vob_ob_register_replica(&replica, &TBS_OID_NULL, 0, 0, 0, &handle);
    if (rc == 0) rc = vob_obj_oid_to_dbid(handle, &object.oid, &dbid);
  }
  if (rc != 0) {
    st.set(rc);
    imsg_print(IMSG_ERROR, &_rpo_rpo_msg_table, RPO_MSG_NOT_A_VERSION_PATH);
    return;
  }
  bind_resolved(st, handle, dbid, selector);
}

// Three outcomes: a failure gives its code and an empty version, pred 0 gives ok and an empty
// version, and another dbid gives that version with the status of its construction. An empty
// result therefore means no predecessor only when st is ok.
void RPO_VersionRep::predecessor(GCL_Status& st, RPO_Version& out) const {
  GCL_ImsgRedirect redirect(st);
  uint32_t pred = 0;
  int rc = vob_ver_get_pred_ver(vob().handle(), dbid(), &pred);
  if (rc != 0) {
    st.set(rc);
    out = RPO_Version();
  } else if (pred == 0) {
    st.set(0);
    out = RPO_Version();
  } else {
    out = RPO_Version(st, vob(), pred);
  }
}

void RPO_VersionRep::element(GCL_Status& st, RPO_Element& out) const {
  GCL_ImsgRedirect redirect(st);
  uint32_t element = 0;
  int rc = vob_ver_get_elem(vob().handle(), dbid(), &element);
  if (rc != 0) {
    st.set(rc);
    out = RPO_Element();
    return;
  }
  out = RPO_Element(st, vob(), element);
}

void RPO_VersionRep::branch(GCL_Status& st, RPO_Branch& out) const {
  GCL_ImsgRedirect redirect(st);
  uint32_t branch = 0;
  int rc = vob_ver_get_branch(vob().handle(), dbid(), &branch);
  if (rc != 0) {
    st.set(rc);
    out = RPO_Branch();
    return;
  }
  out = RPO_Branch(st, vob(), branch);
}

void RPO_VersionRep::id_string(GCL_Status& st, GCL_String& out) const {
  GCL_ImsgRedirect redirect(st);
  char buffer[kRpoPathBuffer];
  int rc = vob_ver_get_idstr(vob().handle(), dbid(), sizeof buffer, buffer);
  if (rc != 0) {
    st.set(rc);
    out = GCL_String();
    return;
  }
  st.set(0);
  out = GCL_String(buffer);
}

void RPO_VersionRep::labels(GCL_Status& st, RPO_LabelTypeList& out, int count) const {
  GCL_ImsgRedirect redirect(st);
  out.Clear();
  if (is_null() || count == 0) {
    st.set_ok();
    return;
  }
  // Any negative count means all; batches stay within the array.
  bool all = count < 0;
  // A count of 5 asks for 5 at a time, 40 or -1 for 16.
  int batch = all || count > kLabelBatch ? kLabelBatch : count;
  vob_vob_h_t_struct* handle = vob().handle();
  uint32_t dbids[kLabelBatch];
  int appended = 0;
  RPO_ListRoom<RPO_LabelTypeList> room(out);
  // The lambda uses handle, batch and dbids by reference, so they are declared ahead of the
  // listing and outlive it. Each batch overwrites dbids from the start, which is why one is used
  // up before the next is fetched.
  RPO_VobListing listing(vob(), [&](vob_cursor_h_t_struct** cursor, int& got) {
    return vob_ver_next_labels(handle, dbid(), cursor, batch, dbids, &got);
  });
  // With count 20 and enough labels, the first batch adds 16, the second adds 4, and the test at
  // its fifth dbid closes the listing.
  while (listing.Next()) {
    for (int i = 0; i < listing.Count(); ++i) {
      // Tested before each label, so a batch that ends exactly at count is
      // followed by one more call.
      if (!all && appended == count) {
        st.set(listing.Close());
        return;
      }
      GCL_Status local;
      room.ahead(1);
      out.Append(RPO_LabelType(local, vob(), dbids[i]));
      ++appended;
      // The failing label type stays appended.
      if (!local.is_ok()) {
        listing.Close();
        st.set(local.value());
        return;
      }
    }
  }
  st.set(listing.CursorStatus());
}

// The type travels both as dbid and as name. The context string must live until the library call
// returns, so it is held in a local.
void RPO_VersionRep::label(GCL_Status& st, const RPO_LabelType& type, const GCL_String& comment,
                           bool move) {
  GCL_ImsgRedirect redirect(st);
  RPO_EventInfo event(comment);
  GCL_String context = view_context();
  uint32_t w1 = 0, w2 = 0;
  st.set(vob_ver_add_label(vob().handle(), dbid(), type.dbid(), type.name().c_str(), &w1,
                           move ? 1 : 0, context.c_str(), event.info(), &w2));
}

void RPO_VersionRep::remove_label(GCL_Status& st, const RPO_LabelType& type,
                                  const GCL_String& comment) {
  GCL_ImsgRedirect redirect(st);
  RPO_EventInfo event(comment);
  int has = 0;
  int rc = vob_ver_has_label(vob().handle(), dbid(), type.dbid(), &has);
  if (rc != 0) {
    st.set(rc);
    return;
  }
  if (!has) {
    st.set(RPO_E_NOT_APPLICABLE);
    return;
  }
  GCL_String context = view_context();
  st.set(vob_ver_drop_label(vob().handle(), dbid(), type.dbid(), context.c_str(), event.info()));
}

// The flag starts at 0, so a false result counts only when st is ok.
bool RPO_VersionRep::is_checkedout(GCL_Status& st) const {
  GCL_ImsgRedirect redirect(st);
  int flag = 0;
  st.set(vob_ver_is_checked_out(vob().handle(), dbid(), &flag));
  return flag != 0;
}

// Chooses the event whose comment RPO_VobObjectRep::comments and set_comments work on: the
// checkout event while the version is checked out, otherwise the base's kind. No status can be
// returned, so a failed query is logged and treated as not checked out.
vob_evkind_t RPO_VersionRep::comment_event_type() const {
  GCL_Status local;
  bool out;
  {
    // The block ends this redirect before the failure is logged, so the log call runs outside it.
    GCL_ImsgRedirect redirect(local);
    out = is_checkedout(local);
  }
  if (!local.is_ok()) {
    tbs_log_int_error("libobj/rpo", &_rpo_rpo_msg_table, RPO_MSG_CHECKOUT_STATE_FAILED,
                      "libobj/rpo/rpo_version_rep", 823, 0, local.value(),
                      local.error_message().c_str());
    return RPO_VobObjectRep::comment_event_type();
  }
  return out ? VOB_EVKIND_CHECKOUT : RPO_VobObjectRep::comment_event_type();
}

void RPO_VersionRep::checkout(GCL_Status& st, const GCL_String& comment, bool first,
                              bool second) {
  RPO_ViewTag view(st, view_context());
  if (st.is_ok()) checkout_to_view(st, view, comment, first, second);
}

// Collects the view's values, the element, its pathname in that view and the branch, returning at
// the first failure. The checkout call comes last, so it is never made with part of these missing.
void RPO_VersionRep::checkout_to_view(GCL_Status& st, const RPO_ViewTag& view,
                                      const GCL_String& comment, bool first, bool second) {
  GCL_ImsgRedirect redirect(st);
  RPO_CheckoutView values;
  if (!values.read(st, view)) return;
  RPO_Element elem;
  element(st, elem);
  if (!st.is_ok()) return;
  RPO_VobPathname path;
  elem.pathname(st, view, path);
  if (!st.is_ok()) return;
  RPO_Branch br;
  branch(st, br);
  if (!st.is_ok()) return;
  RPO_EventInfo event(comment, vob());
  // First true and second false give 0x40 alone; first false and second true give 0xC0 together
  // with CMD_CHECKOUT_RESERVED.
  int flags = 0x40 | (first ? 0 : CMD_CHECKOUT_RESERVED) | (second ? 0x80 : 0);
  tbs_uuid_s uuid = values.oid.uuid().value();
  uint32_t out = 0;
  GCL_String text = path.path();
  st.set(cmd_utl_checkout(vob().handle(), text.c_str(), text.c_str(), elem.dbid(), br.dbid(),
                          dbid(), values.tag.c_str(), values.host.c_str(),
                          values.local_path.c_str(), uuid.bytes, flags, 0, 0, event.info(),
                          nullptr, nullptr, &out));
}

// Goes straight to the base, which applies protection before comments. A version's record reports
// no file mode, so no mode is sent.
void RPO_VersionRep::update(GCL_Status& st, const RPO_Update& update, const GCL_String& comment) {
  RPO_VobObjectRep::update(st, update, comment);
}

void RPO_VersionRep::file_mode(GCL_Status&, unsigned int&) const {}

void RPO_VersionRep::set_file_mode(GCL_Status&, const unsigned int&, const GCL_String&) {}
