// sim_test, registry server side: the server host name the registry client
// reports, the registry password and the administration service's client
// lists. The live counter is "adm.client_lists" (sim_test::live).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim_test.h"
#include "sim_test_registry.h"

namespace sim_test {

// rgy_get_server_host's answer; nullopt (as after reset()) makes it fail.
SIM_TEST_API void set_server_host(const std::optional<std::string>& name);
// The password rgy_chk_access and mntrpc_chk_tag_priv accept; nullopt (as
// after reset()) accepts none.
SIM_TEST_API void set_registry_password(const std::optional<std::string>& password);

// One entry of a client list: the host's name (nullopt: an entry without
// one), its other broker texts (fields 1..9 as for set_host) and its last
// registry contact.
struct Client {
  std::optional<std::string> name;
  HostInfo fields;
  int32_t registry_last_contact = 0;
};
// The list adm_clnt_list_get hands out for the server, from now on.
SIM_TEST_API void set_client_list(const std::string& server, const std::vector<Client>& clients);

}  // namespace sim_test
