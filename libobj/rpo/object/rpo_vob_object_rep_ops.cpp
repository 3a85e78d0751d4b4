// RPO_VobObjectRep: the operations every object in a VOB offers: events,
// lock, owner and group, comments, flags, updates and the print-out. Each
// runs inside a redirect on its status, so the library's messages go there.
#include <climits>
#include <cstdint>
#include <iostream>
#include <cstring>
#include <memory>

#include "gcl_imsg_redirect.h"
#include "gcl_indent.h"
#include "gcl_os_group.h"
#include "gcl_os_user.h"
#include "rpo_event.h"
#include "rpo_event_info.h"
#include "rpo_event_list.h"
#include "rpo_file_sys_obj_update.h"
#include "rpo_info_stg.h"
#include "rpo_lock.h"
#include "rpo_msg_tables.h"
#include "rpo_status_codes.h"
#include "rpo_vob_listing.h"
#include "rpo_vob_object_rep.h"
#include "rpo_vob_object_update.h"
#include "vob_hlink.h"
#include "vob_obj.h"

namespace {
// Bounds the ids array and each request; the first growth of the gathering buffer is four of
// these, 128.
const int kEventBatch = 32;

// Lets lock and unlock pass a missing view context as a null pointer rather than an empty string.
// The pointer belongs to text, which must outlive the call.
const char* or_null(const GCL_String& text) { return text.length() ? text.c_str() : nullptr; }
}  // namespace

// Gathers event dbids batch by batch into one buffer, then builds the RPO_Event objects in a
// single pass. The list is cleared before anything else, so it never keeps earlier events.
void RPO_VobObjectRep::events(GCL_Status& st, RPO_EventList& out, int limit, bool flag) const {
  out.Clear();
  if (limit == 0) return;
  GCL_ImsgRedirect redirect(st);
  // A negative limit means every event; no batch is ever outside 1 to 32.
  const unsigned want = limit < 0 ? UINT_MAX : unsigned(limit);
  const int batch = limit < 0 || limit > kEventBatch ? kEventBatch : limit;
  uint32_t ids[kEventBatch];
  // The dbids are gathered first and the list filled once at its final
  // size: growing it by its chunk would copy a long history over and over.
  // Each batch is kept whole as the call brings it, one copy a batch.
  std::unique_ptr<uint32_t[]> found;
  unsigned size = 0, room = 0;
  RPO_VobListing listing(
      m_vob,
      [&](vob_cursor_h_t_struct** cursor, int& count) {
        return vob_obj_next_evenths(m_vob.handle(), m_dbid, flag ? 1 : 0, cursor, batch, ids,
                                    &count);
      },
      RPO_VobListingOptions().log_failed_close());
  // The limit is tested between batches; every call's code is the status.
  while (size < want) {
    const bool more = listing.Next();
    // Set on every round, so a failure after some good batches shows in st while the events
    // gathered so far are still put into out.
    st.set(listing.CursorStatus());
    if (!more) break;
    // The copy below takes count entries from ids, so count is held to that array's 32. An empty
    // batch is skipped and the next one asked for.
    const int count = listing.Count() > kEventBatch ? kEventBatch : listing.Count();
    if (count <= 0) continue;
    // Room goes 0, 128, 256 and so on. A batch adds at most 32 and room is then at least 128, so
    // one doubling is enough: with 128 held and 32 arriving, 256 takes the 160.
    if (size + unsigned(count) > room) {
      room = room ? 2 * room : 4 * kEventBatch;
      std::unique_ptr<uint32_t[]> larger(new uint32_t[room]);
      if (size) std::memcpy(larger.get(), found.get(), size * sizeof(uint32_t));
      found = std::move(larger);
    }
    std::memcpy(found.get() + size, ids, unsigned(count) * sizeof(uint32_t));
    size += unsigned(count);
  }
  if (size == 0) return;
  out.Preallocate(size);
  vob_vob_h_t_struct* const handle = m_vob.handle();
  for (unsigned i = 0; i < size; ++i) out.Append(RPO_Event(handle, found[i]));
}

