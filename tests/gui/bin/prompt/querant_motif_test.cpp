// querant with its Motif front end on a private Xvfb, driven as a person
// does (focus, keys, window-manager close through XTest): each dialog's
// answer reaches the output file and the exit status as on the terminal,
// and the choice between Motif and the terminal follows DISPLAY,
// -prefer_gui and a forced GUI.
#include <gtest/gtest.h>

#include <X11/Intrinsic.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <elf.h>
#include <endian.h>
#include <link.h>
#include <linux/posix_acl.h>
#include <linux/posix_acl_xattr.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "front_module.h"
#include "querant.h"
#include "querant_run.h"
#include "support/child_process.h"
#include "support/process.h"
#include "support/pty.h"
#include "support/screenshot.h"
#include "support/second_account.h"
#include "support/skip.h"
#include "support/tempdir.h"
#include "support/wait.h"
#include "support/xdrive.h"
#include "support/xvfb.h"

namespace {

std::string ReadFile(const std::string &path) {
  std::ifstream in(path);
  if (!in) return "<none>";
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Text(const velo_test::ScreenRect &rect) {
  return std::to_string(rect.width) + "x" + std::to_string(rect.height) + "+" +
         std::to_string(rect.x) + "+" + std::to_string(rect.y);
}

// How querant runs here: environment entries set and removed, input.
velo_test::RunOptions Options(const std::vector<std::string> &set_env,
                              const std::vector<std::string> &unset_env = {},
                              const std::string &input = "") {
  velo_test::RunOptions options;
  options.input = input;
  options.set_env = set_env;
  options.unset_env = unset_env;
  return options;
}

TEST(QuerantFrontEnd, TerminalUnlessDisplayAndPreferOrForced) {
  velo_test::Xvfb x;
  ASSERT_TRUE(x.ok());
  velo_test::XvfbOptions refusing_options;
  refusing_options.set_display = false;
  refusing_options.refuse_clients = true;
  velo_test::Xvfb refusing("1280x1024x24", refusing_options);
  ASSERT_TRUE(refusing.ok());
  const std::string refused_display = "DISPLAY=" + refusing.display();
  const std::vector<std::string> yes_no = {"yes_no", "-prompt", "Go?"};
  // A forced GUI that cannot open its display says so in one line, and the
  // terminal asks with no word before it: nothing of the X library's own.
  const std::string unreachable = querant_test::msg(PROMPT_MSG_FORCED_NO_DISPLAY, ":9876");
  const std::string refused =
      querant_test::msg(PROMPT_MSG_FORCED_NO_DISPLAY, refusing.display().c_str());
  const std::string unset = querant_test::msg(PROMPT_MSG_FORCED_DISPLAY_UNSET);
  struct Case {
    const char *name;
    bool prefer_gui;
    std::vector<std::string> env;
    std::vector<std::string> unset;
    int status;
    std::string err;  // after "<program>: Error: "; nothing said when empty
  } cases[] = {
      // The answer typed on standard input shows the terminal asked.
      {"display_without_prefer", false, {}, {}, PROMPT_EXIT_NO, ""},
      {"empty_display_with_prefer", true, {"DISPLAY="}, {}, PROMPT_EXIT_NO, ""},
      {"unreachable_display_with_prefer", true, {"DISPLAY=:9876"}, {}, PROMPT_EXIT_NO, ""},
      {"unreachable_display_forced", true, {"DISPLAY=:9876", "KS_FORCE_GUI=1"}, {},
       PROMPT_EXIT_NO_DISPLAY, unreachable},
      {"no_display_forced", false, {"KS_FORCE_GUI=1"}, {"DISPLAY"}, PROMPT_EXIT_NO_DISPLAY, unset},
      {"empty_display_forced", false, {"KS_FORCE_GUI=1", "DISPLAY="}, {}, PROMPT_EXIT_NO_DISPLAY,
       unset},
      {"refusing_display_with_prefer", true, {refused_display}, {}, PROMPT_EXIT_NO, ""},
      {"refusing_display_forced", false, {refused_display, "KS_FORCE_GUI=1"}, {},
       PROMPT_EXIT_NO_DISPLAY, refused},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = yes_no;
    if (c.prefer_gui) args.push_back("-prefer_gui");
    velo_test::RunResult r = querant_test::run(args, Options(c.env, c.unset, "no\n"));
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.err, c.status == PROMPT_EXIT_NO_DISPLAY
                         ? std::string(QUERANT_PATH) + ": Error: " + c.err
                         : "Go? [Yes/no/abort] ");
  }
}

// The X, toolkit and Motif libraries, ours that need them, and the Motif
// front end, as a process's map names their files.
const char *const kGuiFiles[] = {"/libX11.so", "/libXt.so", "/libXm.so", "/libMrm.so",
                                 "/libvelomotif.so", "/libveloui.so", "/querant_motif.so"};

// A question asked on the terminal loads none of them: neither as querant
// starts nor once the terminal is chosen, while the question waits.
TEST(QuerantFrontEnd, TerminalQuestionLoadsNoX) {
  velo_test::Xvfb x;
  ASSERT_TRUE(x.ok());
  const struct {
    const char *name;
    bool prefer_gui;
    std::vector<std::string> env;
  } cases[] = {
      {"display_without_prefer", false, {}},
      {"empty_display_with_prefer", true, {"DISPLAY="}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {"yes_no", "-prompt", "Go?"};
    if (c.prefer_gui) args.push_back("-prefer_gui");
    velo_test::RunOptions options;
    options.set_env = c.env;
    velo_test::PtyProcess p(QUERANT_PATH, args, options);
    ASSERT_TRUE(p.expect("Go? [Yes/no/abort]")) << p.output();
    std::string maps = ReadFile("/proc/" + std::to_string(p.pid()) + "/maps");
    ASSERT_NE(maps.find("/libveloplatform.so"), std::string::npos) << maps;
    for (const char *file : kGuiFiles)
      EXPECT_EQ(maps.find(file), std::string::npos) << file << " loaded";
    p.type("no\n");
    EXPECT_EQ(p.wait(), PROMPT_EXIT_NO) << p.output();
  }
}

// The module's bytes with the field at `offset` of its ELF header set.
template <typename T>
std::string WithHeaderField(std::string bytes, size_t offset, T value) {
  bytes.replace(offset, sizeof value, reinterpret_cast<const char *>(&value), sizeof value);
  return bytes;
}

// An access control list entry: ACL_USER or ACL_GROUP, permissions, id.
struct AclEntry {
  uint16_t tag, permissions;
  uint32_t id;
};

// Gives path an access control list: the owner's rwx, the group's own
// entry, the named entries, the mask and the others' r-x. 0, or -1 with
// errno.
int SetAcl(const std::string &path, uint16_t group, std::vector<AclEntry> named, uint16_t mask) {
  const uint32_t none = ACL_UNDEFINED_ID;
  named.insert(named.end(), {{ACL_USER_OBJ, 7, none}, {ACL_GROUP_OBJ, group, none},
                             {ACL_MASK, mask, none}, {ACL_OTHER, 5, none}});
  // In the order the kernel takes them.
  std::sort(named.begin(), named.end(), [](const AclEntry &a, const AclEntry &b) {
    return a.tag != b.tag ? a.tag < b.tag : a.id < b.id;
  });
  posix_acl_xattr_header header = {htole32(POSIX_ACL_XATTR_VERSION)};
  std::string bytes(reinterpret_cast<const char *>(&header), sizeof header);
  for (const AclEntry &e : named) {
    posix_acl_xattr_entry entry = {htole16(e.tag), htole16(e.permissions), htole32(e.id)};
    bytes.append(reinterpret_cast<const char *>(&entry), sizeof entry);
  }
  return setxattr(path.c_str(), "system.posix_acl_access", bytes.data(), bytes.size(), 0);
}

// Where querant finds its Motif front end, and when it refuses one. The
// module lies in velo/ beside the libraries the program runs with: a copy
// of querant put elsewhere still finds the build's; one with libveloplatform
// beside it in <prefix>/lib (LD_LIBRARY_PATH, as an install's libraries
// would be found) looks in <prefix>/lib/velo, where the test puts, or
// leaves out, the module. A front end that cannot be loaded is a toolkit
// that cannot start: one line says so, then -prefer_gui asks on the
// terminal and a forced GUI gives up. Refused are: none there, a file that
// is no whole shared object for this machine (never a signal from the
// loader), one lacking a name it uses, and a module (or a library of ours
// it brings, beside libveloplatform) or any directory on
// the way to it (links' directories too) that another account owns or may
// write, anybody, through a group with another member or by an entry of
// its access control list, or a link on the way that another account
// owns: the line names the place and what to change. One loaded meets a
// display that cannot be opened: a forced GUI says so and gives status 13.
TEST(QuerantFrontEnd, FrontEndFoundBesideTheLibrariesOrRefused) {
  velo_test::Xvfb x;
  ASSERT_TRUE(x.ok());
  velo_test::Account other;
  std::string no_account;
  bool have_other = velo_test::second_account(&other, &no_account);
  velo_test::Group team;
  bool have_team = have_other && velo_test::second_account_team(&team, &no_account);
  const std::string real = ReadFile(QUERANT_MOTIF_PATH);
  ASSERT_GT(real.size(), 12000u);
  const std::vector<std::string> kForcedAway = {"KS_FORCE_GUI=1", "DISPLAY=:9876"};
  const std::vector<std::string> kForced = {"KS_FORCE_GUI=1"};
  const char *const kModule = "<P>/lib/velo/querant_motif.so";
  const std::string other_name = "\"" + other.name + "\"";
  auto chgrp = [](gid_t gid, mode_t mode) {
    return [gid, mode](const velo_test::TempDir &prefix, const char *place) {
      ASSERT_EQ(chown(prefix.file(place).c_str(), uid_t(-1), gid), 0) << place;
      ASSERT_EQ(chmod(prefix.file(place).c_str(), mode), 0) << place;
    };
  };
  using Plant = std::function<void(const velo_test::TempDir &, const char *)>;
  auto acl = [](uint16_t group, std::vector<AclEntry> named, uint16_t mask) -> Plant {
    return [=](const velo_test::TempDir &prefix, const char *place) {
      ASSERT_EQ(SetAcl(prefix.file(place), group, named, mask), 0)
          << place << ": " << std::strerror(errno);
    };
  };
  const std::string kModuleFile = "lib/velo/querant_motif.so";
  const struct {
    const char *name;
    bool libraries;      // libveloplatform in <prefix>/lib, which the loader takes
    std::string module;  // <prefix>/lib/velo/querant_motif.so's bytes, or none when empty
    mode_t module_mode, dir_mode;
    const char *place;   // below <prefix>: what `plant` changes once the module is there
    Plant plant;
    bool second;         // needs the second account (and its team's group)
    std::vector<std::string> env;
    int status;
    int position;                   // of the one line; -1: none said
    std::vector<std::string> args;  // its arguments, "<P>" standing for the prefix
  } cases[] = {
      {"copy_elsewhere", false, "", 0, 0, nullptr, nullptr, false, kForcedAway,
       PROMPT_EXIT_NO_DISPLAY, PROMPT_MSG_FORCED_NO_DISPLAY, {":9876"}},
      {"installed", true, real, 0755, 0755, nullptr, nullptr, false, kForcedAway,
       PROMPT_EXIT_NO_DISPLAY, PROMPT_MSG_FORCED_NO_DISPLAY, {":9876"}},
      // A group of the caller's alone, and a sticky directory, change nothing.
      {"group_writes", true, real, 0775, 02775, nullptr, nullptr, false, kForcedAway,
       PROMPT_EXIT_NO_DISPLAY, PROMPT_MSG_FORCED_NO_DISPLAY, {":9876"}},
      {"sticky_directory", true, real, 0755, 01777, nullptr, nullptr, false, kForcedAway,
       PROMPT_EXIT_NO_DISPLAY, PROMPT_MSG_FORCED_NO_DISPLAY, {":9876"}},
      {"missing_with_prefer", true, "", 0, 0, nullptr, nullptr, false, {}, PROMPT_EXIT_NO,
       PROMPT_MSG_NO_MOTIF_FRONT, {std::string(kModule) + ": No such file or directory"}},
      {"missing_forced", true, "", 0, 0, nullptr, nullptr, false, kForced, PROMPT_EXIT_NO_DISPLAY,
       PROMPT_MSG_NO_MOTIF_FRONT, {std::string(kModule) + ": No such file or directory"}},
      {"unresolved_with_prefer", true, ReadFile(UNRESOLVED_FRONT_PATH), 0755, 0755, nullptr,
       nullptr, false, {}, PROMPT_EXIT_NO, PROMPT_MSG_NO_MOTIF_FRONT,
       {std::string(kModule) + ": undefined symbol: querant_front_missing_name"}},
      // Not a whole shared object for this machine: refused before the
      // loader maps it.
      {"not_elf_with_prefer", true, "not a library\n", 0644, 0755, nullptr, nullptr, false, {},
       PROMPT_EXIT_NO, PROMPT_MSG_BROKEN_FRONT, {kModule, "not an ELF file"}},
      {"not_elf_forced", true, "not a library\n", 0644, 0755, nullptr, nullptr, false, kForced,
       PROMPT_EXIT_NO_DISPLAY, PROMPT_MSG_BROKEN_FRONT, {kModule, "not an ELF file"}},
      {"truncated_1000", true, real.substr(0, 1000), 0755, 0755, nullptr, nullptr, false, {},
       PROMPT_EXIT_NO, PROMPT_MSG_BROKEN_FRONT, {kModule, "truncated"}},
      {"truncated_4000", true, real.substr(0, 4000), 0755, 0755, nullptr, nullptr, false, {},
       PROMPT_EXIT_NO, PROMPT_MSG_BROKEN_FRONT, {kModule, "truncated"}},
      {"truncated_12000", true, real.substr(0, 12000), 0755, 0755, nullptr, nullptr, false,
       kForced, PROMPT_EXIT_NO_DISPLAY, PROMPT_MSG_BROKEN_FRONT, {kModule, "truncated"}},
      {"truncated_by_a_byte", true, real.substr(0, real.size() - 1), 0755, 0755, nullptr, nullptr,
       false, kForcedAway, PROMPT_EXIT_NO_DISPLAY, PROMPT_MSG_BROKEN_FRONT, {kModule, "truncated"}},
      {"other_machine", true, WithHeaderField(real, offsetof(ElfW(Ehdr), e_machine), uint16_t(EM_PPC)), 0755, 0755, nullptr,
       nullptr, false, {}, PROMPT_EXIT_NO, PROMPT_MSG_BROKEN_FRONT,
       {kModule, "built for another machine"}},
      {"other_class", true, WithHeaderField(real, EI_CLASS, uint8_t(ELFCLASS32)), 0755, 0755, nullptr,
       nullptr, false, kForced, PROMPT_EXIT_NO_DISPLAY, PROMPT_MSG_BROKEN_FRONT,
       {kModule, "built for another machine"}},
      // Another account's doing, or anybody's.
      {"anybody_writes_module", true, real, 0777, 0755, nullptr, nullptr, false, kForcedAway,
       PROMPT_EXIT_NO_DISPLAY, PROMPT_MSG_ANYBODY_WRITES_FRONT, {kModule}},
      {"anybody_writes_directory", true, real, 0755, 0777, nullptr, nullptr, false, kForcedAway,
       PROMPT_EXIT_NO_DISPLAY, PROMPT_MSG_ANYBODY_WRITES_FRONT, {"<P>/lib/velo"}},
      {"anybody_writes_prefix", true, real, 0755, 0755, nullptr,
       [](const velo_test::TempDir &prefix, const char *) {
         ASSERT_EQ(chmod(prefix.path().c_str(), 0777), 0);
       },
       false, kForcedAway, PROMPT_EXIT_NO_DISPLAY, PROMPT_MSG_ANYBODY_WRITES_FRONT, {"<P>"}},
      // lib/velo -> ../hop/velo -> ../real/velo: the middle link's directory
      // lies on no path the links lead to.
      {"anybody_writes_a_links_directory", true, real, 0755, 0755, "hop",
       [](const velo_test::TempDir &prefix, const char *) {
         ASSERT_EQ(mkdir(prefix.file("real").c_str(), 0755), 0);
         ASSERT_EQ(rename(prefix.file("lib/velo").c_str(), prefix.file("real/velo").c_str()), 0);
         ASSERT_EQ(mkdir(prefix.file("hop").c_str(), 0777), 0);
         ASSERT_EQ(chmod(prefix.file("hop").c_str(), 0777), 0);
         ASSERT_EQ(symlink("../real/velo", prefix.file("hop/velo").c_str()), 0);
         ASSERT_EQ(symlink("../hop/velo", prefix.file("lib/velo").c_str()), 0);
       },
       false, kForcedAway, PROMPT_EXIT_NO_DISPLAY, PROMPT_MSG_ANYBODY_WRITES_FRONT, {"<P>/hop"}},
      {"other_account_owns_module", true, real, 0755, 0755, "lib/velo/querant_motif.so",
       [&](const velo_test::TempDir &prefix, const char *place) {
         ASSERT_EQ(chown(prefix.file(place).c_str(), other.uid, other.gid), 0);
       },
       true, kForcedAway, PROMPT_EXIT_NO_DISPLAY, PROMPT_MSG_FOREIGN_FRONT,
       {kModule, other_name}},
      {"other_account_owns_directory", true, real, 0755, 0755, "lib/velo",
       [&](const velo_test::TempDir &prefix, const char *place) {
         ASSERT_EQ(chown(prefix.file(place).c_str(), other.uid, other.gid), 0);
       },
       true, kForcedAway, PROMPT_EXIT_NO_DISPLAY, PROMPT_MSG_FOREIGN_FRONT,
       {"<P>/lib/velo", other_name}},
      // The second account's own group, whose member it is by its entry, and
      // a team's group that lists it.
      {"members_group_writes_module", true, real, 0755, 0755, "lib/velo/querant_motif.so",
       chgrp(other.gid, 0775), true, kForcedAway, PROMPT_EXIT_NO_DISPLAY,
       PROMPT_MSG_GROUP_WRITES_FRONT, {kModule, other_name, other_name}},
      {"members_group_writes_directory", true, real, 0755, 0755, "lib/velo",
       chgrp(other.gid, 02775), true, kForcedAway, PROMPT_EXIT_NO_DISPLAY,
       PROMPT_MSG_GROUP_WRITES_FRONT, {"<P>/lib/velo", other_name, other_name}},
      {"team_writes_libraries", true, real, 0755, 0755, "lib", chgrp(team.gid, 0775), true,
       kForcedAway, PROMPT_EXIT_NO_DISPLAY, PROMPT_MSG_GROUP_WRITES_FRONT,
       {"<P>/lib", "\"" + team.name + "\"", other_name}},
      // Modes that look safe beside an access control list that lets the
      // second account write, by name or through a team. A list whose mask
      // keeps them from writing, or that lets only the trusted write (with a
      // group of the second account's that may not), changes nothing.
      {"acl_names_another_account", true, real, 0755, 0755, "lib/velo/querant_motif.so",
       acl(5, {{ACL_USER, 7, other.uid}}, 7), true, kForcedAway, PROMPT_EXIT_NO_DISPLAY,
       PROMPT_MSG_ACL_ACCOUNT_WRITES_FRONT, {kModule, other_name}},
      {"acl_names_a_team", true, real, 0755, 0755, "lib/velo",
       acl(5, {{ACL_GROUP, 7, team.gid}}, 7), true, kForcedAway, PROMPT_EXIT_NO_DISPLAY,
       PROMPT_MSG_ACL_GROUP_WRITES_FRONT, {"<P>/lib/velo", "\"" + team.name + "\"", other_name}},
      {"acl_masked_or_trusted", true, real, 0755, 0755, "lib/velo",
       [&](const velo_test::TempDir &prefix, const char *place) {
         acl(5, {{ACL_USER, 7, other.uid}}, 5)(prefix, kModuleFile.c_str());
         ASSERT_EQ(chown(prefix.file(place).c_str(), uid_t(-1), other.gid), 0);
         acl(5, {{ACL_USER, 7, 0}}, 7)(prefix, place);
       },
       true, kForcedAway, PROMPT_EXIT_NO_DISPLAY, PROMPT_MSG_FORCED_NO_DISPLAY, {":9876"}},
      // A link on the way that the second account put in a sticky
      // directory, and may point elsewhere at any time.
      {"link_of_another_account", true, real, 0755, 0755, "lib/velo",
       [&](const velo_test::TempDir &prefix, const char *place) {
         ASSERT_EQ(chmod(prefix.file("lib").c_str(), 01777), 0);
         ASSERT_EQ(rename(prefix.file(place).c_str(), prefix.file("velo").c_str()), 0);
         ASSERT_EQ(symlink("../velo", prefix.file(place).c_str()), 0);
         ASSERT_EQ(lchown(prefix.file(place).c_str(), other.uid, other.gid), 0);
       },
       true, kForcedAway, PROMPT_EXIT_NO_DISPLAY, PROMPT_MSG_FOREIGN_FRONT,
       {"<P>/lib/velo", other_name}},
      // The libraries the module brings, where they lie beside
      // libveloplatform, are vetted as the module is.
      {"brought_library_beside", true, real, 0755, 0755, "lib/" VELO_MOTIF_SONAME,
       [](const velo_test::TempDir &prefix, const char *place) {
         prefix.write(place, ReadFile(VELO_MOTIF_PATH));
       },
       false, kForcedAway, PROMPT_EXIT_NO_DISPLAY, PROMPT_MSG_FORCED_NO_DISPLAY, {":9876"}},
      {"brought_library_truncated", true, real, 0755, 0755, "lib/" VELO_MOTIF_SONAME,
       [](const velo_test::TempDir &prefix, const char *place) {
         prefix.write(place, ReadFile(VELO_MOTIF_PATH).substr(0, 4000));
       },
       false, kForced, PROMPT_EXIT_NO_DISPLAY, PROMPT_MSG_BROKEN_FRONT,
       {"<P>/lib/" VELO_MOTIF_SONAME, "truncated"}},
      {"team_writes_a_brought_library", true, real, 0755, 0755, "lib/" VELO_MOTIF_SONAME,
       [&](const velo_test::TempDir &prefix, const char *place) {
         prefix.write(place, ReadFile(VELO_MOTIF_PATH));
         chgrp(team.gid, 0775)(prefix, place);
       },
       true, kForcedAway, PROMPT_EXIT_NO_DISPLAY, PROMPT_MSG_GROUP_WRITES_FRONT,
       {"<P>/lib/" VELO_MOTIF_SONAME, "\"" + team.name + "\"", other_name}},
      // No regular file at the module's name: refused before it is opened
      // (a FIFO would wait, a device act), with no advice to change it.
      {"fifo_at_the_module", true, real, 0755, 0755, "lib/velo/querant_motif.so",
       [](const velo_test::TempDir &prefix, const char *place) {
         ASSERT_EQ(unlink(prefix.file(place).c_str()), 0);
         ASSERT_EQ(mkfifo(prefix.file(place).c_str(), 0644), 0);
       },
       false, kForced, PROMPT_EXIT_NO_DISPLAY, PROMPT_MSG_BROKEN_FRONT,
       {kModule, "not a regular file"}},
      {"link_to_a_device", true, real, 0755, 0755, "lib/velo/querant_motif.so",
       [](const velo_test::TempDir &prefix, const char *place) {
         ASSERT_EQ(unlink(prefix.file(place).c_str()), 0);
         ASSERT_EQ(symlink("/dev/null", prefix.file(place).c_str()), 0);
       },
       false, {}, PROMPT_EXIT_NO, PROMPT_MSG_BROKEN_FRONT, {"/dev/null", "not a regular file"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    if (c.second && !have_team) continue;  // reported below as a skip
    velo_test::TempDir prefix;
    ASSERT_EQ(chmod(prefix.path().c_str(), 0755), 0);
    ASSERT_EQ(mkdir(prefix.file("bin").c_str(), 0755), 0);
    std::string copy = prefix.file("bin/querant");
    prefix.write("bin/querant", ReadFile(QUERANT_PATH));
    ASSERT_EQ(chmod(copy.c_str(), 0755), 0);
    velo_test::RunOptions options;
    options.input = "no\n";
    options.set_env = c.env;
    if (c.libraries) {
      ASSERT_EQ(mkdir(prefix.file("lib").c_str(), 0755), 0);
      prefix.write("lib/" VELO_PLATFORM_SONAME, ReadFile(VELO_PLATFORM_PATH));
      options.set_env.push_back("LD_LIBRARY_PATH=" + prefix.file("lib"));
    }
    if (!c.module.empty()) {
      ASSERT_EQ(mkdir(prefix.file("lib/velo").c_str(), 0755), 0);
      prefix.write("lib/velo/querant_motif.so", c.module);
      std::string module = prefix.file("lib/velo/querant_motif.so");
      ASSERT_EQ(chmod(module.c_str(), c.module_mode), 0);
      ASSERT_EQ(chmod(prefix.file("lib/velo").c_str(), c.dir_mode), 0);
    }
    if (c.plant) c.plant(prefix, c.place);
    velo_test::RunResult r =
        velo_test::run_program(copy, {"yes_no", "-prompt", "Go?", "-prefer_gui"}, options);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.signal, 0) << strsignal(r.signal);
    EXPECT_EQ(r.status, c.status) << r.err;
    // The one line, and (on the terminal) the question after it.
    std::string line;
    if (c.position >= 0) {
      std::string args[3];
      for (size_t i = 0; i < c.args.size() && i < 3; ++i) {
        args[i] = c.args[i];
        for (size_t at; (at = args[i].find("<P>")) != std::string::npos;)
          args[i].replace(at, 3, prefix.path());
      }
      line = copy + ": Error: " +
             querant_test::msg(c.position, args[0].c_str(), args[1].c_str(), args[2].c_str());
    }
    EXPECT_EQ(r.err, line + (c.status == PROMPT_EXIT_NO ? "Go? [Yes/no/abort] " : ""));
  }
  if (!have_team) VELO_SKIP(second_account) << no_account;
}

// A group's members are known whole only where the databases that give
// accounts their groups are local files (a directory service need not list
// its accounts): elsewhere a group-writable place is refused unless the
// group is a trusted account's own.
TEST(QuerantFrontEnd, GroupMembersKnownFromLocalFilesOnly) {
  const struct {
    const char *nsswitch;
    bool listed;
  } cases[] = {
      {"", true},  // no file: files
      {"passwd: files systemd\ngroup: files systemd\nhosts: files dns mdns4\n", true},
      {"passwd:\tfiles [NOTFOUND=return] db\ngroup: files [ !UNAVAIL=return ] systemd\n", true},
      {"passwd: files # sss\n#group: ldap\n", true},
      {"passwd: files sss\ngroup: files\n", false},
      {"passwd: files\ngroup:files ldap\n", false},
      {"passwd: files\ngroup: files\ninitgroups: files winbind\n", false},
      {"passwd: compat\ngroup: compat\n", false},  // with NIS entries
  };
  for (const auto &c : cases)
    EXPECT_EQ(front_module::lists_every_account(c.nsswitch), c.listed) << c.nsswitch;
}

struct DialogCase {
  const char *name;
  std::vector<std::string> args;  // after the kind word; -outfile and -prefer_gui added
  const char *title;
  std::function<void(Display *, Window)> answer;
  int status;
  const char *outfile;  // expected contents, or null: not written
};

void Keys(Display *display, std::initializer_list<const char *> keys) {
  for (const char *key : keys) velo_test::PressKey(display, key);
}

// What is wrong with a dialog's window as the server has it; nothing when
// it is right.
using Look = std::function<std::string(Window)>;

// Runs querant for the case, lets `look` see its dialog's window until it
// is right (the dialog lays itself out once it shows: waited for under a
// bound that only a fault reaches), answers, and checks the status and
// the output file.
void AskAndAnswer(Display *display, const velo_test::TempDir &dir, const DialogCase &c,
                  const std::vector<std::string> &env = {}, const Look &look = nullptr) {
  SCOPED_TRACE(c.name);
  std::string outfile = dir.path() + "/" + c.name + ".out";
  std::vector<std::string> args = c.args;
  // proceed and yes_no answer by their status alone.
  if (args[0] != "proceed" && args[0] != "yes_no") args.insert(args.end(), {"-outfile", outfile});
  args.push_back("-prefer_gui");
  querant_test::Beside querant(args, Options(env));

  Window window = velo_test::FindWindowByName(display, c.title);
  EXPECT_NE(window, 0u);
  if (window != 0) {
    // Only the dialog shows: the top-level shell "querant" stays unmapped.
    EXPECT_EQ(velo_test::FindWindowByClass(display, "querant", 0), 0u);
    if (look) {
      std::string wrong;
      velo_test::Wait("the dialog as it should look").quiet().until(
          [&] { return (wrong = look(window)).empty(); });
      EXPECT_EQ(wrong, "");
    }
    EXPECT_NE(velo_test::Screenshot(display, window, std::string("querant_") + c.name), "");
    velo_test::FocusWindow(display, window);
    XSync(display, False);
    c.answer(display, window);
  }
  const velo_test::RunResult &result = querant.result();
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.status, c.status) << result.err;
  EXPECT_EQ(ReadFile(outfile), c.outfile != nullptr ? c.outfile : "<none>");
}

TEST(QuerantMotif, EachDialogAnswersThroughOutfileAndStatus) {
  velo_test::Xvfb x;
  ASSERT_TRUE(x.ok());
  Display *display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  velo_test::TempDir dir;
  std::string password_shown;
  auto escape = [](Display *d, Window) { Keys(d, {"Escape"}); };

  const DialogCase cases[] = {
      {"text", {"text", "-prompt", "Your name?"}, "Tarsel Prompt",
       [](Display *d, Window) { velo_test::TypeText(d, "Ada Lovelace\n"); }, PROMPT_EXIT_OK, "Ada Lovelace"},
      {"text_closed", {"text", "-prompt", "Your name?"}, "Tarsel Prompt",
       [](Display *d, Window w) { velo_test::SendDeleteWindow(d, w); }, PROMPT_EXIT_ABORT, nullptr},
      {"password", {"password", "-prompt", "Password:"}, "Tarsel Prompt",
       [&](Display *d, Window w) {
         velo_test::TypeText(d, "s3cret");
         velo_test::PressKey(d, "Home", true);  // select what the field shows
         password_shown = velo_test::PrimarySelection(d, velo_test::kHangMs, "STRING", w);
         Keys(d, {"End", "Return"});
       },
       PROMPT_EXIT_OK, "s3cret"},
      {"file", {"file", "-prompt", "Which file?", "-default", "/tmp/chosen.txt"}, "Tarsel",
       [](Display *d, Window) { Keys(d, {"Return"}); }, PROMPT_EXIT_OK, "/tmp/chosen.txt"},
      {"list", {"list", "-prompt", "Pick one:", "-items", "alpha,beta,gamma"}, "Tarsel Prompt",
       [](Display *d, Window) { Keys(d, {"Down", "space", "Return"}); }, PROMPT_EXIT_OK, "beta\n"},
      {"list_choices", {"list", "-prompt", "Pick some:", "-items", "alpha,beta,gamma", "-choices"},
       "Tarsel Prompt", [](Display *d, Window) { Keys(d, {"space", "Down", "Down", "space", "Return"}); },
       PROMPT_EXIT_OK, "alpha\ngamma\n"},
      {"list_closed", {"list", "-prompt", "Pick:", "-items", "a,b"}, "Tarsel Prompt",
       [](Display *d, Window w) { velo_test::SendDeleteWindow(d, w); }, PROMPT_EXIT_ABORT, nullptr},
      {"proceed", {"proceed", "-prompt", "Go on?"}, "Tarsel",
       [](Display *d, Window) { Keys(d, {"Return"}); }, PROMPT_EXIT_OK, nullptr},
      {"proceed_abort", {"proceed", "-prompt", "Go on?", "-default", "abort", "-type", "warning"},
       "Tarsel", [](Display *d, Window) { Keys(d, {"Return"}); }, PROMPT_EXIT_ABORT, nullptr},
      {"yes_no", {"yes_no", "-prompt", "Delete it?"}, "Tarsel",
       [](Display *d, Window) { Keys(d, {"Return"}); }, PROMPT_EXIT_OK, nullptr},
      {"yes_no_no", {"yes_no", "-prompt", "Delete it?", "-default", "no", "-type", "error"},
       "Tarsel", [](Display *d, Window) { Keys(d, {"Return"}); }, PROMPT_EXIT_NO, nullptr},
      {"yes_no_abort", {"yes_no", "-prompt", "Delete it?", "-default", "abort"}, "Tarsel",
       [](Display *d, Window) { Keys(d, {"Return"}); }, PROMPT_EXIT_ABORT, nullptr},
      // Escape: No when shown, else Abort; with neither the dialog waits.
      {"yes_no_escape", {"yes_no", "-prompt", "Delete it?"}, "Tarsel",
       [](Display *d, Window) { Keys(d, {"Escape"}); }, PROMPT_EXIT_NO, nullptr},
      {"yes_no_yes_abort_escape", {"yes_no", "-prompt", "Delete it?", "-mask", "yes,abort"},
       "Tarsel", [](Display *d, Window) { Keys(d, {"Escape"}); }, PROMPT_EXIT_ABORT, nullptr},
      {"proceed_escape", {"proceed", "-prompt", "Go on?"}, "Tarsel",
       [](Display *d, Window) { Keys(d, {"Escape"}); }, PROMPT_EXIT_ABORT, nullptr},
      // Escape ignored: the Return after it answers.
      {"proceed_only_escape", {"proceed", "-prompt", "Go on?", "-mask", "proceed"}, "Tarsel",
       [](Display *d, Window) { Keys(d, {"Escape", "Return"}); }, PROMPT_EXIT_OK, nullptr},
      // The dialogs that show Abort: Escape aborts, with no output file.
      {"text_escape", {"text", "-prompt", "Name?", "-default", "dev"}, "Tarsel Prompt", escape, PROMPT_EXIT_ABORT,
       nullptr},
      {"multi_line_escape", {"text", "-prompt", "Lines?", "-multi_line"}, "Tarsel Prompt", escape,
       PROMPT_EXIT_ABORT, nullptr},
      {"password_escape", {"password", "-prompt", "Password:"}, "Tarsel Prompt", escape, PROMPT_EXIT_ABORT,
       nullptr},
      {"list_escape", {"list", "-prompt", "Pick:", "-items", "a,b"}, "Tarsel Prompt", escape, PROMPT_EXIT_ABORT,
       nullptr},
      {"list_choices_escape", {"list", "-prompt", "Pick:", "-items", "a,b", "-choices"},
       "Tarsel Prompt", escape, PROMPT_EXIT_ABORT, nullptr},
      {"file_escape", {"file", "-prompt", "Which file?"}, "Tarsel", escape, PROMPT_EXIT_ABORT, nullptr},
      // A default is replaced by what is typed; a control key inserts nothing.
      {"text_default_replaced", {"text", "-prompt", "Branch?", "-default", "dev_feature"},
       "Tarsel Prompt", [](Display *d, Window) { velo_test::TypeText(d, "my_branch\n"); }, PROMPT_EXIT_OK,
       "my_branch"},
      {"file_default_replaced", {"file", "-prompt", "Which file?", "-default", "/tmp/chosen.txt"},
       "Tarsel", [](Display *d, Window) { velo_test::TypeText(d, "/tmp/mine.txt\n"); }, PROMPT_EXIT_OK,
       "/tmp/mine.txt"},
      {"text_control_key", {"text", "-prompt", "Name?"}, "Tarsel Prompt",
       [](Display *d, Window) {
         velo_test::TypeText(d, "a");
         velo_test::PressKey(d, "a", false, true);
         velo_test::TypeText(d, "b\n");
       },
       PROMPT_EXIT_OK, "ab"},
  };
  for (const DialogCase &c : cases) AskAndAnswer(display, dir, c);
  EXPECT_EQ(password_shown, "******");
  XCloseDisplay(display);
}

// On a 640 x 480 screen, in a UTF-8 locale with the product's scheme: every
// dialog with a 187-character question lies wholly on the screen as the
// server has it, accented text takes the room of the same text without
// accents, and the answers reach the output file byte for byte.
TEST(QuerantMotif, DialogsFitASmallScreenAndShowNonAsciiText) {
  velo_test::Xvfb x("640x480x24");
  ASSERT_TRUE(x.ok());
  Display *display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  velo_test::TempDir dir;
  const std::vector<std::string> env = {
      "LANG=C.UTF-8", "LC_ALL=",
      "SCHEMESEARCHPATH=" + std::string(VELO_SOURCE_DIR) + "/ui/config/%T/%N%S"};
  const std::string plain =
      "The answer file for the cafe lies on a file system that is nearly full, so writing the "
      "answer may fail part of the way and leave a file that holds only a part of it; go on "
      "with it anyway?";
  std::string accented = plain;
  accented.replace(accented.find("cafe"), 4, "caf\xc3\xa9");
  ASSERT_EQ(plain.size(), 187u);
  const std::string cafe = "caf\xc3\xa9", naive = "na\xc3\xafve";
  const std::string long_item(300, 'x');
  const std::string long_path = dir.path() + "/" + naive + std::string(150, 'n') + ".txt";

  auto enter = [](Display *d, Window) { Keys(d, {"Return"}); };
  const DialogCase cases[] = {
      {"fit_proceed_plain", {"proceed", "-prompt", plain}, "Tarsel", enter, PROMPT_EXIT_OK, nullptr},
      {"fit_proceed_accented", {"proceed", "-prompt", accented}, "Tarsel", enter, PROMPT_EXIT_OK, nullptr},
      {"fit_yes_no", {"yes_no", "-prompt", accented}, "Tarsel", enter, PROMPT_EXIT_OK, nullptr},
      {"fit_text", {"text", "-prompt", accented, "-default", naive}, "Tarsel Prompt", enter, 0,
       naive.c_str()},
      {"fit_list", {"list", "-prompt", accented, "-items", cafe + "," + naive + "," + long_item},
       "Tarsel Prompt", [](Display *d, Window) { Keys(d, {"Down", "space", "Return"}); }, PROMPT_EXIT_OK,
       "na\xc3\xafve\n"},
      {"fit_file", {"file", "-prompt", accented, "-default", long_path}, "Tarsel", enter, 0,
       long_path.c_str()},
  };
  std::vector<int> widths;
  for (const DialogCase &c : cases) {
    AskAndAnswer(display, dir, c, env, [&](Window window) -> std::string {
      velo_test::ScreenRect rect = velo_test::WindowRect(display, window);
      if (!velo_test::OnScreen(display, rect)) return "off the screen: " + Text(rect);
      widths.push_back(rect.width);
      return "";
    });
  }
  ASSERT_GE(widths.size(), 2u);
  EXPECT_NEAR(widths[0], widths[1], 2);
  XCloseDisplay(display);
}

// The window below `top` that is taller than its parent lets through (a
// prompt in a scrolled area), and that parent, as the server has them;
// zeros when there is none.
struct Scrolled {
  Window content = 0, view = 0;
};
Scrolled FindScrolled(Display *display, Window top) {
  Scrolled found;
  Window root, parent, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, top, &root, &parent, &children, &count)) return found;
  XWindowAttributes outer;
  XGetWindowAttributes(display, top, &outer);
  for (unsigned i = 0; i < count && found.content == 0; ++i) {
    XWindowAttributes inner;
    if (XGetWindowAttributes(display, children[i], &inner) && inner.map_state == IsViewable &&
        inner.height > outer.height + 100)
      found = {children[i], top};
    else
      found = FindScrolled(display, children[i]);
  }
  if (children != nullptr) XFree(children);
  return found;
}

