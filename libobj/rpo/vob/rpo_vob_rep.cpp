// RPO_VobRep: opening a VOB from each source, the facts read at the open,
// the managers, and the queries about the whole VOB.
#include "rpo_vob_rep.h"

#include <iostream>

#include "gcl_imsg_redirect.h"
#include "imsg.h"
#include "rpo_attribute_manager.h"
#include "rpo_body_equal.h"
#include "rpo_branch_manager.h"
#include "rpo_buffers.h"
#include "rpo_element_manager.h"
#include "rpo_event.h"
#include "rpo_hyperlink_manager.h"
#include "rpo_label_manager.h"
#include "rpo_msg_tables.h"
#include "rpo_null_instance.h"
#include "rpo_status_codes.h"
#include "rpo_vob.h"
#include "rpo_vob_registry_tag.h"
#include "rpo_vob_tag.h"
#include "tbs.h"

namespace {

// Opens a VOB from a handle, a tag, a registry tag, a selector or an object id, and answers
// questions about it. Each opening constructor starts from the empty default state, obtains a
// handle and passes control to init, which reads the VOB's dbid, replica oid and pvob flag and
// then builds the five managers. A step that fails leads to clear, so an open ends either complete
// or empty, with the reason in the status. Later queries work from the stored handle and dbid.
template <class M>
void drop(M*& manager) {
  delete manager;
  manager = nullptr;
}

// A missing manager: say so and make a default one, never answer null.
template <class M>
M& ensure(M*& manager, const char* accessor, const char* field) {
  if (!manager) {
    std::cerr << "RPO_VobRep::" << accessor << ": Assertion failure: " << field << " != 0"
              << "\n";
    // The new manager is stored through the reference, so the message appears once per missing
    // manager and the destructor frees the object. It is made without the body, unlike those from
    // init. Copies of a body come this way, since they start with no managers.
    manager = new M();
  }
  return *manager;
}
}  // namespace

RPO_VobRep* RPO_VobRep::m_null_instance = nullptr;

RPO_VobRep* RPO_VobRep::null_instance() { return rpo_null_instance(m_null_instance); }

// The manager pointers must start null, because a failed open runs clear, which deletes all five
// of them.
RPO_VobRep::RPO_VobRep()
    : m_handle(nullptr),
      m_dbid(0),
      m_pvob(false),
      m_attribute_manager(nullptr),
      m_label_manager(nullptr),
      m_branch_manager(nullptr),
      m_element_manager(nullptr),
      m_hyperlink_manager(nullptr) {}

// Copies share the handle and the facts, never the managers.
RPO_VobRep::RPO_VobRep(const RPO_VobRep& other)
    : GCL_Body(other),
      m_handle(other.m_handle),
      m_dbid(other.m_dbid),
      m_replica_oid(other.m_replica_oid),
      m_pvob(other.m_pvob),
      m_attribute_manager(nullptr),
      m_label_manager(nullptr),
      m_branch_manager(nullptr),
      m_element_manager(nullptr),
      m_hyperlink_manager(nullptr) {}

// The delegated constructor has finished before this body runs, so if something here throws, the
// destructor still runs and frees the managers made so far.
RPO_VobRep::RPO_VobRep(GCL_Status& st, vob_vob_h_t_struct* const& handle) : RPO_VobRep() {
  GCL_ImsgRedirect redirect(st);
  m_handle = handle;
  init(st);
}

RPO_VobRep::RPO_VobRep(GCL_Status& st, const RPO_VobTag& tag) : RPO_VobRep() {
  GCL_ImsgRedirect redirect(st);
  GCL_String name;
  tag.tag(st, name);
  if (!st.is_ok()) {
    clear();
    return;
  }
  resolve(st, name);
}

RPO_VobRep::RPO_VobRep(GCL_Status& st, const RPO_VobRegistryTag& tag) : RPO_VobRep() {
  GCL_ImsgRedirect redirect(st);
  resolve(st, tag.name());
}