// Finds the object's event of one kind. Failure gives the code, a printed message and an empty
// event, so out never keeps an old one.
void RPO_VobObjectRep::event(GCL_Status& st, vob_evkind_t kind, RPO_Event& out) const {
  GCL_ImsgRedirect redirect(st);
  uint32_t event = 0;
  int rc = vob_obj_find_eventh(m_vob.handle(), m_dbid, kind, &event);
  if (rc != 0) {
    st.set(rc);
    imsg_print(IMSG_ERROR, &_rpo_rpo_msg_table, RPO_MSG_NO_CREATION_COMMENTS);
    out = RPO_Event();
    return;
  }
  out = RPO_Event(m_vob.handle(), event);
  st.set_ok();
}

void RPO_VobObjectRep::lock_info(GCL_Status& st, RPO_Lock& out) const {
  GCL_ImsgRedirect redirect(st);
  RPO_InfoStg<vob_lock_info_s> holder(m_vob);
  vob_mtype_t mtype = 0;
  int rc = vob_obj_get_mtype(m_vob.handle(), m_dbid, &mtype);
  if (rc != 0) {
    st.set(rc);
    return;
  }
  rc = vob_obj_get_lock(m_vob.handle(), m_dbid, 0, holder.stg_area(), holder.info());
  // An object without a lock is an ordinary answer here: an empty RPO_Lock and an ok status.
  if (rc == GCL_STATUS_NOT_FOUND) {
    out = RPO_Lock();
    st.set_ok();
    return;
  }
  if (rc != 0) {
    st.set(rc);
    return;
  }
  // Follows the event, not the object: vob_type_find_gtype can replace it with the handle that
  // goes with the global type, and the event's dbid has meaning only together with that handle.
  vob_vob_h_t_struct* where = m_vob.handle();
  uint32_t event = 0;
  rc = vob_obj_find_eventh(where, m_dbid, VOB_EVKIND_LOCK, &event);
  if (rc == GCL_STATUS_NOT_FOUND) {
    // The lock is the global type's, and so is its lock event.
    uint32_t global = 0;
    rc = vob_type_find_gtype(m_vob.handle(), m_dbid, &where, &global);
    if (rc == 0) rc = vob_obj_find_eventh(where, global, VOB_EVKIND_LOCK, &event);
  }
  if (rc != 0) {
    st.set(rc);
    return;
  }
  out = RPO_Lock(*holder.info(), RPO_Event(where, event), true);
  st.set_ok();
}

// The names array borrows the strings inside lock's user list, so that list must stay unchanged
// until vob_obj_lock returns. With no excluded users the array is never made and null goes with
// count 0.
void RPO_VobObjectRep::lock(GCL_Status& st, const RPO_Lock& lock, bool flag) {
  GCL_ImsgRedirect redirect(st);
  RPO_EventInfo info(lock.creation_comment());
  const GCL_StringList& users = lock.excluded_users();
  const int count = int(users.Length());
  std::unique_ptr<const char*[]> names;
  if (count > 0) {
    names.reset(new const char*[count]);
    for (int i = 0; i < count; ++i) names[i] = users[unsigned(i)].c_str();
  }
  GCL_String context = view_context();
  st.set(vob_obj_lock(m_vob.handle(), m_dbid, lock.is_obsolete() ? 1 : 0, flag ? 1 : 0,
                      names.get(), count, or_null(context), info.info()));
}

void RPO_VobObjectRep::unlock(GCL_Status& st, const GCL_String& comment) {
  GCL_ImsgRedirect redirect(st);
  RPO_EventInfo info(comment);
  GCL_String context = view_context();
  st.set(vob_obj_unlock(m_vob.handle(), m_dbid, or_null(context), info.info()));
}