// A question listing 60 files is asked whole, in every dialog kind, on a
// small and a common screen: the question on its last line is in sight
// when the dialog opens, the rest scrolled above it, the dialog on the
// screen; Return answers it.
TEST(QuerantMotif, TallPromptOpensOnItsLastLine) {
  std::string prompt;
  for (int i = 1; i <= 60; ++i) prompt += "  /srv/build/output/file-" + std::to_string(i) + ".o\n";
  prompt += "Delete all 60 files listed above?";
  for (const char *screen : {"640x480x24", "1024x768x24"}) {
    velo_test::Xvfb x(screen);
    ASSERT_TRUE(x.ok());
    Display *display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    velo_test::TempDir dir;
    auto enter = [](Display *d, Window) { Keys(d, {"Return"}); };
    const DialogCase cases[] = {
        {"tall_yes_no", {"yes_no", "-prompt", prompt}, "Tarsel", enter, PROMPT_EXIT_OK, nullptr},
        {"tall_text", {"text", "-prompt", prompt, "-default", "x"}, "Tarsel Prompt", enter, PROMPT_EXIT_OK, "x"},
        {"tall_list", {"list", "-prompt", prompt, "-items", "a,b"}, "Tarsel Prompt",
         [](Display *d, Window) { Keys(d, {"space", "Return"}); }, PROMPT_EXIT_OK, "a\n"},
        {"tall_file", {"file", "-prompt", prompt, "-default", "/tmp/f"}, "Tarsel", enter, PROMPT_EXIT_OK,
         "/tmp/f"},
    };
    for (const DialogCase &c : cases) {
      SCOPED_TRACE(screen);
      AskAndAnswer(display, dir, c, {}, [&](Window window) -> std::string {
        velo_test::ScreenRect dialog = velo_test::WindowRect(display, window);
        if (!velo_test::OnScreen(display, dialog)) return "off the screen: " + Text(dialog);
        Scrolled scrolled = FindScrolled(display, window);
        if (scrolled.content == 0) return "no scrolled prompt";
        velo_test::ScreenRect content = velo_test::WindowRect(display, scrolled.content);
        velo_test::ScreenRect view = velo_test::WindowRect(display, scrolled.view);
        if (!velo_test::OnScreen(display, view)) return "view off the screen: " + Text(view);
        // The prompt's end shows at the bottom of its view, its start
        // above the view.
        if (content.y + content.height > view.y + view.height ||
            content.y + content.height < view.y + view.height / 2 || content.y >= view.y)
          return "prompt " + Text(content) + " in " + Text(view);
        return "";
      });
    }
    XCloseDisplay(display);
  }
}

