// querant: the Motif front end's module found beside the libraries, its
// path walked a name at a time as the kernel walks it, each place on the
// way and the file vetted (owner, mode bits, access control list), then
// loaded. Nobody but root, the caller and the libraries' owner can change
// a place that passes, so what was vetted is what loads.
#include "front_module.h"

#include <dlfcn.h>
#include <endian.h>
#include <fcntl.h>
#include <grp.h>
#include <limits.h>
#include <link.h>
#include <linux/posix_acl.h>
#include <linux/posix_acl_xattr.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "elf_object.h"
#include "imsg.h"
#include "querant.h"

namespace front_module {

namespace {

const MessageTableRecord *const kTable = &_prompt_prompt_msg_table;

// The library whose place the module's is found from, and the module's
// place below it.
const char kPlatformLibrary[] = VELO_PLATFORM_SONAME;
const char kModule[] = "/velo/querant_motif.so";
// Our libraries the module brings, which its run path finds beside
// libveloplatform; their code runs as the caller's too.
const char *const kBroughtLibraries[] = {VELO_MOTIF_SONAME, VELO_UI_SONAME};

// Links followed on the way before the walk gives up, as the kernel does.
const int kMostLinks = 40;

// path with every link and "." or ".." resolved, or empty.
std::string RealPath(const std::string &path) {
  char *real = realpath(path.c_str(), nullptr);
  std::string found = real != nullptr ? real : "";
  std::free(real);
  return found;
}

// The directory of the libraries this process runs with, as the loader
// found libveloplatform (<libdir> installed, lib/ in the build tree), and
// that file's owner, whose code runs here already. Through a link, a hard
// link or a copy of the program, and without /proc, alike. Empty, with
// *why, when not known.
std::string LibraryDirectory(uid_t *owner, std::string *why) {
  void *platform = dlopen(kPlatformLibrary, RTLD_LAZY | RTLD_NOLOAD);
  struct link_map *map = nullptr;
  std::string library;
  int error = ENOENT;  // not loaded as a library of its own (linked in), or nameless
  struct stat info;
  if (platform != nullptr && dlinfo(platform, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr &&
      map->l_name != nullptr && *map->l_name != '\0') {
    library = RealPath(map->l_name);
    error = library.empty() || stat(library.c_str(), &info) != 0 ? errno : 0;
  }
  if (platform != nullptr) dlclose(platform);  // still held as the program's
  if (error != 0) {
    *why = std::string(kPlatformLibrary) + ": " + imsg_strerror(error);
    return std::string();
  }
  *owner = info.st_uid;
  return library.substr(0, library.rfind('/'));
}

// The names of path, put in front of *rest in their order.
void PushNames(const std::string &path, std::deque<std::string> *rest) {
  std::vector<std::string> names;
  for (size_t start = 0; start <= path.size();) {
    size_t end = std::min(path.find('/', start), path.size());
    if (end > start) names.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  rest->insert(rest->begin(), names.begin(), names.end());
}

// Walks the absolute path a name at a time as the kernel does, following
// links: the file it ends at, and every directory whose entry it reads and
// every link it follows (each once, in the walk's order), links'
// directories included. 0, or the errno value of the name that cannot be
// walked.
int Walk(const std::string &path, std::vector<std::string> *places, std::string *file) {
  std::deque<std::string> rest;
  PushNames(path, &rest);
  std::string at;  // "" is the root
  int links = 0;
  auto passed = [places](const std::string &place) {
    if (std::find(places->begin(), places->end(), place) == places->end())
      places->push_back(place);
  };
  while (!rest.empty()) {
    std::string name = rest.front();
    rest.pop_front();
    if (name == ".") continue;
    if (name == "..") {
      at.resize(at.empty() ? 0 : at.rfind('/'));
      continue;
    }
    passed(at.empty() ? "/" : at);
    std::string next = at + "/" + name;
    struct stat info;
    if (lstat(next.c_str(), &info) != 0) return errno;
    if (S_ISLNK(info.st_mode)) {
      if (++links > kMostLinks) return ELOOP;
      passed(next);
      char target[PATH_MAX];
      ssize_t length = readlink(next.c_str(), target, sizeof target);
      if (length < 0) return errno;
      if (size_t(length) == sizeof target) return ENAMETOOLONG;
      if (target[0] == '/') at.clear();
      PushNames(std::string(target, size_t(length)), &rest);
      continue;
    }
    if (!rest.empty() && !S_ISDIR(info.st_mode)) return ENOTDIR;
    at = next;
  }
  *file = at.empty() ? "/" : at;
  return 0;
}

// The accounts whose code runs here already.
struct Trusted {
  uid_t library_owner;
  bool has(uid_t uid) const { return uid == 0 || uid == geteuid() || uid == library_owner; }
};

// Whether the sources of the databases that give an account a group (see
// lists_every_account) list their every entry.
bool AccountsListed() {
  static const bool listed = [] {
    std::ifstream in("/etc/nsswitch.conf");
    std::ostringstream text;
    text << in.rdbuf();
    return lists_every_account(text.str());
  }();
  return listed;
}

// Who besides the trusted has group gid.
struct Members {
  enum { kTrustedOnly, kOther, kUnknown } kind = kTrustedOnly;
  std::string other;  // kOther: the name of one
};

// A listed member the databases do not know counts as another; so do all
// that cannot be listed, unless the group is a trusted account's own (its
// primary group, of its name), as each account's is on most systems.
Members GroupMembers(gid_t gid, const Trusted &trusted) {
  Members members;
  std::vector<std::string> listed;
  std::string name;
  if (const struct group *entry = getgrgid(gid)) {
    name = entry->gr_name;
    for (char *const *member = entry->gr_mem; member != nullptr && *member != nullptr; ++member)
      listed.push_back(*member);
  }
  for (const std::string &member : listed) {
    const struct passwd *account = getpwnam(member.c_str());
    if (account == nullptr || !trusted.has(account->pw_uid)) {
      members.kind = Members::kOther;
      members.other = member;
      return members;
    }
  }
  if (!AccountsListed()) {
    members.kind = Members::kUnknown;
    for (uid_t uid : {uid_t(0), geteuid(), trusted.library_owner}) {
      const struct passwd *account = getpwuid(uid);
      if (account != nullptr && account->pw_gid == gid && name == account->pw_name)
        members.kind = Members::kTrustedOnly;
    }
    return members;
  }
  setpwent();
  while (const struct passwd *account = getpwent()) {
    if (account->pw_gid == gid && !trusted.has(account->pw_uid)) {
      members.kind = Members::kOther;
      members.other = account->pw_name;
      break;
    }
  }
  endpwent();
  return members;
}

// What a POSIX access control list lets others write. Absent, the mode's
// bits say it all; present, the mode's group bits are its mask.
struct Acl {
  bool present = false;
  bool group_writes = false;  // the owning group's own entry
  std::vector<uid_t> accounts;  // named accounts that may write
  std::vector<gid_t> groups;    // named groups that may write
};

// The list of the descriptor's file (fd >= 0) or of path; 0, or an errno
// value.
int ReadAcl(int fd, const std::string &path, Acl *acl) {
  const char kName[] = "system.posix_acl_access";
  std::vector<char> bytes;
  for (;;) {
    ssize_t size = fd >= 0 ? fgetxattr(fd, kName, nullptr, 0)
                           : lgetxattr(path.c_str(), kName, nullptr, 0);
    if (size >= 0) {
      bytes.resize(size_t(size));
      size = fd >= 0 ? fgetxattr(fd, kName, bytes.data(), bytes.size())
                     : lgetxattr(path.c_str(), kName, bytes.data(), bytes.size());
    }
    if (size >= 0) {
      bytes.resize(size_t(size));
      break;
    }
    if (errno == ERANGE) continue;  // grown meanwhile
    return errno == ENODATA || errno == ENOTSUP ? 0 : errno;
  }
  posix_acl_xattr_header header;
  const size_t kEntry = sizeof(posix_acl_xattr_entry);
  if (bytes.size() < sizeof header || (bytes.size() - sizeof header) % kEntry != 0) return EINVAL;
  std::memcpy(&header, bytes.data(), sizeof header);
  if (le32toh(header.a_version) != POSIX_ACL_XATTR_VERSION) return EINVAL;
  for (size_t at = sizeof header; at < bytes.size(); at += kEntry) {
    posix_acl_xattr_entry entry;
    std::memcpy(&entry, bytes.data() + at, sizeof entry);
    if ((le16toh(entry.e_perm) & ACL_WRITE) == 0) continue;
    uint32_t id = le32toh(entry.e_id);
    switch (le16toh(entry.e_tag)) {
      case ACL_USER: acl->accounts.push_back(uid_t(id)); break;
      case ACL_GROUP: acl->groups.push_back(gid_t(id)); break;
      case ACL_GROUP_OBJ: acl->group_writes = true; break;
      default: break;  // the owner's, the others' and the mask: the mode's bits
    }
  }
  acl->present = true;
  return 0;
}

std::string Quoted(const char *name, unsigned number) {
  return name != nullptr ? "\"" + std::string(name) + "\"" : std::to_string(number);
}

std::string AccountName(uid_t uid) {
  const struct passwd *account = getpwuid(uid);
  return Quoted(account != nullptr ? account->pw_name : nullptr, uid);
}

std::string GroupName(gid_t gid) {
  const struct group *entry = getgrgid(gid);
  return Quoted(entry != nullptr ? entry->gr_name : nullptr, gid);
}

void Unable(const std::string &place, int error) {
  std::string why = place + ": " + imsg_strerror(error);
  imsg_print(IMSG_ERROR, kTable, PROMPT_MSG_NO_MOTIF_FRONT, why.c_str());
}

// Whether only the trusted are among group gid's members; otherwise one
// line says so, from `named` (an ACL's entry) or from the mode's bits.
bool GroupOwnersOnly(const std::string &place, gid_t gid, bool named, const Trusted &trusted) {
  Members members = GroupMembers(gid, trusted);
  if (members.kind == Members::kTrustedOnly) return true;
  std::string group = GroupName(gid);
  if (members.kind == Members::kUnknown)
    imsg_print(IMSG_ERROR, kTable, PROMPT_MSG_UNLISTED_GROUP_WRITES_FRONT, place.c_str(),
               group.c_str());
  else
    imsg_print(IMSG_ERROR, kTable,
               named ? PROMPT_MSG_ACL_GROUP_WRITES_FRONT : PROMPT_MSG_GROUP_WRITES_FRONT,
               place.c_str(), group.c_str(), ("\"" + members.other + "\"").c_str());
  return false;
}

// Whether nobody but the trusted may have changed the place (`info`, of
// the descriptor fd when that is >= 0); otherwise one line says who might
// and what to change. In a sticky directory nobody replaces another's
// entry, so the others' writing does not count there; a link is its
// owner's alone.
bool OwnersOnly(const std::string &place, const struct stat &info, int fd,
                const Trusted &trusted) {
  if (!trusted.has(info.st_uid)) {
    imsg_print(IMSG_ERROR, kTable, PROMPT_MSG_FOREIGN_FRONT, place.c_str(),
               AccountName(info.st_uid).c_str());
    return false;
  }
  if (S_ISLNK(info.st_mode)) return true;
  if (S_ISDIR(info.st_mode) && (info.st_mode & S_ISVTX) != 0) return true;
  if ((info.st_mode & S_IWOTH) != 0) {
    imsg_print(IMSG_ERROR, kTable, PROMPT_MSG_ANYBODY_WRITES_FRONT, place.c_str());
    return false;
  }
  if ((info.st_mode & S_IWGRP) == 0) return true;  // nor, masked, anybody an ACL names
  Acl acl;
  if (int error = ReadAcl(fd, place, &acl)) {
    Unable(place, error);
    return false;
  }
  if ((!acl.present || acl.group_writes) && !GroupOwnersOnly(place, info.st_gid, false, trusted))
    return false;
  for (uid_t uid : acl.accounts) {
    if (trusted.has(uid)) continue;
    imsg_print(IMSG_ERROR, kTable, PROMPT_MSG_ACL_ACCOUNT_WRITES_FRONT, place.c_str(),
               AccountName(uid).c_str());
    return false;
  }
  for (gid_t gid : acl.groups)
    if (!GroupOwnersOnly(place, gid, true, trusted)) return false;
  return true;
}

// The place's own facts, not a link's target's.
bool OwnersOnly(const std::string &place, const Trusted &trusted) {
  struct stat info;
  if (lstat(place.c_str(), &info) != 0) {
    Unable(place, errno);
    return false;
  }
  return OwnersOnly(place, info, -1, trusted);
}

// Whether the file is a whole shared object for this machine that nobody
// but the trusted may have changed; otherwise one line says what is wrong.
// Anything but a regular file is refused before it is opened (a FIFO would
// wait for a writer, a device act on being opened); the rest is vetted
// through one descriptor, so that what is vetted and what is read is one
// file.
bool VettedObject(const std::string &file, const Trusted &trusted) {
  struct stat info;
  if (lstat(file.c_str(), &info) != 0) {
    Unable(file, errno);
    return false;
  }
  int fd = -1;
  if (S_ISREG(info.st_mode)) {
    fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW);
    if (fd < 0 || fstat(fd, &info) != 0) {
      int error = errno;
      if (fd >= 0) close(fd);
      Unable(file, error);
      return false;
    }
  }
  const char *what = "not a regular file";  // as named, or as opened
  if (S_ISREG(info.st_mode)) {
    if (!OwnersOnly(file, info, fd, trusted)) {
      close(fd);
      return false;
    }
    elf_object::Verdict verdict = elf_object::check(
        [fd](uint64_t offset, void *buffer, size_t length) {
          return pread(fd, buffer, length, off_t(offset)) == ssize_t(length);
        },
        uint64_t(info.st_size));
    what = verdict == elf_object::Verdict::kShared ? nullptr : elf_object::describe(verdict);
  }
  if (fd >= 0) close(fd);
  if (what == nullptr) return true;
  imsg_print(IMSG_ERROR, kTable, PROMPT_MSG_BROKEN_FRONT, file.c_str(), what);
  return false;
}

}  // namespace

bool lists_every_account(const std::string &nsswitch) {
  std::istringstream lines(nsswitch);
  for (std::string line; std::getline(lines, line);) {
    line = line.substr(0, line.find('#'));
    size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::istringstream words(line.substr(0, colon));
    std::string database;
    words >> database;
    if (database != "passwd" && database != "group" && database != "initgroups") continue;
    // Services, each perhaps followed by an action in brackets.
    std::string rest = line.substr(colon + 1);
    int depth = 0;
    std::string service;
    for (size_t at = 0; at <= rest.size(); ++at) {
      char c = at < rest.size() ? rest[at] : ' ';
      if (c == '[') ++depth;
      if (depth == 0 && c != ' ' && c != '\t' && c != ']') {
        service += c;
        continue;
      }
      if (c == ']' && depth > 0) --depth;
      if (!service.empty() && service != "files" && service != "systemd" && service != "db")
        return false;
      service.clear();
    }
  }
  return true;
}

const querant_motif_front_t *load() {
  uid_t owner = 0;
  std::string why;
  std::string libraries = LibraryDirectory(&owner, &why);
  if (libraries.empty()) {
    imsg_print(IMSG_ERROR, kTable, PROMPT_MSG_NO_MOTIF_FRONT, why.c_str());
    return nullptr;
  }
  // The module, then each library it brings that lies beside
  // libveloplatform (one that does not is found, if at all, where the
  // caller's LD_LIBRARY_PATH or the build's run path says).
  const Trusted trusted = {owner};
  auto vetted = [&trusted](const std::string &named, std::string *file) {
    std::vector<std::string> places;
    if (int error = Walk(named, &places, file)) {
      Unable(named, error);
      return false;
    }
    for (const std::string &place : places)
      if (!OwnersOnly(place, trusted)) return false;
    return VettedObject(*file, trusted);
  };
  std::string file;
  if (!vetted(libraries + kModule, &file)) return nullptr;
  for (const char *soname : kBroughtLibraries) {
    std::string library = libraries + "/" + soname, found;
    struct stat info;
    if (lstat(library.c_str(), &info) == 0 && !vetted(library, &found)) return nullptr;
  }

  // The module is linked to bind every name it uses as it loads (-z now),
  // so that one lacking any fails here, not in the middle of a question;
  // the libraries it brings bind theirs lazily, as at any program's start
  // (RTLD_NOW would bind all of X's, Xt's and Motif's up front, more than
  // the rest of a dialog's start). dlerror() names the file and what was
  // wrong with it.
  void *module = dlopen(file.c_str(), RTLD_LAZY | RTLD_LOCAL);
  void *front = module != nullptr ? dlsym(module, QUERANT_MOTIF_FRONT_SYMBOL) : nullptr;
  if (front == nullptr) {
    const char *error = dlerror();
    imsg_print(IMSG_ERROR, kTable, PROMPT_MSG_NO_MOTIF_FRONT,
               error != nullptr ? error : file.c_str());
    return nullptr;
  }
  return static_cast<const querant_motif_front_t *>(front);
}

}  // namespace front_module
