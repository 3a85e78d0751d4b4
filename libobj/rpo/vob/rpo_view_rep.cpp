// RPO_ViewRep: a view and its server. Every outside call runs inside a
// capture scope on the caller's status, except set_nonshareable_do_mode's.
#include "rpo_view_rep.h"

#include <cerrno>
#include <cstdio>
#include <unistd.h>

#include "fileutl.h"
#include "gcl_assert.h"
#include "gcl_imsg_redirect.h"
#include "imsg.h"
#include "rpo_body_equal.h"
#include "rpo_buffers.h"
#include "rpo_internal_error.h"
#include "rpo_msg_tables.h"
#include "rpo_null_instance.h"
#include "rpo_status_codes.h"
#include "rpo_stg_text.h"
#include "stg.h"
#include "strutl.h"
#include "tbs.h"
#include "ws.h"

namespace {

// Runs view operations through a server handle that is fetched by tag at first need and then kept
// until the body is destroyed. Config specs travel through temporary files: the server writes one
// for config_spec to read back, and set_config_spec writes one for the server to load. The
// load-rule operations derive a snapshot handle from the server handle and free it on return.
// Methods with a status report failures there, while the property queries answer false instead.
const char kViewRepUnit[] = "libobj/rpo/rpo_view_rep";
// Names of temporary files, paths handed to the snapshot client.

// A temporary file of the config spec: removed when the
// operation ends, whichever way it ends.
class SpecFile {
 public:
  SpecFile() { m_name[0] = '\0'; }
  ~SpecFile() { remove(); }
  char* name() { return m_name; }
  // To be called once the file exists; until then remove() does nothing, so a failed creation
  // deletes no file.
  void made() { m_made = true; }
  void remove() {
    // The flag is cleared afterwards, so an early remove() and the destructor together delete the
    // file once.
    if (m_made) fileutl_rm(m_name, 0);
    m_made = false;
  }

 private:
  char m_name[kRpoPathBuffer];
  bool m_made = false;
};

bool tag_is_null(const RPO_ViewTag& tag) { return !tag.body() || tag.body()->is_null(); }

// The view's name: the tag's name, empty for a null tag.
bool view_name(GCL_Status& st, const RPO_ViewTag& tag, GCL_String& name) {
  tag.tag(st, name);
  return st.is_ok();
}

// A snapshot handle freed on every path.
class SnapshotHandle {
 public:
  ~SnapshotHandle() {
    if (m_handle) ws_free_handle(&m_handle);
  }
  // The library call writes the handle through this address. It should be used once per object,
  // since a second handle would overwrite the first and leave it unfreed.
  ws_handle_t* out() { return &m_handle; }
  ws_handle_t get() const { return m_handle; }

 private:
  ws_handle_t m_handle = nullptr;
};

}  // namespace

RPO_ViewRep* RPO_ViewRep::m_null_instance = nullptr;

RPO_ViewRep* RPO_ViewRep::null_instance() { return rpo_null_instance(m_null_instance); }

RPO_ViewRep::RPO_ViewRep() : m_handle(nullptr) {}

RPO_ViewRep::RPO_ViewRep(GCL_Status& st, const RPO_ViewTag& tag) : m_tag(tag), m_handle(nullptr) {
  // A null tag is reported in st, but the body is still constructed and is_null() then answers
  // true.
  GCL_Assert::gcl_check(st, !tag_is_null(m_tag), kViewRepUnit, __LINE__);
}

// The body takes ownership and frees the handle in its destructor. No tag is set, so m_tag keeps
// its default.
RPO_ViewRep::RPO_ViewRep(GCL_Status& st, view_server_handle* const& handle) : m_handle(handle) {
  st.set_ok();
}

RPO_ViewRep::~RPO_ViewRep() {
  if (m_handle) view_free_handle(m_handle);
  m_handle = nullptr;
}

// Both must be missing: a body built from a server handle alone is not null.
bool RPO_ViewRep::is_null() const { return tag_is_null(m_tag) && !m_handle; }