// A long list takes about half the screen's height for its rows, a short
// one only what it needs; a dialog widened for a long item or prompt is
// centred on the screen.
TEST(QuerantMotif, ListsAndWideDialogsUseTheScreen) {
  std::string many;
  for (int i = 1; i <= 200; ++i) many += (i > 1 ? "," : "") + ("branch-" + std::to_string(i));
  const std::string wide_item(300, 'w');
  std::string wide_prompt;
  for (int i = 0; i < 12; ++i) wide_prompt += "a rather long question that goes on and on ";
  wide_prompt += "?";
  for (const char *screen : {"640x480x24", "1024x768x24"}) {
    SCOPED_TRACE(screen);
    velo_test::Xvfb x(screen);
    ASSERT_TRUE(x.ok());
    Display *display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const int screen_height = DisplayHeight(display, DefaultScreen(display));
    const int screen_width = DisplayWidth(display, DefaultScreen(display));
    velo_test::TempDir dir;
    const struct {
      DialogCase ask;
      int least_height, most_height;  // of the dialog, in halves of the screen's height
    } cases[] = {
        {{"many_items", {"list", "-prompt", "Branch?", "-items", many}, "Tarsel Prompt",
          [](Display *d, Window) { Keys(d, {"space", "Return"}); }, PROMPT_EXIT_OK, "branch-1\n"},
         1, 2},
        {{"few_items", {"list", "-prompt", "Branch?", "-items", "a,b,c"}, "Tarsel Prompt",
          [](Display *d, Window) { Keys(d, {"space", "Return"}); }, PROMPT_EXIT_OK, "a\n"},
         0, 1},
        {{"wide_item", {"list", "-prompt", "Which?", "-items", "short," + wide_item},
          "Tarsel Prompt", [](Display *d, Window) { Keys(d, {"space", "Return"}); }, PROMPT_EXIT_OK,
          "short\n"},
         0, 1},
        {{"wide_prompt", {"yes_no", "-prompt", wide_prompt}, "Tarsel",
          [](Display *d, Window) { Keys(d, {"Return"}); }, PROMPT_EXIT_OK, nullptr},
         0, 1},
    };
    for (const auto &c : cases) {
      AskAndAnswer(display, dir, c.ask, {}, [&](Window window) -> std::string {
        velo_test::ScreenRect dialog = velo_test::WindowRect(display, window);
        if (!velo_test::OnScreen(display, dialog) ||
            std::abs(dialog.x + dialog.width / 2 - screen_width / 2) > 1 ||
            std::abs(dialog.y + dialog.height / 2 - screen_height / 2) > 1 ||
            dialog.height < c.least_height * screen_height / 2 ||
            dialog.height > c.most_height * screen_height / 2)
          return "not whole, centred and of its height: " + Text(dialog);
        return "";
      });
    }
    XCloseDisplay(display);
  }
}