namespace {
// The object's file status (owner and group SIDs); the code into st on failure.
bool read_fstat(GCL_Status& st, vob_vob_h_t_struct* h, uint32_t dbid, vob_fstat_s& out) {
  GCL_ImsgRedirect redirect(st);
  int rc = vob_obj_get_fstat_db(h, dbid, 0, &out);
  // Success leaves st alone; owner and group then get it from the GCL_OSUser or GCL_OSGroup they
  // construct.
  if (rc != 0) st.set(rc);
  return rc == 0;
}

// One protection call that changes owner and group only.
void protect_ids(GCL_Status& st, vob_vob_h_t_struct* h, uint32_t dbid, const credutl_sid_s& owner,
                 const credutl_sid_s& group, const GCL_String& context, const RPO_EventInfo& info) {
  // The two -1 values are what update also sends for mask and mode when no mode was set.
  st.set(vob_obj_protect_sid(h, dbid, 0, 0, 0, &owner, &group, -1, -1, context.c_str(), info.info()));
}
}  // namespace

void RPO_VobObjectRep::owner(GCL_Status& st, GCL_OSUser& out) const {
  vob_fstat_s fstat;
  if (!read_fstat(st, m_vob.handle(), m_dbid, fstat)) return;
  GCL_ImsgRedirect redirect(st);
  out = GCL_OSUser(st, fstat.owner);
}

void RPO_VobObjectRep::group(GCL_Status& st, GCL_OSGroup& out) const {
  vob_fstat_s fstat;
  if (!read_fstat(st, m_vob.handle(), m_dbid, fstat)) return;
  GCL_ImsgRedirect redirect(st);
  out = GCL_OSGroup(st, fstat.group);
}

// Only the owner's SID is given, with CREDUTL_SID_DONTCARE in the group's place; set_group does
// the reverse. If the SID cannot be had, no protection call is made.
void RPO_VobObjectRep::set_owner(GCL_Status& st, const GCL_OSUser& owner,
                                 const GCL_String& comment) {
  GCL_ImsgRedirect redirect(st);
  RPO_EventInfo info(comment);
  credutl_sid_s sid = owner.sid(st);
  if (st.is_ok()) protect_ids(st, m_vob.handle(), m_dbid, sid, CREDUTL_SID_DONTCARE, view_context(), info);
}

void RPO_VobObjectRep::set_group(GCL_Status& st, const GCL_OSGroup& group,
                                 const GCL_String& comment) {
  GCL_ImsgRedirect redirect(st);
  RPO_EventInfo info(comment);
  credutl_sid_s sid = group.sid(st);
  if (st.is_ok()) protect_ids(st, m_vob.handle(), m_dbid, CREDUTL_SID_DONTCARE, sid, view_context(), info);
}

// Finds the event of the kind comment_event_type names, then loads its info. The text is written
// to out only after both succeed, and while the event that info came from is still alive.
void RPO_VobObjectRep::comments(GCL_Status& st, GCL_String& out) const {
  RPO_Event event;
  this->event(st, comment_event_type(), event);
  if (!st.is_ok()) return;
  const RPO_EventInfo& info = event.info(st);
  if (!st.is_ok()) return;
  out = info.comment();
}

// Uses the same event kind as comments, so both work on the same text. The old text is replaced,
// not extended.
void RPO_VobObjectRep::set_comments(GCL_Status& st, const GCL_String& comments) {
  GCL_ImsgRedirect redirect(st);
  uint32_t event = 0;
  int rc = vob_obj_find_eventh(m_vob.handle(), m_dbid, comment_event_type(), &event);
  if (rc != 0) {
    st.set(rc);
    return;
  }
  RPO_Event(m_vob.handle(), event)
      .change_comment(st, comments, view_context(), VOB_COM_ACTN_REPLACE);
}

// False also comes back on failure, so st has to be read before the answer is relied on;
// is_predefined works alike.
bool RPO_VobObjectRep::is_obsolete(GCL_Status& st) const {
  GCL_ImsgRedirect redirect(st);
  int flag = 0;
  int rc = vob_obj_get_obsolete(m_vob.handle(), m_dbid, 0, &flag);
  st.set(rc);
  return rc == 0 && flag != 0;
}

bool RPO_VobObjectRep::is_predefined(GCL_Status& st) const {
  GCL_ImsgRedirect redirect(st);
  int flag = 0;
  int rc = vob_obj_is_predefined(m_vob.handle(), m_dbid, &flag);
  st.set(rc);
  return rc == 0 && flag != 0;
}