bool RPO_ViewRep::operator==(const GCL_Body* other) const {
  const RPO_ViewRep* o = rpo_other_body<RPO_ViewRep>(other);
  // Only the tags are compared, so a body that has already fetched its server handle equals one
  // for the same tag that has not.
  return o && m_tag == o->m_tag;
}

// Callers pass their own __LINE__, so the report points to the method that found the null body and
// not to this helper.
bool RPO_ViewRep::check_not_null(GCL_Status& st, int line) const {
  return GCL_Assert::gcl_check(st, !is_null(), kViewRepUnit, line);
}

void RPO_ViewRep::tag(GCL_Status& st, RPO_ViewTag& out) const {
  if (!check_not_null(st, __LINE__)) return;
  st.set_ok();
  out = m_tag;
}

// The first successful call stores the handle and later calls return the stored one. A failure
// stores nothing, so the next call tries again. The body keeps ownership: callers must not free
// what they get in out.
void RPO_ViewRep::handle(GCL_Status& st, view_server_handle*& out) const {
  GCL_ImsgRedirect redirect(st);
  out = nullptr;
  if (m_handle) {
    st.set_ok();
    out = m_handle;
    return;
  }
  GCL_String name;
  if (!view_name(st, m_tag, name)) return;
  view_server_handle* server = nullptr;
  st.set(view_get_handle_by_tag(name.c_str(), 1, &server));
  if (st.is_ok()) {
    m_handle = server;
    out = server;
  }
}

view_server_handle* const& RPO_ViewRep::handle() const {
  // This status is discarded, so callers learn of a failure only from a null result.
  GCL_Status st;
  view_server_handle* ignored = nullptr;
  handle(st, ignored);
  return m_handle;
}

void RPO_ViewRep::start_server(GCL_Status& st) {
  GCL_ImsgRedirect redirect(st);
  GCL_String name;
  if (!view_name(st, m_tag, name)) return;
  st.set(view_register_view_tag(name.c_str(), 1));
}

void RPO_ViewRep::deactivate(GCL_Status& st, bool stop_server) {
  GCL_ImsgRedirect redirect(st);
  GCL_String name;
  if (!view_name(st, m_tag, name)) return;
  int rc = view_mfs_unregister_tag(name.c_str(), 1);
  // A failed unregister ends the operation only when the server is to keep running. With
  // stop_server set, the code is dropped and the stop goes on, so st can still end ok.
  if (rc != 0 && !stop_server) {
    imsg_print(IMSG_ERROR, &_rpo_view_rpo_msg_table, RPO_VIEW_MSG_UNREGISTER_FAILED, name.c_str());
    st.set(rc);
    return;
  }
  if (!stop_server) return;
  // A handle of its own for the stop; the body's stays as it is.
  view_server_handle* server = nullptr;
  rc = view_get_handle_by_tag(name.c_str(), 0, &server);
  if (rc != 0) {
    imsg_print(IMSG_ERROR, &_rpo_view_rpo_msg_table, RPO_VIEW_MSG_NO_VIEW_HANDLE, name.c_str());
    st.set(rc);
    return;
  }
  rc = view_server_exit(server);
  if (rc != 0) {
    imsg_print(IMSG_ERROR, &_rpo_view_rpo_msg_table, RPO_VIEW_MSG_STOP_SERVER_FAILED,
               name.c_str());
    // No return here: the temporary handle must be freed whether or not the server stopped.
    st.set(rc);
  }
  view_free_handle(server);
}