// A server that dies under an open question is no answer: one line on
// standard error, the abort status, and no output file.
TEST(QuerantMotif, LostDisplayAbandonsTheQuestion) {
  velo_test::TempDir dir;
  for (const char *kind : {"text", "yes_no"}) {
    SCOPED_TRACE(kind);
    velo_test::Xvfb x;
    ASSERT_TRUE(x.ok());
    Display *display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    std::string outfile = dir.path() + "/" + kind + ".out";
    std::vector<std::string> args = {kind, "-prompt", "Still there?", "-prefer_gui"};
    if (std::string(kind) == "text") args.insert(args.end(), {"-outfile", outfile});
    querant_test::Beside querant(args, Options({}));
    Window window = velo_test::FindWindowByName(
        display, std::string(kind) == "text" ? "Tarsel Prompt" : "Tarsel");
    EXPECT_NE(window, 0u);
    XCloseDisplay(display);
    x.kill_server();
    const velo_test::RunResult &result = querant.result();
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.status, PROMPT_EXIT_ABORT) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_NE(result.err.find("Lost the connection to the X display"), std::string::npos)
        << result.err;
    EXPECT_EQ(ReadFile(outfile), "<none>");
  }
}

// A script's own server, fresh and with no other client, resets when its
// last client leaves, dropping every connection. Each run must ask in the
// dialog: none falls back to the terminal (exit 2, no input) or dies of
// SIGPIPE. The test becomes a client only once the dialog shows, seen from
// the screen's file: sooner, it would keep the server from resetting.
TEST(QuerantMotif, FreshServerWithNoOtherClientAsksEveryTime) {
  const int kRuns = 12;
  velo_test::XvfbOptions options;
  options.reset_when_idle = true;
  options.screen_in_file = true;
  for (int run = 0; run < kRuns; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    velo_test::Xvfb x("320x240x24", options);
    ASSERT_TRUE(x.ok());
    querant_test::Beside querant({"yes_no", "-prompt", "Go?", "-prefer_gui"}, Options({}));
    velo_test::Wait("a dialog on the screen or querant's end").until(
        [&] { return querant.ended() || x.screen_shows_anything(); });
    if (!querant.ended()) {
      Display *display = XOpenDisplay(nullptr);
      ASSERT_NE(display, nullptr);
      Window window = velo_test::FindWindowByName(display, "Tarsel");
      EXPECT_NE(window, 0u);
      if (window != 0) {
        velo_test::FocusWindow(display, window);
        Keys(display, {"Return"});
      }
      XCloseDisplay(display);
    }
    const velo_test::RunResult &result = querant.result();
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.signal, 0) << strsignal(result.signal);
    ASSERT_EQ(result.status, PROMPT_EXIT_OK) << result.err;
  }
}

