// RPO_VobRep: locking and unlocking, access rights, the views that use the
// VOB, and the observers of all VOBs.
#include <cstring>
#include <memory>
#include <vector>

#include "gcl_credentials.h"
#include "gcl_imsg_redirect.h"
#include "gcl_os_group.h"
#include "gcl_os_group_list.h"
#include "gcl_os_user.h"
#include "rpo_event.h"
#include "rpo_event_info.h"
#include "rpo_info_stg.h"
#include "rpo_list_room.h"
#include "rpo_lock.h"
#include "rpo_status_codes.h"
#include "rpo_uuid.h"
#include "rpo_view_tag.h"
#include "rpo_view_tag_list.h"
#include "rpo_vob.h"
#include "rpo_vob_listing.h"
#include "rpo_vob_observer_list.h"
#include "rpo_vob_rep.h"
#include "sysutl.h"

namespace {
// Locks and unlocks a VOB, reads and changes its owner and groups, and lists the views that use
// it. After a successful lock, unlock or change of rights, notify tells the attached observers.
// Their list is static, so it serves every VOB in the process; it is made at the first attach and
// holds addresses, not copies. An observer must therefore be detached before it is destroyed.
const int kViewBatch = 32;

// The view-tag argument of the lock calls: no current view passes null.
const char* view_tag_or_null(const GCL_String& name) { return name.length() ? name.c_str() : nullptr; }

// The SIDs of a group list, in list order; false (st set) on a failed lookup.
bool group_sids(GCL_Status& st, const GCL_OSGroupList& groups, std::vector<credutl_sid_s>& out) {
  out.clear();
  for (unsigned i = 0; i < groups.Length(); ++i) {
    credutl_sid_s sid = groups[i].sid(st);
    // The SIDs gathered before the failure stay in out, so a caller must stop on false rather than
    // use the list.
    if (!st.is_ok()) return false;
    out.push_back(sid);
  }
  return true;
}
}  // namespace

RPO_VobObserverList* RPO_VobRep::m_observer_list = nullptr;

template <class Notify>
void RPO_VobRep::notify(Notify tell) const {
  // Without an attach there has never been a list, and nothing needs to be told.
  if (!m_observer_list) return;
  RPO_Vob vob(this);
  for (unsigned i = 0; i < m_observer_list->Length(); ++i) tell(*(*m_observer_list)[i], vob);
}

void RPO_VobRep::attach_observer(GCL_Status& st, const RPO_VobObserver& observer) {
  if (!m_observer_list) m_observer_list = new RPO_VobObserverList(32);
  // Observers are told apart by address. Refusing a second attach keeps one observer from being
  // told twice of the same event.
  if (m_observer_list->Location(&observer) >= 0) {
    st.set(RPO_E_DUPLICATE);
    return;
  }
  m_observer_list->Append(&observer);
  st.set_ok();
}

void RPO_VobRep::detach_observer(GCL_Status& st, const RPO_VobObserver& observer) {
  // A list that was never made counts as not found, the same as an observer missing from it.
  int at = m_observer_list ? m_observer_list->Location(&observer) : -1;
  if (at < 0) {
    st.set(RPO_E_NOT_FOUND);
    return;
  }
  m_observer_list->Remove(unsigned(at));
  st.set_ok();
}

void RPO_VobRep::lock(GCL_Status& st, const RPO_Lock& lock, bool flag) {
  GCL_ImsgRedirect redirect(st);
  RPO_EventInfo event(lock.creation_comment());
  const GCL_StringList& users = lock.excluded_users();
  unsigned count = users.Length();
  // The array holds pointers into the lock's own user texts, which stay alive through the call.
  // With no excluded users, a null pointer and a count of 0 are passed.
  std::unique_ptr<const char*[]> names(count ? new const char*[count] : nullptr);
  for (unsigned i = 0; i < count; ++i) names[i] = users[i].c_str();
  // The name needs a local of its own, because view_tag_or_null returns a pointer into it that
  // must last until the call ends.
  GCL_String view = RPO_ViewTag::current_view_tagname();
  int rc = vob_obj_lock(m_handle, m_dbid, lock.is_obsolete() ? 1 : 0, flag ? 1 : 0,
                        names.get(), int(count),
                        view_tag_or_null(view), event.info());
  // Observers hear only of locks that took effect. The status is set from rc afterwards, so
  // nothing they do changes the result reported.
  if (rc == 0) notify([](const RPO_VobObserver& o, const RPO_Vob& v) { o.locked(v); });
  st.set(rc);
}

void RPO_VobRep::unlock(GCL_Status& st, const GCL_String& comment) {
  GCL_ImsgRedirect redirect(st);
  GCL_String view = RPO_ViewTag::current_view_tagname();
  RPO_EventInfo event(comment);
  int rc = vob_obj_unlock(m_handle, m_dbid, view_tag_or_null(view), event.info());
  if (rc == 0) notify([](const RPO_VobObserver& o, const RPO_Vob& v) { o.unlocked(v); });
  st.set(rc);
}

