// vob_, cmd_ and view_ calls of elements, branches, versions, labels,
// checkouts and derived objects over the simulated world.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "imsg.h"
#include "sim_probe.h"
#include "vob_call.h"
#include "vob_elem.h"
#include "world_registry.h"
#include "world_view.h"
#include "world_vob.h"
#include "world_vob_elem.h"
#include "world_vob_obj.h"

using sim_probe::arg;
using vob_call::bad_argument;
using vob_call::fail;
using vob_call::hv;

namespace {

// The object of (v, dbid) when its meta-type is one of mtypes.
sim::SimVobObject* typed(sim::SimVob& v, uint32_t dbid, const char* call,
                         std::initializer_list<int> mtypes, int* rc) {
  sim::SimVobObject* o = sim::vobs().object(v, dbid, call);
  // An id the VOB lacks and an object of the wrong meta-type give different codes through rc. On
  // success rc is left untouched, so callers test the returned pointer first and read rc only when
  // it is null.
  if (!o) {
    *rc = VOB_E_NO_DBID;
    return nullptr;
  }
  for (int m : mtypes)
    if (o->mtype == m) return o;
  *rc = fail(call, VOB_E_MTYPE, "the object's meta-type does not fit");
  return nullptr;
}

// Copies text into the caller's buffer of len bytes through sim::copy_out and turns its false
// result into VOB_E_TOO_LONG. A null buf is refused before the copy is tried.
int put_elem_text(const char* call, const std::string& text, size_t len, char* buf) {
  if (!buf) return bad_argument(call);
  if (!sim::copy_out(text, buf, len)) return fail(call, VOB_E_TOO_LONG, "the text does not fit");
  return 0;
}

// Common body of the three vob_resolve_ calls. The registry turns spec into a VOB, an id and a
// view tag; with view_version an element is then replaced by the version that view selects; last,
// the object's meta-type must be in mtypes. For example, when spec resolves to element 12 and the
// view selects version 40, vob_resolve_elem gives 12 and vob_resolve_ver gives 40. h and dbid are
// written only on success.
int resolve(const char* call, const char* spec, vob_vob_h_t_struct** h, uint32_t* dbid,
            std::initializer_list<int> mtypes, bool view_version) {
  if (!spec || !h || !dbid) return bad_argument(call);
  sim::ElemWorld::Found f = sim::elems().resolve(spec);
  uint32_t found = f.dbid;
  if (f.vob && found && view_version) {
    const sim::SimVobObject* o = sim::vobs().object(*f.vob, found, call);
    // Only elements are swapped for a version. A spec that already names a version or a branch
    // keeps its id, and the meta-type test below decides whether it is accepted.
    if (o && (o->mtype == VOB_MTYPE_DIRECTORY_ELEMENT || o->mtype == VOB_MTYPE_FILE_ELEMENT))
      found = sim::elems().selected(*f.vob, found, f.view_tag);
  }
  // Looked up again because found may have changed above. With no VOB or an id of 0, o stays null
  // and no meta-type fits, so one message and one code serve both a missing object and an object
  // of the wrong kind.
  const sim::SimVobObject* o = f.vob && found ? sim::vobs().object(*f.vob, found, call) : nullptr;
  bool fits = false;
  for (int m : mtypes) fits = fits || (o && o->mtype == m);
  if (!fits) {
    imsg_print(IMSG_ERROR, "VOB: %s: \"%s\" names no such object.\n", -1, call, spec);
    return VOB_E_NOT_FOUND;
  }
  *h = sim::vobs().handle(*f.vob);
  *dbid = found;
  return 0;
}

// One batch of a listing over items under the cursor protocol.
int next_batch(const char* call, sim::SimVob& v, const std::vector<uint32_t>& items,
               vob_cursor_h_t_struct** cursor, int max, uint32_t* dbids, int* count) {
  // The lambda moves at past each id it copies, so a later batch that starts from that position
  // goes on where this one stopped: five items with max 2 come out as 2, 2 and 1. Since at is an
  // index into items, callers must build the same list in the same order for each batch.
  return sim::vobs().next(call, v, cursor, max, 16, dbids, count, [&](size_t& at) {
    int n = 0;
    while (n < max && at < items.size()) dbids[n++] = items[at++];
    return n;
  });
}

// A null tag and an unknown tag end alike, with a null result and VOB_E_UNKNOWN_VIEW in rc. When a
// view is found rc is not written.
sim::SimView* view_of(const char* call, const char* tag, int* rc) {
  sim::SimView* view = tag ? sim::views().by_tag(tag) : nullptr;
  if (!view) *rc = fail(call, VOB_E_UNKNOWN_VIEW, "no view of that tag");
  return view;
}

// The checked-out copy at path: kept when there and source names it, made
// fresh otherwise. Nothing standing at path is written to or followed (a
// link planted there fails the checkout). 0, or the errno of the failure.
int materialise(const char* path, const char* source, bool directory) {
  namespace fs = std::filesystem;
  // No path means there is no copy to make, which counts as success.
  if (!path || !*path) return 0;
  std::error_code ec;
  fs::path p(path);
  // symlink_status looks at the name itself and does not follow a link, so a dangling link counts
  // as present. The standing copy is kept only if source is the same text as path; another
  // spelling of the same place goes on to the exclusive creation below and fails there.
  if (source && std::strcmp(source, path) == 0 && fs::symlink_status(p, ec).type() != fs::file_type::not_found)
    return 0;
  // An error here is only left in ec. If the parent directory is still missing, the mkdir or open
  // below fails and its errno is what the caller gets.
  fs::create_directories(p.parent_path(), ec);
  // mkdir takes over nothing that is already there: a file, a link or a directory at path gives
  // EEXIST.
  if (directory) return ::mkdir(path, 0777) == 0 ? 0 : errno;
  // O_CREAT with O_EXCL fails with EEXIST when the name exists in any form, even as a dangling
  // link, so the writes below reach only a file this call has created. The mode 0666 is still
  // narrowed by the process's umask.
  int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  int err = 0;
  // When copy_content holds nothing, the new file stays empty and the call still succeeds.
  if (const auto& content = sim::elems().copy_content) {
    const char* at = content->data();
    size_t left = content->size();
    while (left > 0) {
      // write may take fewer bytes than asked for, so at and left move by the count it returns: of
      // 10000 bytes with 4096 taken, 5904 are left for the next round.
      ssize_t n = ::write(fd, at, left);
      if (n < 0) {
        // An interrupted write has taken nothing, so the same bytes are tried again.
        if (errno == EINTR) continue;
        // Saved at once, because the close after the loop may overwrite errno.
        err = errno;
        break;
      }
      at += n;
      left -= size_t(n);
    }
  }
  ::close(fd);
  return err;
}

}  // namespace