// Only a dialog that takes typing opens an input method, with its Compose
// table, a large file to read in a UTF-8 locale: there a compose sequence
// and a key of a non-ASCII character type what they stand for. The other
// dialogs never open the Compose table, here a FIFO that nobody writes:
// opening it would wait for ever.
class QuerantMotifScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x_.ok());
    display_ = XOpenDisplay(nullptr);
    ASSERT_NE(display_, nullptr);
  }
  void TearDown() override {
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  velo_test::Xvfb x_;
  Display *display_ = nullptr;
  velo_test::TempDir dir_;
};

TEST_F(QuerantMotifScreen, OnlyDialogsThatTakeTypingComposeCharacters) {
  const std::string compose = dir_.write("Compose", "<Multi_key> <e> <e> : \"\xe2\x82\xac\"\n");
  const std::string fifo = dir_.file("ComposeFifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  auto type = [](Display *d, Window) { Keys(d, {"Multi_key", "e", "e", "eacute", "Return"}); };
  auto enter = [](Display *d, Window) { Keys(d, {"Return"}); };
  const DialogCase typing[] = {
      {"compose_text", {"text", "-prompt", "Say:"}, "Tarsel Prompt", type, PROMPT_EXIT_OK,
       "\xe2\x82\xac\xc3\xa9"},
      {"compose_password", {"password", "-prompt", "Say:"}, "Tarsel Prompt", type, PROMPT_EXIT_OK,
       "\xe2\x82\xac\xc3\xa9"},
  };
  const DialogCase shown_only[] = {
      {"no_compose_yes_no", {"yes_no", "-prompt", "Go?"}, "Tarsel", enter, PROMPT_EXIT_OK, nullptr},
      {"no_compose_proceed", {"proceed", "-prompt", "Go?"}, "Tarsel", enter, PROMPT_EXIT_OK, nullptr},
      {"no_compose_list", {"list", "-prompt", "Pick:", "-items", "a,b"}, "Tarsel Prompt",
       [](Display *d, Window) { Keys(d, {"Down", "space", "Return"}); }, PROMPT_EXIT_OK, "b\n"},
  };
  for (const DialogCase &c : typing)
    AskAndAnswer(display_, dir_, c, {"LC_ALL=C.UTF-8", "XCOMPOSEFILE=" + compose});
  for (const DialogCase &c : shown_only)
    AskAndAnswer(display_, dir_, c, {"LC_ALL=C.UTF-8", "XCOMPOSEFILE=" + fifo});
}

// A dialog that takes typing opens its input method only once it shows,
// reading the whole Compose table of the locale meanwhile: keys typed at
// once, while it reads, are neither lost nor taken uncomposed, whether
// from the locale's table or from the user's own.
TEST_F(QuerantMotifScreen, KeysTypedAsTheDialogShowsAreComposed) {
  const std::string compose =
      dir_.write("Compose", "include \"%L\"\n<Multi_key> <q> <q> : \"\xe2\x82\xac\"\n");
  // "/tmp/a€b×éc": a, the user's sequence, b, the locale's, a key of its own.
  const std::string typed = "/tmp/a\xe2\x82\xac" "b\xc3\x97\xc3\xa9" "c";
  const struct {
    const char *name;
    std::vector<std::string> args;
    const char *title;
  } cases[] = {
      {"text", {"text", "-prompt", "Say:"}, "Tarsel Prompt"},
      {"password", {"password", "-prompt", "Say:"}, "Tarsel Prompt"},
      {"file", {"file", "-prompt", "Say:", "-default", "x"}, "Tarsel"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string outfile = dir_.file(std::string(c.name) + ".out");
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"-outfile", outfile, "-prefer_gui"});
    querant_test::Beside querant(args, Options({"LC_ALL=C.UTF-8", "XCOMPOSEFILE=" + compose}));
    Window window = velo_test::FindWindowByName(display_, c.title);
    EXPECT_NE(window, 0u);
    if (window != 0) {
      velo_test::FocusWindow(display_, window);
      velo_test::TypeText(display_, "/tmp/a");
      Keys(display_, {"Multi_key", "q", "q", "b", "Multi_key", "x", "x", "eacute", "c", "Return"});
    }
    const velo_test::RunResult &result = querant.result();
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.status, PROMPT_EXIT_OK) << result.err;
    EXPECT_EQ(ReadFile(outfile), typed);
  }
}

