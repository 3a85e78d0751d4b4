// A second login for tests that play another user on the machine: made once
// (as root) and kept, so that parallel and repeated runs find it in place.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "support/process.h"

namespace velo_test {

struct Account {
  std::string name;
  uid_t uid = 0;
  gid_t gid = 0;
};

// The test account, made with useradd when missing. False, with why in
// *reason, when the tests do not run as root or it cannot be had.
bool second_account(Account *account, std::string *reason);

struct Group {
  std::string name;
  gid_t gid = 0;
};

// A group that lists the second account as a member (a team's group, not
// its own), made with groupadd when missing and kept like the account.
// False, with why in *reason, when it cannot be had.
bool second_account_team(Group *team, std::string *reason);

// Runs /bin/sh -c script as the account (through runuser), in its own
// session; args follow as $0, $1, ...
RunResult run_as(const Account &account, const std::string &script,
                 const std::vector<std::string> &args = {}, const RunOptions &options = {});

}  // namespace velo_test
