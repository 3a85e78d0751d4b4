// sysutl_ lookups between user and group names, ids and SIDs. The system's
// databases are read with the reentrant NSS calls; tests may put a table in
// their place (sim_test::set_accounts).
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "sysutl.h"
#include "sysutl_internal.h"
#include "sim_probe.h"

namespace {

// The tag in byte 0 of a SID. SID_ANY equals neither of the other two, so sid_id refuses it for
// both users and groups.
enum : unsigned char { SID_USER = 1, SID_GROUP = 2, SID_ANY = 0xFF };

struct Entry {
  std::string name;
  unsigned id = 0;
  unsigned gid = 0;  // users only: the primary group
  std::string gecos;
};

// While table is set, find_user and find_group answer from the vectors alone; empty vectors then
// mean that nobody exists, not that the system is asked.
struct Backend {
  bool table = false;
  std::vector<sim_test::User> users;
  std::vector<sim_test::Group> groups;
};

Backend& backend() {
  static Backend b;
  return b;
}

// Texts handed out stay valid for the life of the process: the set's nodes
// never move.
const char* keep(const std::string& text) {
  // Never deleted, so the texts outlast static destructors. Equal texts share one node, so
  // repeated lookups of the same name do not grow the set.
  static std::set<std::string>* kept = new std::set<std::string>;
  return kept->insert(text).first->c_str();
}

// Answers of the reentrant calls that only mean "no such entry".
bool means_absent(int rc) {
  // A return of 0 without an entry is the standard answer for a missing name; the other codes are
  // ones that some systems give for the same case.
  return rc == 0 || rc == ENOENT || rc == ESRCH || rc == EBADF || rc == EPERM;
}

// Runs call(buffer, size) with a growing buffer while it answers ERANGE.
template <class Call>
int with_buffer(std::vector<char>& buf, Call call) {
  // sysconf gives -1 when there is no fixed limit, hence the 1024 fallback.
  long hint = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  buf.resize(hint > 0 ? size_t(hint) : 1024);
  for (;;) {
    int rc = call(buf.data(), buf.size());
    // The size doubles, 1024 to 2048 and so on, until it reaches 16 MiB. Then ERANGE goes back to
    // the caller, and find_user turns it into SYSUTL_LOOKUP_FAILED.
    if (rc != ERANGE || buf.size() >= (size_t(1) << 24)) return rc;
    buf.resize(buf.size() * 2);
  }
}

// Looks a user up by name (name non-null) or by uid: SYSUTL_OK,
// SYSUTL_NOT_FOUND or SYSUTL_LOOKUP_FAILED.
int find_user(const char* name, unsigned uid, Entry* out) {
  Backend& b = backend();
  if (b.table) {
    for (const auto& u : b.users)
      if (name ? u.name == name : u.uid == uid) {
        *out = Entry{u.name, u.uid, u.gid, u.gecos};
        return SYSUTL_OK;
      }
    return SYSUTL_NOT_FOUND;
  }
  struct passwd pw;
  struct passwd* found = nullptr;
  std::vector<char> buf;
  int rc = velo_sysutl::passwd_entry(name, uid_t(uid), &pw, buf, &found);
  // The strings of pw point into buf, which dies on return, so they are copied into the Entry
  // here.
  if (found) {
    *out = Entry{pw.pw_name, unsigned(pw.pw_uid), unsigned(pw.pw_gid), pw.pw_gecos ? pw.pw_gecos : ""};
    return SYSUTL_OK;
  }
  return means_absent(rc) ? SYSUTL_NOT_FOUND : SYSUTL_LOOKUP_FAILED;
}

// Follows find_user: a non-null name wins over gid, and *out is written only on SYSUTL_OK. Both id
// fields of the Entry get the group's id.
int find_group(const char* name, unsigned gid, Entry* out) {
  Backend& b = backend();
  if (b.table) {
    for (const auto& g : b.groups)
      if (name ? g.name == name : g.gid == gid) {
        *out = Entry{g.name, g.gid, g.gid, ""};
        return SYSUTL_OK;
      }
    return SYSUTL_NOT_FOUND;
  }
  struct group gr;
  struct group* found = nullptr;
  std::vector<char> buf;
  // The buffer may be replaced between tries, so the call takes its address and size afresh each
  // time.
  int rc = with_buffer(buf, [&](char* p, size_t n) {
    return name ? ::getgrnam_r(name, &gr, p, n, &found) : ::getgrgid_r(gid_t(gid), &gr, p, n, &found);
  });
  if (found) {
    *out = Entry{gr.gr_name, unsigned(gr.gr_gid), unsigned(gr.gr_gid), ""};
    return SYSUTL_OK;
  }
  return means_absent(rc) ? SYSUTL_NOT_FOUND : SYSUTL_LOOKUP_FAILED;
}

// Byte 0 holds the kind and bytes 4 to 7 the id in the machine's byte order: user 1000 on a
// little-endian machine starts 01 00 00 00 E8 03 00 00. Clearing the rest first makes SIDs of the
// same kind and id equal byte for byte.
void make_sid(unsigned char kind, unsigned id, credutl_sid_s* sid) {
  std::memset(sid, 0, sizeof *sid);
  sid->bytes[0] = kind;
  uint32_t v = id;
  std::memcpy(sid->bytes + 4, &v, sizeof v);
}

// The id of a SID of the given kind; false for any other SID.
bool sid_id(const credutl_sid_s* sid, unsigned char kind, unsigned* id) {
  if (!sid || sid->bytes[0] != kind) return false;
  uint32_t v;
  std::memcpy(&v, sid->bytes + 4, sizeof v);
  *id = v;
  return true;
}

// Shared front of the name-to-SID lookups (function: the public call).
int check_name(const char* function, const char* name) {
  sim_probe::record(function, {sim_probe::arg(name)});
  // The call is recorded first and a planned fault comes before the name check, so even a null
  // name is logged and can return the planned code. The callers pass on any nonzero result, which
  // relies on SYSUTL_OK being 0.
  if (int planned = sim_probe::fault(function)) return planned;
  if (!name || !*name) return SYSUTL_NOT_FOUND;
  return SYSUTL_OK;
}

credutl_sid_s dontcare_sid() {
  credutl_sid_s sid;
  make_sid(SID_ANY, 0, &sid);
  return sid;
}

}  // namespace