// The meta-types of elements, and of versions, as the calls take them.
#define ELEMENT_MTYPES VOB_MTYPE_DIRECTORY_ELEMENT, VOB_MTYPE_FILE_ELEMENT
// A checkout is held as VOB_MTYPE_VERSION and becomes VOB_MTYPE_DIRECTORY_VERSION when
// vob_utl_checkin takes it in. Calls that use this list therefore accept a version in both states.
#define VERSION_MTYPES \
  VOB_MTYPE_VERSION, VOB_MTYPE_DERIVED_OBJECT_VERSION, VOB_MTYPE_DIRECTORY_VERSION

// Needs v, so it follows VOB_CALL_ON or VOB_OR_FAIL. It declares rc_, o and f in the caller's own
// scope and returns from the caller on failure, so it can stand only once in a function; a second
// object goes through typed() directly, as in vob_ver_add_label. The cast of f to void keeps
// callers that need only the check free of unused-variable warnings.
#define TYPED(name, dbid, ...)                                           \
  int rc_ = 0;                                                           \
  sim::SimVobObject* o = typed(*v, (dbid), (name), {__VA_ARGS__}, &rc_); \
  if (!o) return rc_;                                                    \
  sim::SimElemFacts& f = sim::elems().facts(*v, (dbid));                 \
  (void)f;

