// The VOB store of the simulated world: VOBs by replica uuid with their
// objects, well-known numbers, events, lock, owner and using views, and the
// tokens handed out for them (VOB handles, listing cursors, protection
// contexts). The family file vob_ob.cpp only translates calls into
// operations on it; tests steer it through sim_test_vobs.h.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "sysutl.h"
#include "tbs.h"
#include "vob.h"

namespace sim {

struct SimVobObject {
  vob_mtype_t mtype = 0;
  std::string pathname;   // below the mount directory, beginning with the tag
  std::string link_text;  // symbolic links
  std::vector<std::pair<vob_evkind_t, uint32_t>> events;  // newest last
};

struct SimVobLock {
  bool locked = false;
  bool inconsistent = false;
  bool obsolete = false;
  std::vector<std::string> users;
  std::string comment;
};

struct SimVobView {
  vob_view_id_t id;
  tbs_uuid_s uuid;
  bool resolvable = true;  // false: vob_ob_view_to_uuid fails for it
};

struct SimVob {
  tbs_uuid_s replica{};
  tbs_uuid_s family{};
  tbs_oid_s vob_oid{};
  vob_vob_type_t type = 0;
  bool pvob = false;
  bool replicated = false;
  bool deleted = false;
  std::string gpath, host, hpath, text;
  std::string mount_dir;  // the tag it was last resolved through
  std::map<vob_wkobj_t, uint32_t> well_known;
  std::map<uint32_t, SimVobObject> objects;
  uint32_t next_dbid = 1000;
  SimVobLock lock;
  std::vector<unsigned char> owner;  // a credutl_sid_credentials_t record
  std::vector<SimVobView> views;
  int scan_objects = 1;  // what a protection scan reports as A
  int scan_rounds = 1;   // scan calls until more is 0
  uintptr_t token = 0;
};

class VobWorld {
 public:
  // Stored in creation order; a VOB keeps its place (and token) for the life
  // of the world.
  std::vector<SimVob> vobs;

  SimVob& add(const tbs_uuid_s& replica, const tbs_uuid_s& family);
  SimVob* by_replica(const tbs_uuid_s& replica);
  // Any VOB of that replica the world made, deleted ones included: what the
  // test builders reach. null when there is none; of() throws instead.
  SimVob* made(const tbs_uuid_s& replica);
  SimVob& of(const tbs_uuid_s& replica);
  SimVob* by_oid(const tbs_oid_s& oid);
  vob_vob_h_t_struct* handle(SimVob& vob);
  // The live VOB of a handle; null after printing a message for a null,
  // stale or deleted one.
  SimVob* vob(vob_vob_h_t_struct* h, const char* call);
  SimVobObject* object(SimVob& vob, uint32_t dbid, const char* call);
  uint32_t add_object(SimVob& vob, vob_mtype_t mtype, const std::string& pathname,
                      const std::string& link_text = std::string());
  uint32_t add_event(SimVob& vob, uint32_t dbid, vob_evkind_t kind);
  // The object of any live VOB at that pathname (below a view directory).
  const SimVobObject* object_at(const std::string& pathname) const;
  // Name resolution's questions, over pathnames in normal_path's form:
  // whether an object of a live VOB has name as its last component, and
  // the first object of a live VOB at that pathname ({null, 0} when none).
  bool has_leaf(const std::string& name) const;
  std::pair<SimVob*, uint32_t> at_normal_path(const std::string& path);
  // Up to batch dbids of v's objects of meta-type mtype from dbid at on,
  // into out, and how many; at moves past the last object looked at, to
  // v's next dbid once none is left.
  int objects_of(const SimVob& v, vob_mtype_t mtype, size_t& at, int batch, uint32_t* out) const;