// Guarded: the guard flag is set and the object carries a hyperlink of the
// VOB's well-known guard type.
bool RPO_VobObjectRep::is_guarded(GCL_Status& st) const {
  GCL_ImsgRedirect redirect(st);
  int flag = 0;
  int rc = vob_obj_get_guard_flag(m_vob.handle(), m_dbid, &flag);
  if (rc != 0 || flag == 0) {
    st.set(rc);
    return false;
  }
  uint32_t type = 0;
  rc = vob_ob_get_wk_obj(m_vob.handle(), VOB_WKOBJ_GUARD_HLTYPE, &type);
  int has = 0;
  if (rc == 0) rc = vob_obj_has_hlink(m_vob.handle(), m_dbid, type, 0, &has);
  st.set(rc);
  return rc == 0 && has != 0;
}

// Applies a record in two steps, protection first and comments second. A failure in the second
// leaves the first in force, as no step here undoes it.
void RPO_VobObjectRep::update(GCL_Status& st, const RPO_Update& record, const GCL_String& comment) {
  GCL_ImsgRedirect redirect(st);
  if (!record.IsKindOf(RPO_Update::VobObjectUpdate)) {
    st.set(RPO_E_NOT_APPLICABLE);
    return;
  }
  RPO_EventInfo info(comment);
  RPO_VobObjectUpdate copy(record);
  if (copy.ProtectionChanged()) {
    // Starts from values that ask for no change; each field the record sets replaces its own, so
    // one call carries owner, group and mode together.
    credutl_sid_s owner = CREDUTL_SID_DONTCARE, group = CREDUTL_SID_DONTCARE;
    int32_t mask = -1, mode = -1;
    // Only a mode that was set travels; an unset one would become the
    // object's permissions.
    if (record.IsKindOf(RPO_Update::FileSysObjUpdate)) {
      const auto& fs = static_cast<const RPO_FileSysObjUpdate&>(record);
      // HasFileMode is asked first, which keeps ModeChanged and Mode from being called on a record
      // without one, such as RPO_VersionUpdate.
      if (fs.HasFileMode() && fs.ModeChanged()) {
        // Mode and mask leave -1 together: mode 0644 is sent as 420 with mask 0xfff.
        mode = int32_t(fs.Mode());
        mask = 0xfff;
      }
    }
    if (copy.m_change_mask & RPO_VobObjectUpdate::OwnerSet) {
      owner = copy.m_owner.sid(st);
      if (!st.is_ok()) return;
    }
    if (copy.m_change_mask & RPO_VobObjectUpdate::GroupSet) {
      group = copy.m_group.sid(st);
      if (!st.is_ok()) return;
    }
    GCL_String context = view_context();
    int rc = vob_obj_protect_sid(m_vob.handle(), m_dbid, 0, 0, 0, &owner, &group, mask, mode,
                                 context.c_str(), info.info());
    if (rc != 0) {
      st.set(rc);
      return;
    }
  }
  if (copy.m_change_mask & RPO_VobObjectUpdate::CommentsSet) {
    set_comments(st, copy.m_comments);
    if (!st.is_ok()) return;
  }
  st.set_ok();
}

// A failed lookup of the creation event stays in a local status and is printed as a line of text,
// so the rest still appears. Printing may call the VOB library, since oid() fetches an id that is
// not yet cached.
std::ostream& RPO_VobObjectRep::insert(std::ostream& os) const {
  GCL_Indent indent("Vob Object");
  GCL_Body::insert(os);
  os << indent << "Vob that contains this object:" << m_vob;
  GCL_Status local;
  RPO_Event creation;
  creation_event(local, creation);
  if (local.is_ok())
    os << indent << "Creation Event:" << creation;
  else
    os << indent << "Could not get creation event." << "\n";
  os << indent << "OID:  " << oid().str() << "\n";
  os << indent << "DBID: " << m_dbid << "\n";
  return os;
}