RPO_VobRep::RPO_VobRep(GCL_Status& st, const RPO_ObjSelector& selector) : RPO_VobRep() {
  GCL_ImsgRedirect redirect(st);
  vob_objsel_kind_t kind = selector.kind().kind();
  // Other kinds are turned away before anything is resolved. For the two accepted ones, the object
  // specifier serves as the name to resolve.
  if (kind != VOB_OBJSEL_KIND_PNAME && kind != VOB_OBJSEL_KIND_VOB) {
    st.set(RPO_E_WRONG_KIND);
    imsg_print(IMSG_ERROR, &_rpo_rpo_msg_table, RPO_MSG_NO_VOB_FOR_SELECTOR,
               selector.string().c_str());
    clear();
    return;
  }
  resolve(st, selector.object_specifier());
}

RPO_VobRep::RPO_VobRep(GCL_Status& st, const RPO_ObjectId& oid, int oid_type) : RPO_VobRep() {
  GCL_ImsgRedirect redirect(st);
  int rc;
  // Any oid_type other than VOB_OID is treated as a replica id and goes by its uuid.
  if (oid_type == VOB_OID) {
    uint32_t spare = 0;
    rc = vob_ob_vob_oid_to_vobh(&oid.value(), &m_handle, &spare);
  } else {
    // The uuid is held in a local so that the address passed on stays valid during the call.
    RPO_Uuid uuid = oid.uuid();
    rc = vob_ob_register_replica(&uuid.value(), &TBS_OID_NULL, 0, 0, 0, &m_handle);
  }
  st.set(rc);
  if (rc != 0) {
    clear();
    return;
  }
  init(st);
}

void RPO_VobRep::resolve(GCL_Status& st, const GCL_String& name) {
  int rc = vob_resolve_vob(name.c_str(), 0, &m_handle);
  // The code is stored before clear runs; clear resets the fields but does not touch the status.
  st.set(rc);
  if (rc != 0) {
    clear();
    return;
  }
  init(st);
}

RPO_VobRep::~RPO_VobRep() {
  drop(m_attribute_manager);
  drop(m_branch_manager);
  drop(m_element_manager);
  drop(m_hyperlink_manager);
  drop(m_label_manager);
}

// Each step runs only while rc is still 0, so st receives the code of the first failure. Fields
// filled before that failure are wiped again by clear.
void RPO_VobRep::init(GCL_Status& st) {
  GCL_ImsgRedirect redirect(st);
  // This dbid stands for the VOB itself as an object; locking, the selector and the creation event
  // all use it together with the handle.
  int rc = vob_ob_get_wk_obj(m_handle, VOB_WKOBJ_VOB, &m_dbid);
  tbs_oid_s oid = TBS_OID_NULL;
  if (rc == 0) {
    rc = vob_ob_get_replica_oid(m_handle, &oid);
    if (rc == 0) m_replica_oid = RPO_ObjectId(oid);
  }
  int word = 0;
  if (rc == 0) {
    rc = vob_ob_is_pvob(m_handle, &word);
    if (rc == 0) m_pvob = word != 0;
  }
  if (rc != 0) {
    st.set(rc);
    clear();
    return;
  }
  // The body makes its managers with a back-reference that counts nothing:
  // a counted one would keep every opened body alive for good.
  st.set_ok();
  // The managers come last, when no later step can fail with a code. Each gets a plain pointer to
  // this body, which deletes them in its destructor.
  m_attribute_manager = new RPO_AttributeManager(this);
  m_label_manager = new RPO_LabelManager(this);
  m_branch_manager = new RPO_BranchManager(this);
  m_element_manager = new RPO_ElementManager(this);
  m_hyperlink_manager = new RPO_HyperlinkManager(this);
}

// The handle is only forgotten here, not closed. Calling this before any manager exists is fine,
// since deleting a null pointer does nothing.
void RPO_VobRep::clear() {
  m_handle = nullptr;
  m_dbid = 0;
  m_replica_oid = RPO_ObjectId();
  m_pvob = false;
  drop(m_attribute_manager);
  drop(m_label_manager);
  drop(m_branch_manager);
  drop(m_element_manager);
  drop(m_hyperlink_manager);
}

bool RPO_VobRep::operator==(const GCL_Body* other) const {
  const RPO_VobRep* o = rpo_other_body<RPO_VobRep>(other);
  return o && *this == *o;
}