extern "C" {

// Gives the element itself, without choosing a version of it. flags is recorded but does not
// change the lookup.
int vob_resolve_elem(const char* spec, int flags, vob_vob_h_t_struct** h, uint32_t* dbid) {
  SIM_CALL(arg(spec), arg(flags));
  return resolve(__func__, spec, h, dbid, {ELEMENT_MTYPES}, false);
}

// Accepts the spec of a version or of an element; an element stands for the version selected in
// the view that the spec was resolved in.
int vob_resolve_ver(const char* spec, int flags, vob_vob_h_t_struct** h, uint32_t* dbid) {
  SIM_CALL(arg(spec), arg(flags));
  return resolve(__func__, spec, h, dbid, {VERSION_MTYPES}, true);
}

// Matches VOB_MTYPE_DERIVED_OBJECT alone. A VOB_MTYPE_DERIVED_OBJECT_VERSION counts as a version,
// so vob_resolve_ver takes it and this call does not.
int vob_resolve_do(const char* spec, int a, int b, vob_vob_h_t_struct** h, uint32_t* dbid) {
  SIM_CALL(arg(spec), arg(a), arg(b));
  return resolve(__func__, spec, h, dbid, {VOB_MTYPE_DERIVED_OBJECT}, false);
}

int vob_obj_get_type(vob_vob_h_t_struct* h, uint32_t dbid, uint32_t* type) {
  VOB_CALL_ON(h, arg(dbid));
  TYPED(__func__, dbid, ELEMENT_MTYPES, VOB_MTYPE_BRANCH);
  // The object is checked before the out pointer, so a bad id is reported first when both are
  // wrong. The type's id is then read from brtype for a branch and from eltype for an element.
  if (!type) return bad_argument(__func__);
  *type = o->mtype == VOB_MTYPE_BRANCH ? f.brtype : f.eltype;
  return 0;
}

int vob_obj_next_triggers(vob_vob_h_t_struct* h, uint32_t dbid, int plain,
                          vob_cursor_h_t_struct** cursor, int max, uint32_t* dbids, int* count) {
  VOB_CALL_ON(h, arg(dbid), arg(plain), arg(max));
  // An object of any meta-type may be asked for its triggers, so this is a plain lookup and not
  // TYPED.
  if (!sim::vobs().object(*v, dbid, __func__)) return VOB_E_NO_DBID;
  std::vector<uint32_t> items;
  // Each entry pairs a trigger's id with a flag, and plain chooses which of the two groups is
  // listed; any nonzero plain counts as true. The filtered list is rebuilt for each batch, so the
  // cursor's position counts matching triggers and not entries of the whole list.
  for (const auto& t : sim::elems().facts(*v, dbid).triggers)
    if (t.second == (plain != 0)) items.push_back(t.first);
  return next_batch(__func__, *v, items, cursor, max, dbids, count);
}

// Of the protection arguments only mask and mode change the stored object. The owner and group ids
// are recorded with the call and go no further.
int vob_obj_protect(vob_vob_h_t_struct* h, uint32_t dbid, int a, int b, int c, int uid, int gid,
                    uint32_t mask, uint32_t mode, const char* view_tag,
                    const vob_event_info_s* ev) {
  VOB_CALL_ON(h, arg(dbid), arg(a), arg(b), arg(c), arg(uid), arg(gid), arg(mask), arg(mode),
              arg(view_tag));
  if (!sim::vobs().object(*v, dbid, __func__)) return VOB_E_NO_DBID;
  sim::SimObjectExtra& x = sim::objects().extra(*v, dbid);
  // Bits set in mask are taken from mode and the others are kept: a stored 0644 with mask 0022 and
  // mode 0020 becomes 0664. A mask of all ones does not mean every bit; it leaves the stored mode
  // alone, while the event below is still added.
  if (mask != 0xFFFFFFFFu) x.mode = (x.mode & ~mask) | (mode & mask);
  sim::objects().add_event(*v, dbid, VOB_EVKIND_MODIFICATION, ev);
  return 0;
}

int vob_do_oid_get_fstat_if_data(vob_vob_h_t_struct* h, const tbs_oid_s* oid, int* has_data,
                                 tbs_fstat_db_s* st) {
  VOB_CALL_ON(h);
  if (!oid || !has_data || !st) return bad_argument(__func__);
  // by_oid gives 0 when no object has the oid. The meta-type is not tested, so an object of any
  // kind can be asked.
  uint32_t dbid = sim::objects().by_oid(*v, *oid);
  if (!dbid) return fail(__func__, VOB_E_NOT_FOUND, "no object of that oid");
  const sim::SimElemFacts& f = sim::elems().facts(*v, dbid);
  *has_data = f.has_data ? 1 : 0;
  // Having no data is an answer and not a failure: the call returns 0, has_data is 0 and st keeps
  // what it held. Callers must look at has_data before they read st.
  if (f.has_data) *st = f.fstat;
  return 0;
}

int vob_elem_get_main_branch(vob_vob_h_t_struct* h, uint32_t elem, uint32_t* branch) {
  VOB_CALL_ON(h, arg(elem));
  TYPED(__func__, elem, ELEMENT_MTYPES);
  if (!branch) return bad_argument(__func__);
  *branch = f.main_branch;
  return 0;
}

int vob_elem_idstr_to_version(vob_vob_h_t_struct* h, uint32_t elem, const char* idstr,
                              uint32_t* ver) {
  VOB_CALL_ON(h, arg(elem), arg(idstr));
  TYPED(__func__, elem, ELEMENT_MTYPES);
  if (!idstr || !ver) return bad_argument(__func__);
  // An id of 0 means no match, so ver is written only when a version was found.
  if (uint32_t found = sim::elems().version_by_idstr(*v, elem, idstr)) {
    *ver = found;
    return 0;
  }
  return fail(__func__, VOB_E_NOT_FOUND, "no version of that id");
}

int vob_elem_get_view_version(vob_vob_h_t_struct* h, uint32_t elem, const char* view_tag,
                              int flag, uint32_t* ver) {
  VOB_CALL_ON(h, arg(elem), arg(view_tag), arg(flag));
  TYPED(__func__, elem, ELEMENT_MTYPES);
  // Only the existence of the view matters here, since the selection below goes by the tag. rc_ is
  // the variable TYPED declared, used again for this second check.
  if (!view_of(__func__, view_tag, &rc_)) return rc_;
  if (!ver) return bad_argument(__func__);
  *ver = sim::elems().selected(*v, elem, view_tag);
  return 0;
}

// Meta-type alone answers the question: cmd_utl_checkout creates its object as VOB_MTYPE_VERSION
// and vob_utl_checkin changes that when the checkout ends.
int vob_ver_is_checked_out(vob_vob_h_t_struct* h, uint32_t ver, int* flag) {
  VOB_CALL_ON(h, arg(ver));
  TYPED(__func__, ver, VERSION_MTYPES);
  if (!flag) return bad_argument(__func__);
  *flag = o->mtype == VOB_MTYPE_VERSION ? 1 : 0;
  return 0;
}

// For a checkout this is the version it was made from, as stored by cmd_utl_checkout. Check-in
// leaves the field alone, so the new version keeps the same predecessor.
int vob_ver_get_pred_ver(vob_vob_h_t_struct* h, uint32_t ver, uint32_t* pred) {
  VOB_CALL_ON(h, arg(ver));
  TYPED(__func__, ver, VERSION_MTYPES);
  if (!pred) return bad_argument(__func__);
  *pred = f.pred;
  return 0;
}

int vob_ver_get_elem(vob_vob_h_t_struct* h, uint32_t ver, uint32_t* elem) {
  VOB_CALL_ON(h, arg(ver));
  TYPED(__func__, ver, VERSION_MTYPES);
  if (!elem) return bad_argument(__func__);
  *elem = f.element;
  return 0;
}

int vob_ver_get_branch(vob_vob_h_t_struct* h, uint32_t ver, uint32_t* branch) {
  VOB_CALL_ON(h, arg(ver));
  TYPED(__func__, ver, VERSION_MTYPES);
  if (!branch) return bad_argument(__func__);
  *branch = f.branch;
  return 0;
}

// Derived object versions are refused here although the other version calls accept them. A null or
// too short buffer is dealt with in put_elem_text, after the id text has been built.
int vob_ver_get_idstr(vob_vob_h_t_struct* h, uint32_t ver, size_t len, char* buf) {
  VOB_CALL_ON(h, arg(ver), arg(long(len)));
  TYPED(__func__, ver, VOB_MTYPE_VERSION, VOB_MTYPE_DIRECTORY_VERSION);
  return put_elem_text(__func__, sim::elems().idstr(*v, ver), len, buf);
}

int vob_ver_next_labels(vob_vob_h_t_struct* h, uint32_t ver, vob_cursor_h_t_struct** cursor,
                        int max, uint32_t* dbids, int* count) {
  VOB_CALL_ON(h, arg(ver), arg(max));
  TYPED(__func__, ver, VERSION_MTYPES);
  // The batch reads the version's live label list by index. Finish a listing before dropping a
  // label, since an erase moves each later label down by one place.
  return next_batch(__func__, *v, f.labels, cursor, max, dbids, count);
}

int vob_ver_add_label(vob_vob_h_t_struct* h, uint32_t ver, uint32_t lbtype, const char* name,
                      uint32_t* w1, int move, const char* view_tag, const vob_event_info_s* ev,
                      uint32_t* w2) {
  VOB_CALL_ON(h, arg(ver), arg(lbtype), arg(name), arg(move), arg(view_tag));
  TYPED(__func__, ver, VERSION_MTYPES);
  int rc2 = 0;
  // TYPED has already taken rc_, o and f for the version, so the label type is checked through
  // typed() with a code of its own.
  if (!typed(*v, lbtype, __func__, {VOB_MTYPE_LABEL_TYPE}, &rc2)) return rc2;
  // attach_label comes before the event, so a refused label leaves no modification event on the
  // version.
  if (!sim::elems().attach_label(*v, ver, lbtype, move != 0))
    return fail(__func__, VOB_E_LABEL_ELSEWHERE, "the label is on another version");
  sim::objects().add_event(*v, ver, VOB_EVKIND_MODIFICATION, ev);
  (void)w1;
  (void)w2;
  return 0;
}

// A label that is not there gives flag 0 and success, unlike vob_ver_drop_label. lbtype is not
// checked to be a label type; an id that is none is simply not in the list.
int vob_ver_has_label(vob_vob_h_t_struct* h, uint32_t ver, uint32_t lbtype, int* flag) {
  VOB_CALL_ON(h, arg(ver), arg(lbtype));
  TYPED(__func__, ver, VERSION_MTYPES);
  if (!flag) return bad_argument(__func__);
  *flag = std::find(f.labels.begin(), f.labels.end(), lbtype) != f.labels.end();
  return 0;
}

int vob_ver_drop_label(vob_vob_h_t_struct* h, uint32_t ver, uint32_t lbtype,
                       const char* view_tag, const vob_event_info_s* ev) {
  VOB_CALL_ON(h, arg(ver), arg(lbtype), arg(view_tag));
  TYPED(__func__, ver, VERSION_MTYPES);
  auto at = std::find(f.labels.begin(), f.labels.end(), lbtype);
  // This test must come before the erase, because erasing at end() is undefined.
  if (at == f.labels.end()) return fail(__func__, VOB_E_NOT_FOUND, "no such label");
  f.labels.erase(at);
  sim::objects().add_event(*v, ver, VOB_EVKIND_MODIFICATION, ev);
  return 0;
}

int vob_ver_get_ckout_info(vob_vob_h_t_struct* h, uint32_t ver, vob_ckout_info_s* info) {
  VOB_CALL_ON(h, arg(ver));
  TYPED(__func__, ver, VERSION_MTYPES);
  if (!info) return bad_argument(__func__);
  // Both conditions guard the reads of f.checkout below: the meta-type says the object is a
  // checkout, and the record itself must be set before it is dereferenced.
  if (o->mtype != VOB_MTYPE_VERSION || !f.checkout)
    return fail(__func__, VOB_E_NOT_FOUND, "the version is not checked out");
  // Clears the whole record first, so a field that nothing below sets reads as zero and not as
  // whatever the caller's memory held.
  std::memset(info, 0, sizeof *info);
  info->reserved = f.checkout->reserved ? 1 : 0;
  info->branch_dbid = f.branch;
  std::memcpy(info->view_uuid, f.checkout->view_uuid.bytes, sizeof info->view_uuid);
  sim::copy_out(f.checkout->host, info->view_hostname, sizeof info->view_hostname);
  sim::copy_out(f.checkout->hpath, info->view_host_pname, sizeof info->view_host_pname);
  return 0;
}

int vob_branch_get_elem(vob_vob_h_t_struct* h, uint32_t br, uint32_t* elem) {
  VOB_CALL_ON(h, arg(br));
  TYPED(__func__, br, VOB_MTYPE_BRANCH);
  if (!elem) return bad_argument(__func__);
  *elem = f.element;
  return 0;
}

int vob_branch_get_pred_ver(vob_vob_h_t_struct* h, uint32_t br, uint32_t* ver) {
  VOB_CALL_ON(h, arg(br));
  TYPED(__func__, br, VOB_MTYPE_BRANCH);
  if (!ver) return bad_argument(__func__);
  // A base of 0 marks a branch that sprouts from no version. It is reported as not found, so a
  // caller does not mistake 0 for an id.
  if (!f.base) return fail(__func__, VOB_E_NOT_FOUND, "the main branch has no base");
  *ver = f.base;
  return 0;
}

// Uses the same latest() that cmd_utl_checkout compares against, so the id given here is the one
// that call demands as ver for this branch.
int vob_branch_get_latest_ver(vob_vob_h_t_struct* h, uint32_t br, uint32_t* ver) {
  VOB_CALL_ON(h, arg(br));
  TYPED(__func__, br, VOB_MTYPE_BRANCH);
  if (!ver) return bad_argument(__func__);
  *ver = sim::elems().latest(*v, br);
  return 0;
}

int vob_branch_get_ver(vob_vob_h_t_struct* h, uint32_t br, uint32_t number, uint32_t* ver) {
  VOB_CALL_ON(h, arg(br), arg(number));
  TYPED(__func__, br, VOB_MTYPE_BRANCH);
  if (!ver) return bad_argument(__func__);
  // number is a direct index into f.versions, which works because vob_utl_checkin gives a version
  // the list's size as its number just before appending it. With three versions, 0 to 2 are found
  // and 3 fails. A checkout has no place in the list until it is checked in.
  if (number >= f.versions.size()) return fail(__func__, VOB_E_NOT_FOUND, "no such version");
  *ver = f.versions[number];
  return 0;
}

int vob_branch_get_pname(vob_vob_h_t_struct* h, uint32_t br, size_t len, char* buf) {
  VOB_CALL_ON(h, arg(br), arg(long(len)));
  TYPED(__func__, br, VOB_MTYPE_BRANCH);
  return put_elem_text(__func__, f.branch_path, len, buf);
}

// Common body of vob_branch_reserve and vob_branch_unreserve. The callers have already recorded
// the call, so this opens with VOB_OR_FAIL and not VOB_CALL_ON. call carries the public function's
// name, since __func__ here would put the helper's name in the messages.
static int set_reserved(const char* call, vob_vob_h_t_struct* h, uint32_t br,
                        const unsigned char* uuid, const char* view_tag,
                        const vob_event_info_s* ev, bool reserve) {
  VOB_OR_FAIL(call, h);
  TYPED(call, br, VOB_MTYPE_BRANCH);
  if (!view_tag) return bad_argument(call);
  uint32_t mine = sim::elems().checked_out(*v, br, view_tag);
  if (!mine) return fail(call, VOB_E_NOT_CHECKED_OUT, "no checkout of this view there");
  // Only taking a reservation can clash with another view, so giving one up skips this test. mine
  // is passed along so that this view's own checkout is not counted against it.
  if (reserve && sim::elems().reserved_elsewhere(*v, br, mine))
    return fail(call, VOB_E_RESERVED, "another view holds a reserved checkout");
  // The flag belongs to the checkout's facts and not to the branch's, so each view's checkout of
  // the branch carries its own.
  sim::elems().facts(*v, mine).checkout->reserved = reserve;
  sim::objects().add_event(*v, mine, VOB_EVKIND_MODIFICATION, ev);
  (void)uuid;
  return 0;
}

// The checkout is found by branch and view tag alone; host, hpath and view_uuid take no part in
// the search.
int vob_branch_reserve(vob_vob_h_t_struct* h, uint32_t br, const char* host, const char* hpath,
                       const unsigned char* view_uuid, const char* view_tag,
                       const vob_event_info_s* ev) {
  SIM_CALL(hv(h), arg(br), arg(host), arg(hpath), arg(view_tag));
  return set_reserved(__func__, h, br, view_uuid, view_tag, ev, true);
}

int vob_branch_unreserve(vob_vob_h_t_struct* h, uint32_t br, const char* host,
                         const char* hpath, const unsigned char* view_uuid,
                         const char* view_tag, const vob_event_info_s* ev) {
  SIM_CALL(hv(h), arg(br), arg(host), arg(hpath), arg(view_tag));
  return set_reserved(__func__, h, br, view_uuid, view_tag, ev, false);
}

int vob_utl_uncheckout(vob_vob_h_t_struct* h, const char* path, uint32_t elem, uint32_t br,
                       const char* view_tag, const char* host, const char* hpath,
                       const unsigned char* view_uuid, int flag, const vob_event_info_s* ev) {
  VOB_CALL_ON(h, arg(path), arg(elem), arg(br), arg(view_tag), arg(host), arg(hpath), arg(flag));
  TYPED(__func__, br, VOB_MTYPE_BRANCH);
  if (!view_tag) return bad_argument(__func__);
  uint32_t mine = sim::elems().checked_out(*v, br, view_tag);
  if (!mine) return fail(__func__, VOB_E_NOT_CHECKED_OUT, "no checkout of this view there");
  // The checkout object goes away altogether. The branch's version list needs no repair, because a
  // checkout enters it only at check-in.
  sim::erase_object(*v, mine);
  // The event goes on the element, because the checkout that might have carried it has just been
  // erased.
  sim::objects().add_event(*v, elem, VOB_EVKIND_UNCHECKOUT, ev);
  (void)view_uuid;
  return 0;
}

// Turns the checkout object itself into the new version instead of making another object. The id
// handed back in newver is therefore the one cmd_utl_checkout gave in outver, and ids kept since
// the checkout stay good.
int vob_utl_checkin(vob_vob_h_t_struct* h, const char* path, int a, uint32_t elem, uint32_t br,
                    const char* view_tag, const char* host, const char* hpath,
                    const unsigned char* view_uuid, int b, int c, int d, int e, int f2, int g,
                    const vob_event_info_s* ev, uint32_t* newver) {
  VOB_CALL_ON(h, arg(path), arg(a), arg(elem), arg(br), arg(view_tag), arg(host), arg(hpath),
              arg(b), arg(c), arg(d), arg(e), arg(f2), arg(g));
  TYPED(__func__, br, VOB_MTYPE_BRANCH);
  if (!view_tag || !newver) return bad_argument(__func__);
  uint32_t mine = sim::elems().checked_out(*v, br, view_tag);
  if (!mine) return fail(__func__, VOB_E_NOT_CHECKED_OUT, "no checkout of this view there");
  // From here ver is the facts of the checkout, while f from TYPED is still the facts of the
  // branch.
  sim::SimElemFacts& ver = sim::elems().facts(*v, mine);
  ver.checkout.reset();
  // The size must be read before the push. With versions 0 to 2 in the list the new number is 3
  // and the object lands at index 3, the match that vob_branch_get_ver relies on.
  ver.number = uint32_t(f.versions.size());
  f.versions.push_back(mine);
  // This change is what makes vob_ver_is_checked_out answer 0 and lets a later cmd_utl_checkout
  // accept the object as its ver.
  v->objects[mine].mtype = VOB_MTYPE_DIRECTORY_VERSION;
  sim::objects().add_event(*v, mine, VOB_EVKIND_CREATION, ev);
  *newver = mine;
  (void)view_uuid;
  return 0;
}

// Makes each check first, then the copy on disk, and only then the checkout object, so a refused
// checkout or a failed copy adds nothing to the VOB. path, callback and data are only recorded;
// the callback is not run.
int cmd_utl_checkout(vob_vob_h_t_struct* h, const char* path, const char* source, uint32_t elem,
                     uint32_t br, uint32_t ver, const char* view_tag, const char* host,
                     const char* hpath, const unsigned char* view_uuid, int flags, int a, int b,
                     const vob_event_info_s* ev, void* callback, void* data, uint32_t* outver) {
  VOB_CALL_ON(h, arg(path), arg(source), arg(elem), arg(br), arg(ver), arg(view_tag), arg(host),
              arg(hpath), arg(flags), arg(a), arg(b), hv(callback), hv(data));
  int rc = 0;
  sim::SimVobObject* eo = typed(*v, elem, __func__, {ELEMENT_MTYPES}, &rc);
  if (!eo) return rc;
  if (!typed(*v, br, __func__, {VOB_MTYPE_BRANCH}, &rc)) return rc;
  // VOB_MTYPE_VERSION is left out of the list, so a checkout cannot itself be checked out.
  if (!typed(*v, ver, __func__,
             {VOB_MTYPE_DIRECTORY_VERSION, VOB_MTYPE_DERIVED_OBJECT_VERSION}, &rc))
    return rc;
  if (!view_tag || !outver) return bad_argument(__func__);
  sim::SimView* view = view_of(__func__, view_tag, &rc);
  if (!view) return rc;
  sim::SimElemFacts& bf = sim::elems().facts(*v, br);
  // The first test ties the branch to the element and the second ties the version to the branch,
  // so three ids that are each valid but do not belong together are refused too.
  if (bf.element != elem || sim::elems().latest(*v, br) != ver)
    return fail(__func__, VOB_E_NOT_LATEST, "not the branch's latest version");
  // A view may hold one checkout on a branch. Reserve, uncheckout and check-in find it by branch
  // and view tag alone and could not tell two apart.
  if (sim::elems().checked_out(*v, br, view_tag))
    return fail(__func__, VOB_E_CHECKED_OUT, "already checked out in this view");
  bool reserved = (flags & CMD_CHECKOUT_RESERVED) != 0;
  // Only a reserved request can clash. An unreserved checkout may stand beside a reserved one of
  // another view.
  if (reserved && sim::elems().reserved_elsewhere(*v, br))
    return fail(__func__, VOB_E_RESERVED, "another view holds a reserved checkout");
  std::string dir = sim::views().directory(*view);
  // A view without a directory gets no copy and the checkout lives in the VOB alone. Otherwise the
  // copy's place is the view's directory followed by the element's pathname, and source decides
  // whether a file already standing there is kept.
  if (!dir.empty() && materialise((dir + eo->pathname).c_str(), source,
                                  eo->mtype == VOB_MTYPE_DIRECTORY_ELEMENT) != 0)
    return fail(__func__, VOB_E_NO_COPY, "the checked-out copy cannot be made");
  uint32_t co = sim::vobs().add_object(*v, VOB_MTYPE_VERSION, eo->pathname);
  sim::SimElemFacts& c = sim::elems().facts(*v, co);
  c.element = elem;
  c.branch = br;
  c.pred = ver;
  sim::SimCheckout info;
  info.view_tag = view_tag;
  // A null view_uuid leaves the field as SimCheckout set it up, and a null host or hpath becomes
  // empty text, since a std::string must not be assigned from a null pointer.
  if (view_uuid) std::memcpy(info.view_uuid.bytes, view_uuid, sizeof info.view_uuid.bytes);
  info.host = host ? host : "";
  info.hpath = hpath ? hpath : "";
  info.reserved = reserved;
  c.checkout = info;
  sim::objects().add_event(*v, co, VOB_EVKIND_CHECKOUT, ev);
  *outver = co;
  return 0;
}

// Records the call and succeeds whatever it is given; out may be null and otherwise receives 0.
int view_inval_obj(const char* view_tag, const unsigned char* replica_uuid, const tbs_oid_s* oid,
                   int a, int b, int* out) {
  SIM_CALL(arg(view_tag), hv(replica_uuid), hv(oid), arg(a), arg(b));
  if (out) *out = 0;
  return 0;
}

int view_ws_lookup_pn(const char* spec, int a, int b, int c, void* out1, view_ws_obj_s* out2,
                      void* out3, void* out4, void* out5, void* out6, tbs_uuid_s* out7,
                      void* out8, void* out9, void* out10, size_t len, char* out11) {
  SIM_CALL(arg(spec), arg(a), arg(b), arg(c), arg(long(len)));
  // Only the outputs written below are required, so the other out pointers may be null. The tag's
  // buffer must hold at least 256 bytes even when the tag is short.
  if (!spec || !out2 || !out7 || !out11 || len < 256) return bad_argument(__func__);
  sim::ViewPlace place = sim::views().place(spec);
  if (!place.view || !place.view->snapshot)
    return fail(__func__, VOB_E_UNKNOWN_VIEW, "the path lies in no snapshot view");
  sim::ElemWorld::Found f = sim::elems().resolve(spec);
  if (!f.vob || !f.dbid) return fail(__func__, VOB_E_NOT_FOUND, "no object there");
  uint32_t dbid = f.dbid;
  const sim::SimVobObject* o = sim::vobs().object(*f.vob, dbid, __func__);
  // The same step resolve() takes with view_version: an element is replaced by the version its
  // view selects, so the oid given out is that version's and not the element's.
  if (o && (o->mtype == VOB_MTYPE_DIRECTORY_ELEMENT || o->mtype == VOB_MTYPE_FILE_ELEMENT))
    dbid = sim::elems().selected(*f.vob, dbid, f.view_tag);
  out2->kind = 0;
  out2->oid = sim::objects().oid(*f.vob, dbid);
  *out7 = f.vob->replica;
  sim::copy_out(place.view->tag, out11, len);
  (void)out1, (void)out3, (void)out4, (void)out5, (void)out6, (void)out8, (void)out9, (void)out10;
  return 0;
}

}  // extern "C"