  // One call of a listing of v under the cursor protocol (vob.h): a batch
  // from 1 to limit, the caller's arrays (given) and the count checked; the
  // cursor opened by the first call, one that is not v's open cursor
  // refused; a raise planned for call raised with the cursor open; then
  // step(at) hands out up to batch items from the cursor's position at,
  // moving it on, and answers a Batch. The call that hands out nothing
  // closes the cursor and nulls it.
  template <class Step>
  int next(const char* call, SimVob& v, vob_cursor_h_t_struct** cursor, int batch, int limit,
           bool given, int* count, Step step);
  // What one call of a listing handed out; ends: the call closes the
  // cursor although it handed out some (the other end rule, which only the
  // views listing follows).
  struct Batch {
    Batch(int n, bool ends = false) : n(n), ends(ends) {}
    int n;
    bool ends;
  };
  // The nth call (from now) of the listing call raises code once its
  // cursor is open.
  void plan_raise(const std::string& call, long nth, int code) { m_raises[call] = {nth, code}; }

  // Listing cursors and protection contexts: tokens, never reused.
  vob_cursor_h_t_struct* open_cursor(uintptr_t vob_token);
  // The position of an open cursor of that VOB; null for any other.
  size_t* cursor(vob_cursor_h_t_struct* c, uintptr_t vob_token);
  bool close_cursor(vob_cursor_h_t_struct* c);
  long live_cursors() const { return long(m_cursors.size()); }
  void* open_context(uintptr_t vob_token);
  bool context_of(void* context, uintptr_t vob_token) const;
  // The VOB token a context was made for; 0 for an unknown context.
  uintptr_t token_of(void* context) const;
  void close_context(void* context) { m_contexts.erase(reinterpret_cast<uintptr_t>(context)); }
  long live_contexts() const { return long(m_contexts.size()); }

  void reset();

  // Called for every VOB add() makes, after its VOB object (the families
  // that keep predefined objects register here at load).
  void on_add(void (*fn)(SimVob&)) { m_on_add.push_back(fn); }

 private:
  // next()'s part before the step: 0 with *at the cursor's position, or
  // the call's failure; raises what is planned.
  int listing(const char* call, SimVob& v, vob_cursor_h_t_struct** cursor, bool args_ok,
              size_t** at);
  // call -> (calls left, code); found by the call's own name, which every
  // batch of a listing looks up, without a string made for it.
  std::map<std::string, std::pair<long, int>, std::less<>> m_raises;
  std::vector<void (*)(SimVob&)> m_on_add;
  uintptr_t token() { return m_next_token += 0x10; }
  uintptr_t m_next_token = 0x7e000000;
  std::unordered_map<uintptr_t, size_t> m_handles;  // token -> index in vobs
  struct Cursor {
    uintptr_t vob;
    size_t at;
  };
  std::unordered_map<uintptr_t, Cursor> m_cursors;
  std::unordered_map<uintptr_t, uintptr_t> m_contexts;  // context -> VOB token
};

template <class Step>
int VobWorld::next(const char* call, SimVob& v, vob_cursor_h_t_struct** cursor, int batch,
                   int limit, bool given, int* count, Step step) {
  size_t* at = nullptr;
  if (int rc = listing(call, v, cursor, given && count && batch >= 1 && batch <= limit, &at))
    return rc;
  Batch b = step(*at);
  *count = b.n;
  if (b.n == 0 || b.ends) {
    close_cursor(*cursor);
    *cursor = nullptr;
  }
  return 0;
}

VobWorld& vobs();  // world().vobs()

// A pathname without leading separators, "." components or doubled
// separators.
std::string normal_path(const std::string& path);

// The owner record of a VOB as a credential record.
const credutl_sid_credentials_t* owner_record(SimVob& vob);
void set_owner(SimVob& vob, const credutl_sid_s& user, const credutl_sid_s& group,
               const std::vector<credutl_sid_s>& groups);

// Deletes an object of a VOB from every store that keeps anything of it
// (the VOB store, the names, extras, type and element facts, attribute and
// trigger records, a hyperlink type's ends and attribute types, a label
// type's labels on versions), so that its name is free again and nothing
// refers to it: the one way every delete call removes an object.
void erase_object(SimVob& vob, uint32_t dbid);

// Names an object of a VOB anew in every store that keeps its name, so that
// its old name is free again: the one way every rename names an object.
void rename_object(SimVob& vob, uint32_t dbid, const std::string& name);

}  // namespace sim