// RESOURCE_MANAGER is any client's to set: a font no server can open is
// reported and the question is still asked and answered.
TEST(QuerantMotif, ResourceThatFailsOnTheServerIsOnlyReported) {
  velo_test::Xvfb x;
  ASSERT_TRUE(x.ok());
  Display *display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  const char resources[] = "*fontList: -*-fixed-*-*-*-*-30000-*-*-*-*-*-*-*\n";
  XChangeProperty(display, DefaultRootWindow(display), XA_RESOURCE_MANAGER, XA_STRING, 8,
                  PropModeReplace, reinterpret_cast<const unsigned char *>(resources),
                  int(sizeof resources - 1));
  XSync(display, False);
  querant_test::Beside querant({"yes_no", "-prompt", "Go?", "-prefer_gui"}, Options({}));
  Window window = velo_test::FindWindowByName(display, "Tarsel");
  EXPECT_NE(window, 0u);
  if (window != 0) {
    velo_test::FocusWindow(display, window);
    XSync(display, False);
    Keys(display, {"Return"});
  }
  const velo_test::RunResult &result = querant.result();
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.status, PROMPT_EXIT_OK) << result.err;
  EXPECT_NE(result.err.find("X Error of failed request:  BadAlloc"), std::string::npos)
      << result.err;
  EXPECT_NE(result.err.find("X_OpenFont"), std::string::npos) << result.err;
  XCloseDisplay(display);
}

