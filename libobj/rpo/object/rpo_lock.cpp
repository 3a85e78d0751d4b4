// RPO_Lock: a lock description that owns its data.
#include "rpo_lock.h"

struct RPO_LockMemberData {
  RPO_LockMemberData() : users(1), null(true), obsolete(false), consistent(true) {}
  GCL_StringList users;
  RPO_Event event;
  bool null;
  bool obsolete;
  bool consistent;
  GCL_String comment;
};

RPO_Lock::RPO_Lock() : m_data(new RPO_LockMemberData) {}

RPO_Lock::RPO_Lock(const vob_lock_info_s& record, const RPO_Event& event, bool consistent)
    : m_data(new RPO_LockMemberData) {
  for (int32_t i = 0; record.users && i < record.count; ++i)
    m_data->users.Append(GCL_String(record.users[i] ? record.users[i] : ""));
  m_data->event = event;
  m_data->null = false;
  m_data->obsolete = record.obsolete != 0;
  m_data->consistent = consistent;
}

RPO_Lock::RPO_Lock(const RPO_Lock& other) : m_data(new RPO_LockMemberData(*other.m_data)) {}

RPO_Lock& RPO_Lock::operator=(const RPO_Lock& other) {
  if (this != &other) *m_data = *other.m_data;
  return *this;
}

RPO_Lock::~RPO_Lock() { delete m_data; }

const GCL_String& RPO_Lock::creation_comment() const { return m_data->comment; }
const GCL_StringList& RPO_Lock::excluded_users() const { return m_data->users; }
bool RPO_Lock::is_obsolete() const { return m_data->obsolete; }
bool RPO_Lock::is_consistent() const { return m_data->consistent; }
bool RPO_Lock::is_null() const { return m_data->null; }
const RPO_Event& RPO_Lock::event() const { return m_data->event; }

void RPO_Lock::set_creation_comment(const GCL_String& comment) {
  m_data->comment = comment;
  m_data->null = false;
}

void RPO_Lock::set_obsolete(bool obsolete) {
  m_data->obsolete = obsolete;
  if (obsolete) m_data->users.Clear();
  m_data->null = false;
}

void RPO_Lock::set_excluded_users(const GCL_StringList& users) {
  m_data->users = users;
  m_data->obsolete = false;
  m_data->null = false;
}
