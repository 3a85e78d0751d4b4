// The registry server's side of the simulated world: the server host name
// the registry client reports, the registry password (checked by the
// registry client and the mount client alike), and the client list the
// administration service keeps per server host, with the arrays handed out.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "brkd.h"

namespace sim {

struct ClientHost {
  std::vector<std::optional<std::string>> fields;  // the ten host texts, by index
  int32_t registry_last_contact = 0;
};

class AdminWorld {
 public:
  std::optional<std::string> server_host;
  std::optional<std::string> password;
  std::map<std::string, std::vector<ClientHost>> clients;  // by server host name

  // A new array for the server's client list (null for none); tracked.
  clnt_entry_s* new_client_list(const std::string& server, int* count);
  // False (and a misuse flagged) for an array not handed out or freed.
  bool free_client_list(clnt_entry_s* entries);
  long live_client_lists() const { return long(m_lists.size()); }

  // Back to no server host, no password and no client lists; arrays still
  // held stay valid and counted.
  void reset();

 private:
  std::map<clnt_entry_s*, int> m_lists;  // array → count
};

AdminWorld& admin();  // world().admin()

}  // namespace sim
