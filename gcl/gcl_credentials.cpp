// GCL_Credentials: reading the credential record and owning its parts.
#include "gcl_credentials.h"

#include <cstdint>
#include <cstring>
#include <memory>

namespace {

// Byte offsets of the outside record; read with memcpy, since the group
// SIDs are unaligned.
constexpr size_t kUserAt = 0;
constexpr size_t kGroupAt = 34;
constexpr size_t kCountAt = 68;
constexpr size_t kGroupsAt = 72;
constexpr size_t kSidSize = 34;
constexpr int kListChunk = 8;

credutl_sid_s sid_at(const credutl_sid_credentials_t& cred, size_t offset) {
  credutl_sid_s sid;
  std::memcpy(&sid, reinterpret_cast<const unsigned char*>(&cred) + offset, kSidSize);
  return sid;
}

}  // namespace

GCL_Credentials::GCL_Credentials(GCL_Status& st, const credutl_sid_credentials_t& cred)
    : GCL_Credentials() {
  m_user = new GCL_OSUser(st, sid_at(cred, kUserAt));
  if (!st.is_ok()) {
    clear();
    st.must_check();
    return;
  }
  m_group = new GCL_OSGroup(st, sid_at(cred, kGroupAt));
  if (!st.is_ok()) {
    clear();
    st.must_check();
    return;
  }
  int32_t count;
  std::memcpy(&count, reinterpret_cast<const unsigned char*>(&cred) + kCountAt, sizeof count);
  // A corrupt count must not drive reads past the record.
  if (count < 0 || count > CREDUTL_MAX_GROUPS) {
    clear();
    st.set(GCL_STATUS_FAILURE);
    st.must_check();
    return;
  }
  m_groups = new GCL_OSGroupList(kListChunk);
  for (int32_t i = 0; i < count; ++i) {
    GCL_OSGroup group(st, sid_at(cred, kGroupsAt + kSidSize * size_t(i)));
    if (!st.is_ok()) {
      clear();
      st.must_check();
      return;
    }
    m_groups->Insert(group);
  }
}

GCL_Credentials::GCL_Credentials(const GCL_Credentials& other) : GCL_Credentials() {
  *this = other;
}

// The other's parts are copied aside, then taken together: a failure leaves
// this credential as it was.
GCL_Credentials& GCL_Credentials::operator=(const GCL_Credentials& other) {
  if (&other == this) return *this;
  std::unique_ptr<GCL_OSUser> user(other.m_user ? new GCL_OSUser(*other.m_user) : nullptr);
  std::unique_ptr<GCL_OSGroup> group(other.m_group ? new GCL_OSGroup(*other.m_group) : nullptr);
  std::unique_ptr<GCL_OSGroupList> groups(other.m_groups ? new GCL_OSGroupList(*other.m_groups)
                                                         : nullptr);
  clear();
  m_user = user.release();
  m_group = group.release();
  m_groups = groups.release();
  return *this;
}

void GCL_Credentials::set_user(const GCL_OSUser& user) {
  if (m_user)
    *m_user = user;
  else
    m_user = new GCL_OSUser(user);
}

void GCL_Credentials::set_primary_group(const GCL_OSGroup& group) {
  if (m_group)
    *m_group = group;
  else
    m_group = new GCL_OSGroup(group);
}

// An absent part comes only with its groups; a present one takes them as a
// list assignment does, whole or not at all.
void GCL_Credentials::set_secondary_groups(const GCL_OSGroupList& groups) {
  if (m_groups) {
    *m_groups = groups;
    return;
  }
  std::unique_ptr<GCL_OSGroupList> made(new GCL_OSGroupList(kListChunk));
  *made = groups;
  m_groups = made.release();
}

void GCL_Credentials::clear() {
  delete m_user;
  delete m_group;
  delete m_groups;
  m_user = nullptr;
  m_group = nullptr;
  m_groups = nullptr;
}

GCL_OSUser& GCL_Credentials::user() const {
  if (!m_user) m_user = new GCL_OSUser();
  return *m_user;
}

GCL_OSGroup& GCL_Credentials::primary_group() const {
  if (!m_group) m_group = new GCL_OSGroup();
  return *m_group;
}

GCL_OSGroupList& GCL_Credentials::secondary_groups() const {
  if (!m_groups) m_groups = new GCL_OSGroupList(kListChunk);
  return *m_groups;
}