// The toolkit on the display, with the handlers querant installs; exits 99
// without a display.
std::pair<XtAppContext, Display *> StartWithQuerantsHandlers() {
  XtToolkitInitialize();
  XtAppContext app = XtCreateApplicationContext();
  int argc = 1;
  char name[] = "querant";
  char *argv[] = {name, nullptr};
  Display *display = XtOpenDisplay(app, nullptr, "querant", "querant", nullptr, 0, &argc, argv);
  if (!display) std::exit(99);
  prompt_catch_x_errors(app);
  return std::make_pair(app, display);
}

// A request written to a display that is gone fails with EPIPE and raises
// SIGPIPE, which would end querant without a word: it ends as a lost
// display. The display here is a socket whose far end reads no more, so
// that the write, not a read, finds it gone.
TEST(QuerantMotif, WriteToALostDisplayEndsAsDisplayLost) {
  velo_test::Xvfb x;
  ASSERT_TRUE(x.ok());
  velo_test::ChildResult r = velo_test::run_in_child([] {
    Display *display = StartWithQuerantsHandlers().second;
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0 || shutdown(pair[1], SHUT_RD) != 0)
      std::exit(98);
    dup2(pair[0], ConnectionNumber(display));
    XNoOp(display);
    XFlush(display);
    std::exit(0);
  });
  EXPECT_EQ(r.signal, 0) << strsignal(r.signal);
  EXPECT_EQ(r.exit_code, PROMPT_EXIT_ABORT) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_NE(r.err.find("Lost the connection to the X display"), std::string::npos) << r.err;
}