void RPO_ViewRep::config_spec(GCL_Status& st, GCL_String& out) const {
  if (!check_not_null(st, __LINE__)) return;
  GCL_ImsgRedirect redirect(st);
  GCL_String name;
  if (!view_name(st, m_tag, name)) return;
  view_server_handle* server = nullptr;
  handle(st, server);
  if (!st.is_ok()) return;

  SpecFile file;
  FILE* stream = fileutl_tmpfile_ext_binary(nullptr, nullptr, nullptr, file.name(), kRpoPathBuffer);
  if (!stream) {
    // errno is read at once, before another call can change it.
    st.set(tbs_errno2status(errno));
    return;
  }
  file.made();
  // Only the name is used: the view server writes the file.
  std::fclose(stream);

  int rc = view_get_config_spec(server, file.name(), 0);
  if (rc != 0) {
    st.set(rc);
    file.remove();
    imsg_print(IMSG_ERROR, &_rpo_view_rpo_msg_table, RPO_VIEW_MSG_NO_CSPEC, name.c_str(),
               tbs_strerror(rc));
    return;
  }
  RPO_StgText read(strutl_read(STG_AREA_DEFAULT, file.name(), STRUTL_READ_OWN_REGULAR, 0, 0));
  if (!read.text) {
    // The code is saved first because st and the message both need it, and the calls between could
    // change errno.
    int code = tbs_errno2status(errno);
    st.set(code);
    imsg_print(IMSG_ERROR, &_rpo_view_rpo_msg_table, RPO_VIEW_MSG_CSPEC_READ_FAILED, name.c_str(),
               file.name(), tbs_strerror(code));
    return;
  }
  // Assigned only on full success; on each earlier return out keeps its old value.
  out = GCL_String(read.text);
  st.set_ok();
}

void RPO_ViewRep::set_config_spec(GCL_Status& st, const GCL_String& text) {
  GCL_ImsgRedirect redirect(st);
  SpecFile file;
  FILE* stream = fileutl_tmpfile_ext(nullptr, nullptr, nullptr, file.name(), kRpoPathBuffer);
  if (!stream) {
    st.set(RPO_E_FAILED);
    return;
  }
  file.made();
  // Written through the stream it was made with, never reopened by name;
  // a short write, flush or close keeps the old config spec.
  errno = 0;
  // Writing 120 bytes of which 100 are accepted makes this false, and the server is then not given
  // the file.
  bool written = std::fwrite(text.c_str(), 1, text.length(), stream) == text.length();
  if (std::fflush(stream) != 0) written = false;
  // Saved before fclose, which can change errno. The close's own error replaces it only if
  // everything before succeeded, so the first cause is the one reported.
  int saved = errno;
  if (std::fclose(stream) != 0) {
    if (written) saved = errno;
    written = false;
  }
  if (!written) {
    // A short write may leave errno at 0, which would read as no error; EIO stands in for it.
    st.set(tbs_errno2status(saved ? saved : EIO));
    return;
  }

  view_server_handle* server = nullptr;
  handle(st, server);
  if (!st.is_ok()) return;
  int rc = view_set_spec(server, file.name());
  if (rc != 0) {
    st.set(rc);
    return;
  }
  // The server has taken the spec by now. On the failure returns above, the destructor removes the
  // file instead.
  file.remove();

  GCL_String name;
  if (!view_name(st, m_tag, name)) return;
  int word = 0;
  rc = view_inval_view(name.c_str(), 1, &word);
  // The new spec is already set, so a failed invalidation is only logged and the method still ends
  // ok. A view that does not support it is not even logged.
  if (rc != 0 && rc != VIEW_E_NOT_SUPPORTED)
    RPO_LOG_INT_ERROR(_rpo_view_rpo_msg_table, RPO_VIEW_MSG_INVALIDATE_FAILED, "rpo_view_rep",
                      name.c_str(), rc);
  st.set_ok();
}

void RPO_ViewRep::add_load_path(GCL_Status& st, const GCL_String& path) {
  GCL_String old;
  config_spec(st, old);
  // Going on after a failed read would replace the whole config spec with the single load line.
  if (!st.is_ok()) return;
  GCL_String text("load");
  // The rule goes in front: path /vobs/a and old text "element * /main/LATEST" give "load
  // /vobs/a", a newline, then the old text. Existing rules are not searched, so adding the same
  // path twice writes two lines.
  text.append(" ").append(path).append("\n").append(old);
  set_config_spec(st, text);
}