void RPO_VobRep::lock_info(GCL_Status& st, RPO_Lock& out) const {
  GCL_ImsgRedirect redirect(st);
  int first = 0, second = 0;
  int rc = vob_ob_is_locked(m_handle, 1, &first, &second);
  if (rc != 0) {
    st.set(rc);
    return;
  }
  // An unlocked VOB gives an ok status and leaves out alone. A caller must pass in an empty lock
  // to be able to recognize this case.
  if (first == 0 && second == 0) {
    st.set_ok();
    return;
  }
  RPO_InfoStg<vob_lock_info_s> holder{RPO_Vob(this)};
  rc = vob_obj_get_lock(m_handle, m_dbid, 0, holder.stg_area(), holder.info());
  uint32_t event = 0;
  // The event is looked up only if the lock itself was read, so rc keeps the code of the first
  // failure.
  if (rc == 0) rc = vob_obj_find_eventh(m_handle, m_dbid, VOB_EVKIND_LOCK, &event);
  if (rc != 0) {
    st.set(rc);
    return;
  }
  // RPO_Lock copies the texts before the holder can go.
  out = RPO_Lock(*holder.info(), RPO_Event(m_handle, event), first == 0);
  st.set_ok();
}

void RPO_VobRep::access_rights(GCL_Status& st, GCL_Credentials& out) const {
  GCL_ImsgRedirect redirect(st);
  const credutl_sid_credentials_t* record = nullptr;
  int rc = vob_ob_get_vob_owner_sid(m_handle, &record);
  if (rc != 0) {
    st.set(rc);
    return;
  }
  out = GCL_Credentials(st, *record);
}

void RPO_VobRep::set_access_rights(GCL_Status& st, const GCL_Credentials& credentials) {
  GCL_ImsgRedirect redirect(st);
  // A default-made user or group means none was given. It goes down as CREDUTL_SID_DONTCARE, and
  // no SID lookup is tried for it.
  credutl_sid_s owner = CREDUTL_SID_DONTCARE;
  if (credentials.user() != GCL_OSUser()) {
    owner = credentials.user().sid(st);
    if (!st.is_ok()) return;
  }
  credutl_sid_s group = CREDUTL_SID_DONTCARE;
  if (credentials.primary_group() != GCL_OSGroup()) {
    group = credentials.primary_group().sid(st);
    if (!st.is_ok()) return;
  }
  // Vectors release the arrays on every path.
  std::vector<credutl_sid_s> old_groups, new_groups;
  // The present groups are read only when new ones are given, and both lists are then passed on.
  // With no secondary groups in the credentials both stay empty and go down as null with a count
  // of 0.
  if (credentials.secondary_groups().Length() > 0) {
    GCL_Credentials current;
    access_rights(st, current);
    if (!st.is_ok()) return;
    if (!group_sids(st, current.secondary_groups(), old_groups)) return;
    if (!group_sids(st, credentials.secondary_groups(), new_groups)) return;
  }
  int a = 0, b = 0, more = 0;
  void* context = nullptr;
  // The scan is repeated until it reports nothing more, with context carrying its state from round
  // to round and then into vob_ob_protectvob. Every round has to succeed with a nonzero a before
  // that call is reached.
  do {
    int rc = vob_ob_protectvob_scan(m_handle, &owner, &group,
                                    new_groups.empty() ? nullptr : new_groups.data(),
                                    int(new_groups.size()),
                                    old_groups.empty() ? nullptr : old_groups.data(),
                                    int(old_groups.size()), &a, &b, &more, &context);
    if (rc != 0) {
      st.set(rc);
      return;
    }
    if (a == 0) {
      st.set(RPO_E_PROTECTION_FAILED);
      return;
    }
  } while (more != 0);
  int rc = vob_ob_protectvob(m_handle, 0, 1, &context);
  if (rc == 0)
    notify([&credentials](const RPO_VobObserver& o, const RPO_Vob& v) {
      o.access_rights_changed(v, credentials);
    });
  st.set(rc);
}

// The call that ends the listing may bring views too. The status is never
// set ok: it keeps its value unless a step fails.
void RPO_VobRep::view_list(GCL_Status& st, RPO_ViewTagList& out) const {
  GCL_ImsgRedirect redirect(st);
  out.Clear();
  RPO_ListRoom<RPO_ViewTagList> room(out);
  vob_view_id_t ids[kViewBatch];
  const RPO_Vob self(this);
  RPO_VobListing listing(
      self,
      [&](vob_cursor_h_t_struct** cursor, int& count) {
        return vob_ob_next_views(m_handle, cursor, kViewBatch, ids, &count);
      },
      RPO_VobListingOptions().read_last().log_failed_close());
  while (listing.Next()) {
    for (int i = 0; i < listing.Count(); ++i) {
      tbs_uuid_s uuid = TBS_UUID_NULL;
      if (vob_ob_view_to_uuid(m_handle, ids[i], &uuid) != 0) {
        // A view that cannot be turned into a tag is skipped and the listing goes on, so out can
        // hold usable tags even though st reports a failure.
        st.set(RPO_E_BAD_OBJECT);
        continue;
      }
      // Each tag gets its own status, so one failure does not count against the next view; the
      // caller sees RPO_E_BAD_OBJECT in place of the tag's own code.
      GCL_Status own;
      RPO_ViewTag tag(own, RPO_ObjectId(RPO_Uuid(uuid)));
      if (own.is_ok()) {
        room.ahead(1);
        out.Append(tag);
      } else {
        st.set(RPO_E_BAD_OBJECT);
      }
    }
  }
  // This comes last, so a cursor failure replaces an RPO_E_BAD_OBJECT set for a single view.
  if (listing.CursorStatus() != 0) st.set(listing.CursorStatus());
}
