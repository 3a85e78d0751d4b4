// querant: where the answer may go. The place is checked before the
// question, as far as it can be known, and again when the answer is
// written. The path is walked a name at a time, and a link anywhere on it
// is followed only where a planted one cannot redirect the answer; in a
// directory anybody may change, and anywhere below another account's
// directory there, nothing that account may have put in place is used (a
// group's directory is used as the group shares it, another account's link
// there leading only where that account could write itself); a standard
// stream is found as the descriptor the caller handed over; a file of the
// caller's own with one name is one a new file may replace.
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "outfile_place.h"

namespace outfile {

namespace {

constexpr long kProcSuperMagic = 0x9fa0;
constexpr int kMaxLinks = 40;  // links followed in one path, as the kernel allows


// A directory anybody may add names to: a sticky one such as /tmp, or one
// without the sticky bit, where anybody may even rename the names of others.
// A directory only a group may write (a team's) is used as the group shares
// it: its members' links, files and FIFOs as any others.
bool open_to_all(const struct stat &dir) { return (dir.st_mode & S_IWOTH) != 0; }

// An account other than the caller and root.
bool foreign(uid_t owner) { return owner != geteuid() && owner != 0; }

// A directory its group may write, and not everybody: a team's.
bool group_shared(const struct stat &dir) {
  return (dir.st_mode & (S_IWGRP | S_IWOTH)) == S_IWGRP;
}

// What the walk knows of a directory it holds: its facts, whether it is
// another account's ground: that account's directory in one anybody may
// write, or anything below such a directory, where that account may have
// put anything; and whether it is a team's: a directory a group may write,
// or anything below one, where the group's members may have put links.
struct DirState {
  struct stat st = {};
  bool ground = false;
  bool team = false;
};

// The state of a directory reached from one in the given state.
DirState below(const DirState &parent, const struct stat &st) {
  return {st, parent.ground || (open_to_all(parent.st) && foreign(st.st_uid)),
          parent.team || group_shared(st)};
}

// Whether the account may write the object (a directory: make a name in
// it), by its mode bits, as the kernel picks them: the owner's, else the
// group's for a member, else everybody's. An account without an entry
// counts as a member of no group.
bool account_may_write(uid_t account, const struct stat &st) {
  mode_t need = S_ISDIR(st.st_mode) ? S_IWOTH | S_IXOTH : S_IWOTH;
  if (st.st_uid == account) return (st.st_mode & (need << 6)) == (need << 6);
  bool member = false;
  struct passwd entry, *found = nullptr;
  std::vector<char> text(16384);
  if (getpwuid_r(account, &entry, text.data(), text.size(), &found) == 0 && found) {
    std::vector<gid_t> groups(64);
    int count = int(groups.size());
    if (getgrouplist(entry.pw_name, entry.pw_gid, groups.data(), &count) < 0) {
      groups.resize(size_t(count));
      if (getgrouplist(entry.pw_name, entry.pw_gid, groups.data(), &count) < 0) count = 0;
    }
    groups.resize(size_t(count));
    member = entry.pw_gid == st.st_gid ||
             std::find(groups.begin(), groups.end(), st.st_gid) != groups.end();
  }
  if (member) return (st.st_mode & (need << 3)) == (need << 3);
  return (st.st_mode & need) == need;
}

// A link of another account followed in a team's directory: the answer
// may go only where that account could write itself, so that a member's
// link never turns the caller's write onto a file (or into a directory) of
// the caller's own or of anybody the member may not write.
struct Voucher {
  uid_t owner;
  std::string component;  // the link, as the walk reached it
};

// Whether an entry of this owner in the directory may be used: a link
// followed, a file or FIFO written. In another account's ground only the
// caller's and root's; in a directory anybody may write the caller's and the
// directory owner's, as the kernel's protected-symlinks, -regular and
// -fifos rule has it whatever the machine's setting.
bool may_use(const DirState &dir, uid_t owner) {
  if (dir.ground) return !foreign(owner);
  return !open_to_all(dir.st) || owner == geteuid() || owner == dir.st.st_uid;
}

// In such a directory a file with a second link may be another account's
// link to a file of the caller's, or of root's, elsewhere.
bool may_write_through_links(const DirState &dir, const struct stat &st) {
  return !S_ISREG(st.st_mode) || st.st_nlink <= 1 || !(dir.ground || open_to_all(dir.st));
}

// A /proc link whose target names no file ("pipe:[N]", "socket:[N]"): only
// the kernel can open what it stands for.
bool kernel_only_target(int dir, const std::string &target) {
  if (target[0] == '/' || target.find(':') == std::string::npos) return false;
  struct statfs fs;
  return fstatfs(dir, &fs) == 0 && long(fs.f_type) == kProcSuperMagic;
}

// This process's own descriptor table (/proc/self/fd, /dev/fd, and the
// thread's): its entries stand for descriptors the caller handed over, and
// reopening one would truncate a file the shell opened with ">>".
bool own_descriptor_table(int dir) {
  struct stat st;
  if (fstat(dir, &st) != 0) return false;
  for (const char *own : {"/proc/self/fd", "/proc/thread-self/fd"}) {
    struct stat table;
    if (stat(own, &table) == 0 && table.st_dev == st.st_dev && table.st_ino == st.st_ino)
      return true;
  }
  return false;
}

// The descriptor a decimal name stands for, or -1.
int descriptor_number(const std::string &name) {
  if (name.empty() || name.size() > 9) return -1;
  int n = 0;
  for (char c : name) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

// A file that is itself mounted (bind-mounted) cannot be renamed over.
bool mount_point(int dir, const std::string &name) {
  struct statx stx;
  return statx(dir, name.c_str(), AT_SYMLINK_NOFOLLOW, STATX_TYPE, &stx) == 0 &&
         (stx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) &&
         (stx.stx_attributes & STATX_ATTR_MOUNT_ROOT);
}

// regular file of the caller's own (then of mode 0600).

int descriptor_place(int fd, bool private_answer, Place *place) {
  int status = fcntl(fd, F_GETFL);
  if (status < 0) return errno;
  if ((status & O_ACCMODE) == O_RDONLY || (status & O_PATH)) return EBADF;
  if (fstat(fd, &place->st) != 0) return errno;
  if (private_answer && !private_place(place->st, fd)) return EPERM;
  place->way = Way::kDescriptor;
  place->fd = fd;
  return 0;
}

int existing_place(Fd dir, const DirState &state, std::string name, const std::string &component,
                   const struct stat &st, bool private_answer, Place *place, Failure *failure) {
  if ((S_ISREG(st.st_mode) || S_ISFIFO(st.st_mode)) && !may_use(state, st.st_uid))
    return refused(failure, component);
  if (!may_write_through_links(state, st))
    return refused(failure, component, PROMPT_MSG_LINKED_OUTFILE);
  // Whether a device is a terminal shows only once it is open.
  if (private_answer && !S_ISCHR(st.st_mode) && !private_place(st, -1)) return EPERM;
  if (S_ISDIR(st.st_mode)) return EISDIR;
  if (S_ISSOCK(st.st_mode)) return ENXIO;  // as opening it would say
  bool own_single = S_ISREG(st.st_mode) && st.st_uid == geteuid() && st.st_nlink == 1;
  place->way = own_single && !mount_point(dir.get(), name) ? Way::kReplace : Way::kInPlace;
  place->dir = std::move(dir);
  place->name = std::move(name);
  place->st = st;
  return 0;
}

// Adds a path's components to the walk, the first at the back; a trailing
// slash asks for a directory (".").
void push_components(const std::string &path, std::vector<std::string> *pending) {
  std::vector<std::string> parts;
  for (size_t at = 0; at < path.size();) {
    size_t slash = std::min(path.find('/', at), path.size());
    if (slash > at) parts.push_back(path.substr(at, slash - at));
    at = slash + 1;
  }
  if (path.back() == '/') parts.push_back(".");
  pending->insert(pending->end(), parts.rbegin(), parts.rend());
}

// The state of a directory held open, read from the chain of directories
// above it, as ".." leads: for the working directory a relative path starts
// from, and wherever ".." leads. A directory the caller may not search ends
// the chain; what holds it cannot be seen, so when it is another account's
// it counts as that account's ground.
int state_from_chain(int dir, DirState *state) {
  std::vector<struct stat> chain;  // from dir up to the root
  Fd here(fcntl(dir, F_DUPFD_CLOEXEC, 0));
  if (!here.ok()) return errno;
  bool hidden = false;  // the chain ends below a directory it cannot see
  for (;;) {
    struct stat st;
    if (fstat(here.get(), &st) != 0) return errno;
    chain.push_back(st);
    Fd up(openat(here.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct stat above;
    if (!up.ok() || fstat(up.get(), &above) != 0) {
      if (errno != EACCES) return errno;
      hidden = true;
      break;
    }
    if (above.st_dev == st.st_dev && above.st_ino == st.st_ino) break;
    here = std::move(up);
  }
  DirState walked = {chain.back(), hidden && foreign(chain.back().st_uid),
                     group_shared(chain.back())};
  for (size_t i = chain.size() - 1; i-- > 0;) walked = below(walked, chain[i]);
  *state = walked;
  return 0;
}

int open_start(bool absolute, Fd *dir, DirState *state) {
  dir->reset(open(absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
  return dir->ok() ? state_from_chain(dir->get(), state) : errno;
}

// A component's path as the walk reached it, for the line that names it.
std::string joined(const std::string &where, const std::string &name) {
  if (where.empty()) return name;
  return where.back() == '/' ? where + name : where + "/" + name;
}

int link_target(int link, std::string *target) {
  char text[PATH_MAX];
  ssize_t n = readlinkat(link, "", text, sizeof text);
  if (n < 0) return errno;
  if (size_t(n) == sizeof text) return ENAMETOOLONG;
  target->assign(text, size_t(n));
  return 0;
}

// Walks the path one component at a time, each opened without following it
// from the directory held open before it, and follows every link met on
// the way (the last component's too) only where the rules above allow; 0
// with the place the answer goes, or an errno value for a place the rules
// refuse. Another account's links followed in a team's directory are
// added to *vouchers.
int walk(const char *path, bool private_answer, Place *place, Failure *failure,
         std::vector<Voucher> *vouchers) {
  if (!*path) return ENOENT;  // as opening "" says
  std::vector<std::string> pending;
  push_components(path, &pending);
  Fd dir;
  DirState state;
  std::string where = path[0] == '/' ? "/" : "";
  int error = open_start(path[0] == '/', &dir, &state);
  int links = 0;
  while (error == 0 && !pending.empty()) {
    std::string name = std::move(pending.back());
    pending.pop_back();
    bool last = pending.empty();
    std::string component = joined(where, name);
    int fd = last ? descriptor_number(name) : -1;
    if (fd >= 0 && own_descriptor_table(dir.get()))
      return descriptor_place(fd, private_answer, place);
    Fd entry(openat(dir.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat st;
    if (!entry.ok() || fstat(entry.get(), &st) != 0) {
      if (errno != ENOENT || !last) return errno;
      place->way = Way::kNew;
      place->dir = std::move(dir);
      place->name = std::move(name);
      return 0;
    }
    if (!S_ISLNK(st.st_mode)) {
      if (last)
        return existing_place(std::move(dir), state, std::move(name), component, st,
                              private_answer, place, failure);
      if (!S_ISDIR(st.st_mode)) return ENOTDIR;
      if (name == "..") {
        if ((error = state_from_chain(entry.get(), &state)) != 0) return error;
      } else if (name != ".") {
        state = below(state, st);
      }
      dir = std::move(entry);
      where = component;
      continue;
    }
    if (!may_use(state, st.st_uid)) return refused(failure, component);
    if (state.team && foreign(st.st_uid)) vouchers->push_back({st.st_uid, component});
    if (++links > kMaxLinks) return ELOOP;
    std::string target;
    if ((error = link_target(entry.get(), &target)) != 0) return error;
    if (last && kernel_only_target(dir.get(), target)) {
      if (private_answer) {
        struct stat object;
        if (fstatat(dir.get(), name.c_str(), &object, 0) != 0) return errno;
        if (!private_place(object, -1)) return EPERM;
      }
      place->way = Way::kKernelLink;
      place->dir = std::move(dir);
      place->name = std::move(name);
      return 0;
    }
    // A relative target goes on from the link's directory, an absolute one from the root.
    if (target[0] == '/') {
      error = open_start(true, &dir, &state);
      where = "/";
    }
    push_components(target, &pending);
  }
  return error != 0 ? error : ENOENT;
}

// What the answer would change at the place: the file, FIFO or device, or
// for a new file the directory it is made in.
int changed_object(const Place &place, struct stat *st) {
  switch (place.way) {
    case Way::kNew:
      return fstat(place.dir.get(), st) == 0 ? 0 : errno;
    case Way::kKernelLink:
      return fstatat(place.dir.get(), place.name.c_str(), st, 0) == 0 ? 0 : errno;
    default:
      *st = place.st;
      return 0;
  }
}

// Whether the account could itself replace the file in the directory: make
// a name there and, where the directory is sticky, remove the file.
bool account_may_replace(uid_t account, const struct stat &dir, const struct stat &file) {
  return account_may_write(account, dir) &&
         (!(dir.st_mode & S_ISVTX) || dir.st_uid == account || file.st_uid == account);
}

}  // namespace

// The place the path leads to, when every link of another account followed
// in a team's directory leads where that account could write itself (or,
// for the caller's own file that a new one replaces, replace it itself);
// the last one that does not is refused as that account's doing.
int find_place(const char *path, bool private_answer, Place *place, Failure *failure) {
  std::vector<Voucher> vouchers;
  int error = walk(path, private_answer, place, failure, &vouchers);
  if (error != 0 || vouchers.empty()) return error;
  struct stat st, dir;
  if ((error = changed_object(*place, &st)) != 0) return error;
  const bool replaced = place->way == Way::kReplace;
  if (replaced && fstat(place->dir.get(), &dir) != 0) return errno;
  for (auto v = vouchers.rbegin(); v != vouchers.rend(); ++v)
    if (!account_may_write(v->owner, st) && !(replaced && account_may_replace(v->owner, dir, st)))
      return refused(failure, v->component);
  return 0;
}

}  // namespace outfile
