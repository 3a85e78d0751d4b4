/*
 * Creates a system user and a group that lists it, on demand, and runs shell scripts as that user.
 * Both creators work alike: look in the system database, run the tool if the entry is missing,
 * look again, and retry after a pause. The database decides success, not the tool's exit status,
 * which lets concurrent programs race for the same names. The team needs the account first, so
 * second_account_team obtains it itself.
 */
#include "support/second_account.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace velo_test {

namespace {

constexpr char kName[] = "velo-second";
constexpr char kTeam[] = "velo-team";

// Leaves *account untouched when the user is missing.
bool look_up(Account *account) {
  const passwd *pw = getpwnam(kName);
  if (!pw) return false;
  *account = Account{kName, pw->pw_uid, pw->pw_gid};
  return true;
}

// A group that exists without the member counts as missing, so the caller goes on to add it.
bool team_lists_account(Group *team) {
  const group *gr = getgrnam(kTeam);
  if (!gr) return false;
  for (char *const *member = gr->gr_mem; member && *member; ++member) {
    if (std::string(*member) == kName) {
      *team = Group{kTeam, gr->gr_gid};
      return true;
    }
  }
  return false;
}

}  // namespace

bool second_account(Account *account, std::string *reason) {
  // Checked before the lookup, so an account left by an earlier run does not count without root.
  if (geteuid() != 0) {
    *reason = "needs root to act as a second user";
    return false;
  }
  // Another test program may be making it at the same moment: useradd then
  // fails on the lock or on the name, and the account shows up all the same.
  for (int attempt = 0; attempt < 20; ++attempt) {
    if (look_up(account)) return true;
    RunResult made = run_program("/usr/sbin/useradd", {"--system", "--no-create-home", "--user-group",
                                                      "--shell", "/usr/sbin/nologin", kName});
    if (look_up(account)) return true;
    // Statuses 0, 9 and 10 lead to another look; any other one ends the attempts at once. The
    // pauses add up to at most two seconds.
    if (made.status != 0 && made.status != 9 && made.status != 10) {
      *reason = "useradd failed: " + made.err;
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  *reason = "the account did not appear";
  return false;
}

bool second_account_team(Group *team, std::string *reason) {
  Account account;
  if (!second_account(&account, reason)) return false;
  // As with the account, another program may be making it meanwhile.
  for (int attempt = 0; attempt < 20; ++attempt) {
    if (team_lists_account(team)) return true;
    RunResult made = run_program("/usr/sbin/groupadd", {"--system", kTeam});
    if (made.status != 0 && made.status != 9 && made.status != 10) {
      *reason = "groupadd failed: " + made.err;
      return false;
    }
    // Runs even when groupadd found the group in place, which completes a group whose member was
    // not yet added. Its result is ignored because the next lookup decides.
    run_program("/usr/bin/gpasswd", {"--add", kName, kTeam});
    if (team_lists_account(team)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  *reason = "the team group did not appear";
  return false;
}

RunResult run_as(const Account &account, const std::string &script,
                 const std::vector<std::string> &args, const RunOptions &options) {
  // The "--" keeps runuser from taking the shell's -c as its own option. `args` stay separate argv
  // entries, so the shell does not parse them as script text.
  std::vector<std::string> argv = {"-u", account.name, "--", "/bin/sh", "-c", script};
  argv.insert(argv.end(), args.begin(), args.end());
  return run_program("/usr/sbin/runuser", argv, options);
}

}  // namespace velo_test
