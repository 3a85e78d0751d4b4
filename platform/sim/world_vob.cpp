// The VOB store of the simulated world.
#include "world_vob.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "imsg.h"
#include "pfm.h"
#include "sim_probe.h"
#include "vob_call.h"

namespace sim {

// Growing vobs may move its elements, so references and pointers to VOBs got earlier go stale with
// each add. Handles survive, because m_handles maps a token to an index and not to an address.
SimVob& VobWorld::add(const tbs_uuid_s& replica, const tbs_uuid_s& family) {
  vobs.emplace_back();
  SimVob& v = vobs.back();
  v.replica = replica;
  v.family = family;
  tbs_uuid_s oid{};
  tbs_uuid_gen(&oid);
  std::memcpy(v.vob_oid.bytes, oid.bytes, sizeof v.vob_oid.bytes);
  v.token = token();
  m_handles[v.token] = vobs.size() - 1;
  // The VOB object takes the first number: with next_dbid starting at 1000 it gets 1000, and its
  // creation event 1001.
  uint32_t dbid = add_object(v, VOB_MTYPE_VOB, std::string());
  v.well_known[VOB_WKOBJ_VOB] = dbid;
  add_event(v, dbid, VOB_EVKIND_CREATION);
  credutl_sid_s user{}, group{};
  sysutl_uid_to_usid(0, &user);
  sysutl_gid_to_gsid(0, &group);
  set_owner(v, user, group, {});
  // Run last, so that the callbacks find the token, the VOB object and the owner in place. A
  // callback must not add another VOB, since that could leave v dangling.
  for (auto fn : m_on_add) fn(v);
  return v;
}

SimVob* VobWorld::by_replica(const tbs_uuid_s& replica) {
  for (auto& v : vobs)
    if (!v.deleted && tbs_uuid_eq(&v.replica, &replica)) return &v;
  return nullptr;
}

SimVob* VobWorld::made(const tbs_uuid_s& replica) {
  for (auto& v : vobs)
    if (tbs_uuid_eq(&v.replica, &replica)) return &v;
  return nullptr;
}

SimVob& VobWorld::of(const tbs_uuid_s& replica) {
  if (SimVob* v = made(replica)) return *v;
  throw std::logic_error("sim_test: no VOB of that replica");
}

SimVob* VobWorld::by_oid(const tbs_oid_s& oid) {
  for (auto& v : vobs)
    if (!v.deleted && tbs_oid_eq(&v.vob_oid, &oid)) return &v;
  return nullptr;
}

vob_vob_h_t_struct* VobWorld::handle(SimVob& vob) {
  // The handle is the token cast to a pointer type; it points to no object and must not be
  // dereferenced, only passed back to vob().
  return reinterpret_cast<vob_vob_h_t_struct*>(vob.token);
}

SimVob* VobWorld::vob(vob_vob_h_t_struct* h, const char* call) {
  auto it = m_handles.find(reinterpret_cast<uintptr_t>(h));
  if (it == m_handles.end() || vobs[it->second].deleted) {
    // Only a non-null token that m_handles lacks is a misuse. Null and the handle of a deleted VOB
    // just print the error and give null.
    if (h && it == m_handles.end()) sim_probe::misuse(std::string(call) + ": a stale VOB handle");
    imsg_print(IMSG_ERROR, "VOB: %s: no open VOB for this handle.\n", -1, call);
    return nullptr;
  }
  return &vobs[it->second];
}

SimVobObject* VobWorld::object(SimVob& vob, uint32_t dbid, const char* call) {
  auto it = vob.objects.find(dbid);
  if (it == vob.objects.end()) {
    imsg_print(IMSG_ERROR, "VOB: %s: no object with dbid %u.\n", -1, call, dbid);
    return nullptr;
  }
  return &it->second;
}

uint32_t VobWorld::add_object(SimVob& vob, vob_mtype_t mtype, const std::string& pathname,
                              const std::string& link_text) {
  // Objects and events draw on the same counter, so within a VOB no event shares a number with an
  // object, and the objects' dbids may have gaps.
  uint32_t dbid = vob.next_dbid++;
  SimVobObject& o = vob.objects[dbid];
  o.mtype = mtype;
  o.pathname = pathname;
  o.link_text = link_text;
  return dbid;
}

uint32_t VobWorld::add_event(SimVob& vob, uint32_t dbid, vob_evkind_t kind) {
  uint32_t event = vob.next_dbid++;
  // The dbid should name an existing object, as operator[] would otherwise make an empty one under
  // it.
  vob.objects[dbid].events.emplace_back(kind, event);
  return event;
}

// Leading separators do not count: a view place's rest has none.
const SimVobObject* VobWorld::object_at(const std::string& pathname) const {
  // For a path of separators only, or an empty one, find_first_not_of gives npos; min turns that
  // into the size, so substr yields "" instead of throwing.
  auto bare = [](const std::string& p) { return p.substr(std::min(p.find_first_not_of('/'), p.size())); };
  std::string want = bare(pathname);
  // The object add() makes for the VOB itself has an empty pathname, so an empty wanted path would
  // match it.
  if (want.empty()) return nullptr;
  for (const auto& v : vobs) {
    if (v.deleted) continue;
    for (const auto& o : v.objects)
      if (bare(o.second.pathname) == want) return &o.second;
  }
  return nullptr;
}

bool VobWorld::has_leaf(const std::string& name) const {
  for (const auto& v : vobs) {
    if (v.deleted) continue;
    for (const auto& o : v.objects) {
      std::string path = normal_path(o.second.pathname);
      // Without a separator rfind gives npos, and npos + 1 wraps to 0, so a one-part path is
      // compared whole.
      if (path.substr(path.rfind('/') + 1) == name) return true;
    }
  }
  return false;
}

// Only the stored pathnames are normalized here, so path must already be in normal_path()'s form
// or it will not match.
std::pair<SimVob*, uint32_t> VobWorld::at_normal_path(const std::string& path) {
  for (auto& v : vobs) {
    if (v.deleted) continue;
    for (const auto& o : v.objects)
      if (normal_path(o.second.pathname) == path) return {&v, o.first};
  }
  return {nullptr, 0};
}

// The position is a dbid, not an index, so objects erased between two calls do not upset it. With
// matching dbids 1002, 1003 and 1005 and batch 2, the first call hands out 1002 and 1003 and
// leaves at = 1004; the second hands out 1005 and sets at to next_dbid.
int VobWorld::objects_of(const SimVob& v, vob_mtype_t mtype, size_t& at, int batch,
                         uint32_t* out) const {
  int n = 0;
  for (auto it = v.objects.lower_bound(uint32_t(at)); it != v.objects.end() && n < batch; ++it) {
    at = it->first + 1;
    if (it->second.mtype == mtype) out[n++] = it->first;
  }
  // A short batch means the objects ran out. A batch filled by the very last object leaves the end
  // to the next call, which returns 0 and so makes next() close the cursor.
  if (n < batch) at = v.next_dbid;
  return n;
}

vob_cursor_h_t_struct* VobWorld::open_cursor(uintptr_t vob_token) {
  uintptr_t t = token();
  m_cursors[t] = Cursor{vob_token, 0};
  return reinterpret_cast<vob_cursor_h_t_struct*>(t);
}

size_t* VobWorld::cursor(vob_cursor_h_t_struct* c, uintptr_t vob_token) {
  auto it = m_cursors.find(reinterpret_cast<uintptr_t>(c));
  // A cursor opened for another VOB is refused like an unknown one, by comparing the VOB tokens.
  if (it == m_cursors.end() || it->second.vob != vob_token) return nullptr;
  return &it->second.at;
}

bool VobWorld::close_cursor(vob_cursor_h_t_struct* c) {
  return m_cursors.erase(reinterpret_cast<uintptr_t>(c)) != 0;
}

int VobWorld::listing(const char* call, SimVob& v, vob_cursor_h_t_struct** cursor, bool args_ok,
                      size_t** at) {
  // Arguments are checked before a cursor is opened, so a refused first call leaves none behind to
  // be counted as live.
  if (!cursor || !args_ok) return vob_call::bad_argument(call);
  if (!*cursor) *cursor = open_cursor(v.token);
  *at = this->cursor(*cursor, v.token);
  if (!*at) return vob_call::fail(call, VOB_E_BAD_CURSOR, "no such cursor");
  auto plan = m_raises.find(call);
  // Only calls that got past the cursor check count. With nth = 3, two calls pass as 3 falls to 1,
  // and the third brings it to 0 and raises.
  if (plan != m_raises.end() && --plan->second.first <= 0) {
    // The code is copied and the plan erased before the raise, so that it fires once even if
    // pfm_raise() does not return here. A code of 0 uses up the plan without raising.
    int code = plan->second.second;
    m_raises.erase(plan);
    if (code) pfm_raise(code);
  }
  return 0;
}

void* VobWorld::open_context(uintptr_t vob_token) {
  uintptr_t t = token();
  m_contexts[t] = vob_token;
  return reinterpret_cast<void*>(t);
}

bool VobWorld::context_of(void* context, uintptr_t vob_token) const {
  auto it = m_contexts.find(reinterpret_cast<uintptr_t>(context));
  return it != m_contexts.end() && it->second == vob_token;
}

uintptr_t VobWorld::token_of(void* context) const {
  auto it = m_contexts.find(reinterpret_cast<uintptr_t>(context));
  // 0 cannot be mistaken for a real VOB token, as token() counts upward from 0x7e000000.
  return it == m_contexts.end() ? 0 : it->second;
}

// Handles, cursors and contexts of the old world go stale; tokens are never
// reused, so a stale one is always recognised. Cursors and contexts still
// held by their owners stay counted until freed.
void VobWorld::reset() {
  // m_next_token goes on counting, so a cursor kept from before cannot match a new VOB's token.
  // The on_add callbacks stay too, since they are registered only once, at load.
  vobs.clear();
  m_handles.clear();
  m_raises.clear();
}

std::string normal_path(const std::string& path) {
  std::string out;
  size_t i = 0;
  while (i < path.size()) {
    size_t j = path.find('/', i);
    if (j == std::string::npos) j = path.size();
    std::string part = path.substr(i, j - i);
    // "/t/./a//b/" becomes "t/a/b"; a ".." part is kept as it stands.
    if (!part.empty() && part != ".") out += (out.empty() ? "" : "/") + part;
    i = j + 1;
  }
  return out;
}

const credutl_sid_credentials_t* owner_record(SimVob& vob) {
  // The record lies in vob.owner's own buffer, so the pointer is good only until set_owner()
  // refills it or the VOB moves or goes.
  return reinterpret_cast<const credutl_sid_credentials_t*>(vob.owner.data());
}

void set_owner(SimVob& vob, const credutl_sid_s& user, const credutl_sid_s& group,
               const std::vector<credutl_sid_s>& groups) {
  const size_t sid = sizeof(credutl_sid_s);
  // The record is laid out by hand: user at byte 0, group at 34, the number of groups at 68, and
  // the groups from 72 on, each sizeof(credutl_sid_s) after the last. The offsets must agree with
  // credutl_sid_credentials_t, as owner_record() reads the same bytes through that type.
  vob.owner.assign(72 + sid * groups.size(), 0);
  std::memcpy(&vob.owner[0], &user, sid);
  std::memcpy(&vob.owner[34], &group, sid);
  int32_t n = int32_t(groups.size());
  std::memcpy(&vob.owner[68], &n, sizeof n);
  for (size_t i = 0; i < groups.size(); ++i) std::memcpy(&vob.owner[72 + sid * i], &groups[i], sid);
}

namespace {
struct VobHooks {
  VobHooks() {
    sim_probe::counter("vob.cursors", [] { return vobs().live_cursors(); });
    sim_probe::counter("vob.protect_contexts", [] { return vobs().live_contexts(); });
  }
} g_vob_hooks;
}  // namespace

}  // namespace sim