void RPO_ViewRep::update_path(GCL_Status& st, const GCL_String& path) {
  GCL_ImsgRedirect redirect(st);
  view_server_handle* server = nullptr;
  handle(st, server);
  if (!st.is_ok()) return;
  SnapshotHandle snapshot;
  int rc = ws_get_handle_by_viewh(server, snapshot.out());
  if (rc != 0) {
    st.set(rc);
    return;
  }
  char buffer[kRpoPathBuffer];
  // A path that does not fit is refused: loading a cut path would load
  // some other directory.
  if (strutl_cpy_buf(buffer, path.c_str(), sizeof buffer) != 0 || path.length() >= kRpoPathBuffer) {
    st.set(RPO_E_FAILED);
    return;
  }
  const char* list[1] = {buffer};
  rc = ws_load_scopes(snapshot.get(), list, 1);
  if (rc != 0) st.set(rc);
}

// False means either outside the load rules or a failure, so st must be checked to tell them
// apart.
bool RPO_ViewRep::is_in_load_rules(GCL_Status& st, const GCL_String& path) {
  GCL_ImsgRedirect redirect(st);
  view_server_handle* server = nullptr;
  handle(st, server);
  if (!st.is_ok()) return false;
  SnapshotHandle snapshot;
  int rc = ws_get_handle_by_viewh(server, snapshot.out());
  if (rc != 0) {
    st.set(rc);
    return false;
  }
  char** scopes = nullptr;
  int count = 0;
  rc = ws_get_scopes(snapshot.get(), &scopes, &count);
  if (rc != 0) {
    st.set(rc);
    return false;
  }
  int r = fileutl_pname_scoped_by_list(scopes, count, path.c_str());
  // Freed while the snapshot handle, which the call needs, is still open; the handle itself goes
  // at return.
  ws_free_scopes(snapshot.get(), scopes, count);
  // Only -1 means no match; 0 counts as a match.
  return r != -1;
}

int RPO_ViewRep::load_state(GCL_Status& st) const {
  st.set_ok();
  GCL_ImsgRedirect redirect(st);
  view_server_handle* server = nullptr;
  handle(st, server);
  if (!st.is_ok()) return 0;
  int state = 0;
  int rc = view_frz_get_freeze_state(server, &state);
  if (rc != 0) {
    st.set(rc);
    return 0;
  }
  // States 1 to 3 pass through and anything else becomes 0, so 3 gives 3 but 4 gives 0. Failures
  // return 0 too, with the code in st.
  return (state >= 1 && state <= 3) ? state : 0;
}

bool RPO_ViewRep::property(int number) const {
  view_server_handle* server = handle();
  if (!server) return false;
  int value = 0;
  // Reset on failure so that a value the call may have half delivered is not used.
  if (view_getprop(server, number, &value) != 0) value = 0;
  return value != 0;
}

bool RPO_ViewRep::ws_ptime_mode() const { return property(VIEW_PROP_WS_PTIME); }

bool RPO_ViewRep::builds_nonshareable_dos() const { return property(VIEW_PROP_NONSHAREABLE_DOS); }

// No capture scope of its own: what the view client prints reaches the
// caller's scope, or the message layer.
void RPO_ViewRep::set_nonshareable_do_mode(GCL_Status& st, bool flag) {
  view_server_handle* server = nullptr;
  handle(st, server);
  // The property is set only when a server handle was obtained; otherwise st keeps the reason from
  // handle().
  if (st.is_ok()) st.set(view_setprop(server, VIEW_PROP_NONSHAREABLE_DOS, flag ? 1 : 0));
}

// Works like property(), through a call of its own: no server handle or a failed query reads as
// false.
bool RPO_ViewRep::is_ws_view() const {
  view_server_handle* server = handle();
  if (!server) return false;
  int value = 0;
  if (view_ws_is_ws_view(server, &value) != 0) value = 0;
  return value != 0;
}