// A fatal protocol error and a toolkit error abandon the question with the
// abort status and one line, through the handlers querant installs.
TEST(QuerantMotif, FatalProtocolAndToolkitErrorsExitWithAbort) {
  velo_test::Xvfb x;
  ASSERT_TRUE(x.ok());
  auto start = StartWithQuerantsHandlers;
  EXPECT_EXIT(
      {
        Display *display = start().second;
        XMapWindow(display, 0x7fffff);  // a window that does not exist
        XSync(display, False);
        std::exit(0);
      },
      testing::ExitedWithCode(PROMPT_EXIT_ABORT), "X error .* in request X_MapWindow; the question is abandoned");
  EXPECT_EXIT(
      {
        XtAppError(start().first, "Widget tree broken");
        std::exit(0);
      },
      testing::ExitedWithCode(PROMPT_EXIT_ABORT), "Widget tree broken; the question is abandoned");
}

// Only errors a resource value can cause are survived.
TEST(QuerantMotif, WhichProtocolErrorsEndTheQuestion) {
  EXPECT_EQ(prompt_x_error_is_fatal(X_OpenFont, BadAlloc), 0);
  EXPECT_EQ(prompt_x_error_is_fatal(X_AllocNamedColor, BadName), 0);
  EXPECT_EQ(prompt_x_error_is_fatal(X_ChangeGC, BadFont), 0);
  EXPECT_EQ(prompt_x_error_is_fatal(X_MapWindow, BadWindow), 1);
  EXPECT_EQ(prompt_x_error_is_fatal(X_CreateWindow, BadMatch), 1);
  EXPECT_EQ(prompt_x_error_is_fatal(X_ChangeProperty, BadAlloc), 1);
}

}  // namespace
