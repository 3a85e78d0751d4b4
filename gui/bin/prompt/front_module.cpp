// querant: the Motif front end's module found beside the libraries, its
// path walked a name at a time as the kernel walks it, each place on the
// way and the file vetted, then loaded. Nobody but root, the caller and the libraries'
// owner can change a place that passes, so what was vetted is what loads.
#include "front_module.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <grp.h>
#include <limits.h>
#include <link.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <deque>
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
// links: the file it ends at, and every directory whose entry it reads
// (each once, from the root down), links' directories included. 0, or the
// errno value of the name that cannot be walked.
int Walk(const std::string &path, std::vector<std::string> *directories, std::string *file) {
  std::deque<std::string> rest;
  PushNames(path, &rest);
  std::string at;  // "" is the root
  int links = 0;
  while (!rest.empty()) {
    std::string name = rest.front();
    rest.pop_front();
    if (name == ".") continue;
    if (name == "..") {
      at.resize(at.empty() ? 0 : at.rfind('/'));
      continue;
    }
    std::string directory = at.empty() ? "/" : at;
    if (std::find(directories->begin(), directories->end(), directory) == directories->end())
      directories->push_back(directory);
    std::string next = at + "/" + name;
    struct stat info;
    if (lstat(next.c_str(), &info) != 0) return errno;
    if (S_ISLNK(info.st_mode)) {
      if (++links > kMostLinks) return ELOOP;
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

// An account outside the trusted that has group gid: a listed member, or
// one whose own group it is. Its name; empty when there is none.
std::string OtherMember(gid_t gid, const Trusted &trusted) {
  std::vector<std::string> listed;
  if (const struct group *entry = getgrgid(gid))
    for (char *const *member = entry->gr_mem; member != nullptr && *member != nullptr; ++member)
      listed.push_back(*member);
  for (const std::string &name : listed) {
    const struct passwd *account = getpwnam(name.c_str());
    if (account != nullptr && !trusted.has(account->pw_uid)) return name;
  }
  std::string found;
  setpwent();
  while (const struct passwd *account = getpwent()) {
    if (account->pw_gid == gid && !trusted.has(account->pw_uid)) {
      found = account->pw_name;
      break;
    }
  }
  endpwent();
  return found;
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

// Whether nobody but the trusted may have changed the place; otherwise one
// line says who might and what to change. In a sticky directory nobody
// replaces another's entry, so the others' writing does not count there.
bool OwnersOnly(const std::string &place, const Trusted &trusted) {
  struct stat info;
  if (lstat(place.c_str(), &info) != 0) {
    Unable(place, errno);
    return false;
  }
  if (!trusted.has(info.st_uid)) {
    imsg_print(IMSG_ERROR, kTable, PROMPT_MSG_FOREIGN_FRONT, place.c_str(),
               AccountName(info.st_uid).c_str());
    return false;
  }
  if (S_ISDIR(info.st_mode) && (info.st_mode & S_ISVTX) != 0) return true;
  if ((info.st_mode & S_IWOTH) != 0) {
    imsg_print(IMSG_ERROR, kTable, PROMPT_MSG_ANYBODY_WRITES_FRONT, place.c_str());
    return false;
  }
  if ((info.st_mode & S_IWGRP) != 0) {
    std::string member = OtherMember(info.st_gid, trusted);
    if (!member.empty()) {
      imsg_print(IMSG_ERROR, kTable, PROMPT_MSG_GROUP_WRITES_FRONT, place.c_str(),
                 GroupName(info.st_gid).c_str(), ("\"" + member + "\"").c_str());
      return false;
    }
  }
  return true;
}

// Whether the file is a whole shared object for this machine; otherwise one
// line says what it is. Opened without waiting, should it be a FIFO.
bool WholeObject(const std::string &file) {
  int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    Unable(file, errno);
    return false;
  }
  struct stat info;
  elf_object::Verdict verdict = elf_object::Verdict::kNotElf;
  const char *what = "not a regular file";
  if (fstat(fd, &info) != 0) {
    Unable(file, errno);
    close(fd);
    return false;
  }
  if (S_ISREG(info.st_mode)) {
    verdict = elf_object::check(
        [fd](uint64_t offset, void *buffer, size_t length) {
          return pread(fd, buffer, length, off_t(offset)) == ssize_t(length);
        },
        uint64_t(info.st_size));
    what = elf_object::describe(verdict);
  }
  close(fd);
  if (verdict == elf_object::Verdict::kShared) return true;
  imsg_print(IMSG_ERROR, kTable, PROMPT_MSG_BROKEN_FRONT, file.c_str(), what);
  return false;
}

}  // namespace

const querant_motif_front_t *load() {
  uid_t owner = 0;
  std::string why;
  std::string libraries = LibraryDirectory(&owner, &why);
  if (libraries.empty()) {
    imsg_print(IMSG_ERROR, kTable, PROMPT_MSG_NO_MOTIF_FRONT, why.c_str());
    return nullptr;
  }
  std::string named = libraries + kModule;
  std::vector<std::string> directories;
  std::string file;
  if (int error = Walk(named, &directories, &file)) {
    Unable(named, error);
    return nullptr;
  }
  const Trusted trusted = {owner};
  for (const std::string &directory : directories)
    if (!OwnersOnly(directory, trusted)) return nullptr;
  if (!OwnersOnly(file, trusted) || !WholeObject(file)) return nullptr;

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
