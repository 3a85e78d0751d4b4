// RPO_Lock: lock descriptions over owned member data.
#include "rpo_lock.h"

#include <memory>

#include "rpo_lock_member_data.h"

namespace {
// Deep copy for the copy constructor and assignment. The unique_ptr frees the half-filled data if
// copying a member throws. A field added to RPO_LockMemberData has to be copied here too, or
// copies of a lock will lose it.
RPO_LockMemberData* copy_of(const RPO_LockMemberData& o) {
  std::unique_ptr<RPO_LockMemberData> d(new RPO_LockMemberData(1));
  d->m_excluded_users = o.m_excluded_users;
  d->m_event = o.m_event;
  d->m_null = o.m_null;
  d->m_obsolete = o.m_obsolete;
  d->m_consistent = o.m_consistent;
  d->m_comment = o.m_comment;
  return d.release();
}
}  // namespace

RPO_Lock::RPO_Lock() : m_data(new RPO_LockMemberData(1)) {}

RPO_Lock::RPO_Lock(const vob_lock_info_s& record, const RPO_Event& event, bool consistent)
    : m_data(new RPO_LockMemberData(record.count > 0 ? record.count : 1)) {
  m_data->m_event = event;
  m_data->m_consistent = consistent;
  m_data->m_null = false;
  m_data->m_obsolete = record.obsolete != 0;
  // A null users array gives an empty list whatever count says.
  for (int32_t i = 0; i < record.count && record.users; ++i)
    m_data->m_excluded_users.Append(GCL_String(record.users[i]));
}

RPO_Lock::RPO_Lock(const RPO_Lock& other) : m_data(copy_of(*other.m_data)) {}

RPO_Lock& RPO_Lock::operator=(const RPO_Lock& other) {
  if (this == &other) return *this;
  // The copy is made before the old data is deleted, so a throw while copying leaves this lock as
  // it was.
  RPO_LockMemberData* d = copy_of(*other.m_data);
  delete m_data;
  m_data = d;
  return *this;
}

RPO_Lock::~RPO_Lock() { delete m_data; }

bool RPO_Lock::is_null() const { return m_data->m_null; }
const GCL_StringList& RPO_Lock::excluded_users() const { return m_data->m_excluded_users; }
bool RPO_Lock::is_obsolete() const { return m_data->m_obsolete; }
bool RPO_Lock::is_consistent() const { return m_data->m_consistent; }
const RPO_Event& RPO_Lock::event_info() const { return m_data->m_event; }
const GCL_String& RPO_Lock::creation_comment() const { return m_data->m_comment; }

void RPO_Lock::set_excluded_users(const GCL_StringList& users) {
  // excluded_users() returns a reference to this very list, so a caller can pass it straight back;
  // the copy is then skipped.
  if (&users != &m_data->m_excluded_users) m_data->m_excluded_users = users;
  m_data->m_null = false;
  m_data->m_obsolete = false;
}

// The names are gathered aside and taken whole.
void RPO_Lock::set_excluded_users(const GCL_OSUserList& users) {
  GCL_StringList names(int(m_data->m_excluded_users.ChunkSize()));
  for (unsigned i = 0; i < users.Length(); ++i) names.Append(users[i].user_name());
  m_data->m_excluded_users.Swap(names);
  m_data->m_null = false;
  m_data->m_obsolete = false;
}

void RPO_Lock::set_comment(const GCL_String& comment) {
  m_data->m_null = false;
  m_data->m_comment = comment;
}

void RPO_Lock::set_obsolete(bool obsolete) {
  m_data->m_null = false;
  m_data->m_obsolete = obsolete;
  // An obsolete lock keeps no excluded users, and set_excluded_users() in turn drops the obsolete
  // mark, so of these two setters the last call decides.
  if (obsolete) m_data->m_excluded_users.Clear();
}

// Returns the lock to the null state; the next setter call makes it non-null again.
void RPO_Lock::clear() {
  m_data->m_excluded_users.Clear();
  m_data->m_event = RPO_Event();
  m_data->m_consistent = true;
  m_data->m_obsolete = false;
  m_data->m_null = true;
  m_data->m_comment = GCL_String();
}