std::ostream& RPO_VobRep::insert(std::ostream& os) const {
  return os << "VOB replica oid: " << m_replica_oid.str().c_str() << "\n";
}

RPO_ObjSelector RPO_VobRep::selector() const {
  // The null instance, a body that failed to open and a failed call all give an empty selector; no
  // status tells them apart.
  if (this == m_null_instance || m_handle == nullptr) return RPO_ObjSelector();
  char buffer[kRpoPathBuffer];
  if (vob_obj_get_selector(m_handle, m_dbid, sizeof buffer, buffer) != 0) return RPO_ObjSelector();
  GCL_Status own;
  return RPO_ObjSelector(own, GCL_String(buffer));
}

// Failures go to a local status and come back as an empty string. predefined_object_util relies on
// this to build its message without disturbing its own status.
GCL_String RPO_VobRep::name() const {
  GCL_Status own;
  GCL_ImsgRedirect redirect(own);
  RPO_VobTag vob_tag;
  tag(own, vob_tag);
  GCL_String text;
  if (own.is_ok()) vob_tag.tag(own, text);
  return own.is_ok() ? text : GCL_String();
}

void RPO_VobRep::tag(GCL_Status& st, RPO_VobTag& out) const {
  // Each call builds a new tag from the replica oid, which means a fresh registry lookup in the
  // default region.
  out = RPO_VobTag(st, m_replica_oid);
}

void RPO_VobRep::mount_pathname(GCL_Status& st, GCL_String& out) const {
  GCL_ImsgRedirect redirect(st);
  char buffer[kRpoPathBuffer];
  int rc = vob_ob_get_mount_dir_pname(m_handle, 0, 0, sizeof buffer, buffer);
  st.set(rc);
  out = rc == 0 ? GCL_String(buffer) : GCL_String();
}

void RPO_VobRep::predefined_object_util(GCL_Status& st, const vob_wkobj_t& number,
                                        unsigned int& dbid) const {
  GCL_ImsgRedirect redirect(st);
  uint32_t found = 0;
  int rc = vob_ob_get_wk_obj(m_handle, number, &found);
  if (rc != 0) {
    st.set(rc);
    return;
  }
  // dbid is written before the zero test. A failed call leaves it as it was, while an object that
  // does not exist sets it to 0 along with RPO_E_NOT_FOUND.
  dbid = found;
  if (found == 0) {
    st.set(RPO_E_NOT_FOUND);
    imsg_print(IMSG_ERROR, &_rpo_rpo_msg_table, RPO_MSG_NO_WELL_KNOWN_OBJECT, int(number),
               name().c_str());
    return;
  }
  st.set_ok();
}

void RPO_VobRep::creation_event(GCL_Status& st, RPO_Event& out) const {
  GCL_ImsgRedirect redirect(st);
  uint32_t event = 0;
  int rc = vob_obj_find_eventh(m_handle, m_dbid, VOB_EVKIND_CREATION, &event);
  st.set(rc);
  // On failure out keeps whatever it held, so st has to be checked first.
  if (rc == 0) out = RPO_Event(m_handle, event);
}

bool RPO_VobRep::is_replicated(GCL_Status& st) const {
  GCL_ImsgRedirect redirect(st);
  int word = 0;
  int rc = vob_ob_is_replicated(m_handle, &word);
  st.set(rc);
  // False also covers a failed call; only st separates that from a VOB that is not replicated.
  return rc == 0 && word != 0;
}

RPO_AttributeManager& RPO_VobRep::attribute_manager() {
  return ensure(m_attribute_manager, "attribute_manager", "m_attribute_manager");
}
RPO_LabelManager& RPO_VobRep::label_manager() {
  return ensure(m_label_manager, "label_manager", "m_label_manager");
}
RPO_BranchManager& RPO_VobRep::branch_manager() {
  return ensure(m_branch_manager, "branch_manager", "m_branch_manager");
}
RPO_ElementManager& RPO_VobRep::element_manager() {
  return ensure(m_element_manager, "element_manager", "m_element_manager");
}
RPO_HyperlinkManager& RPO_VobRep::hyperlink_manager() {
  return ensure(m_hyperlink_manager, "hyperlink_manager", "m_hyperlink_manager");
}