namespace velo_sysutl {

// Asks the system even while a test table is in place; find_user looks at the table before it gets
// here. A return of 0 does not mean success by itself, so callers also test *found.
int passwd_entry(const char* name, uid_t uid, struct passwd* pw, std::vector<char>& buf,
                 struct passwd** found) {
  *found = nullptr;
  return with_buffer(buf, [&](char* p, size_t n) {
    return name ? ::getpwnam_r(name, pw, p, n, found) : ::getpwuid_r(uid, pw, p, n, found);
  });
}

}  // namespace velo_sysutl

namespace sim_test {

void set_accounts(const std::vector<User>& users, const std::vector<Group>& groups) {
  Backend& b = backend();
  b.table = true;
  b.users = users;
  b.groups = groups;
}

// The flag alone switches the lookups back; clearing the vectors just drops the test data.
void use_system_accounts() {
  Backend& b = backend();
  b.table = false;
  b.users.clear();
  b.groups.clear();
}

}  // namespace sim_test

namespace {
// The comma expression exists for its side effect: it registers the reset at start-up, so a test's
// table does not outlast a reset.
const bool g_accounts_reset = (sim_probe::on_reset(sim_test::use_system_accounts), true);
}  // namespace

extern "C" {

const credutl_sid_s CREDUTL_SID_DONTCARE = dontcare_sid();

// Builds one zeroed block: user SID at 0, group SID at 34, the count at 68, then 34 bytes for each
// further group. A null user or group leaves its 34 bytes zero. The caller releases it with
// credutl_free_credentials.
credutl_sid_credentials_t* credutl_alloc_credentials(const credutl_sid_s* user,
                                                     const credutl_sid_s* group, int count,
                                                     const credutl_sid_s* groups) {
  if (count < 0 || count > CREDUTL_MAX_GROUPS || (count > 0 && !groups)) return nullptr;
  // Three groups need 72 + 102 = 174 bytes. The allocation is raised to the struct's size when
  // that is larger, so the whole struct can be accessed.
  size_t size = 72 + 34 * size_t(count);
  unsigned char* raw = static_cast<unsigned char*>(std::calloc(1, size < sizeof(credutl_sid_credentials_t)
                                                                      ? sizeof(credutl_sid_credentials_t)
                                                                      : size));
  if (!raw) return nullptr;
  if (user) std::memcpy(raw, user, 34);
  if (group) std::memcpy(raw + 34, group, 34);
  int32_t n = count;
  std::memcpy(raw + 68, &n, sizeof n);
  // Group 2 lands at 72 + 68 = 140. The bytes are copied by offset, so no alignment is assumed.
  for (int i = 0; i < count; ++i) std::memcpy(raw + 72 + 34 * size_t(i), &groups[i], 34);
  return reinterpret_cast<credutl_sid_credentials_t*>(raw);
}

void credutl_free_credentials(credutl_sid_credentials_t* cred) { std::free(cred); }

void sysutl_uid_to_usid(unsigned uid, credutl_sid_s* sid) { make_sid(SID_USER, uid, sid); }
void sysutl_gid_to_gsid(unsigned gid, credutl_sid_s* sid) { make_sid(SID_GROUP, gid, sid); }

const char* sysutl_mygroupname(void) {
  Entry e;
  if (find_group(nullptr, unsigned(::getegid()), &e) != SYSUTL_OK) return nullptr;
  return keep(e.name);
}

// Null for a SID of another kind as well as for an unknown user, so the caller cannot tell the two
// apart. The two int arguments are ignored.
const char* sysutl_usid_to_user(const credutl_sid_s* sid, int, int) {
  unsigned uid;
  Entry e;
  if (!sid_id(sid, SID_USER, &uid) || find_user(nullptr, uid, &e) != SYSUTL_OK) return nullptr;
  return keep(e.name);
}

const char* sysutl_gsid_to_group(const credutl_sid_s* sid, int, int) {
  unsigned gid;
  Entry e;
  if (!sid_id(sid, SID_GROUP, &gid) || find_group(nullptr, gid, &e) != SYSUTL_OK) return nullptr;
  return keep(e.name);
}

// The SID is written only after the lookup succeeded, and a null sid turns the call into a mere
// test that the user exists.
int sysutl_user_to_usid(const char* name, int, credutl_sid_s* sid) {
  if (int rc = check_name(__func__, name)) return rc;
  Entry e;
  if (int rc = find_user(name, 0, &e)) return rc;
  if (sid) make_sid(SID_USER, e.id, sid);
  return SYSUTL_OK;
}

// Gives the user's primary group, not the user: a user with uid 1000 and gid 100 yields a group
// SID with id 100.
int sysutl_user_to_gsid(const char* name, int, credutl_sid_s* sid) {
  if (int rc = check_name(__func__, name)) return rc;
  Entry e;
  if (int rc = find_user(name, 0, &e)) return rc;
  if (sid) make_sid(SID_GROUP, e.gid, sid);
  return SYSUTL_OK;
}

int sysutl_group_to_gsid(const char* name, int, credutl_sid_s* sid) {
  if (int rc = check_name(__func__, name)) return rc;
  Entry e;
  if (int rc = find_group(name, 0, &e)) return rc;
  if (sid) make_sid(SID_GROUP, e.id, sid);
  return SYSUTL_OK;
}

const char* sysutl_user_to_fullname(const char* name) {
  Entry e;
  if (!name || find_user(name, 0, &e) != SYSUTL_OK) return nullptr;
  // The full name is the gecos text up to the first comma: "Full Name,Room 4" gives "Full Name".
  // Without a comma, find returns npos and substr keeps the whole text.
  return keep(e.gecos.substr(0, e.gecos.find(',')));
}

}  // extern "C"
