// sim_test, registry server side: the fixture's view of the admin world.
#include "sim_test_admin.h"

#include "world_admin.h"

namespace sim_test {

// Sets the admin world's server host, password and client lists, where the simulated calls read
// them.
void set_server_host(const std::optional<std::string>& name) { sim::admin().server_host = name; }

void set_registry_password(const std::optional<std::string>& password) {
  sim::admin().password = password;
}

void set_client_list(const std::string& server, const std::vector<Client>& clients) {
  std::vector<sim::ClientHost> hosts;
  for (const Client& c : clients) {
    sim::ClientHost h;
    h.fields.assign(CLNT_HOSTINFO_FIELDS, std::nullopt);
    h.fields[CLNT_HOSTINFO_HOST] = c.name;
    // Starts at 1, so c.fields[0] is never used. A short list leaves the remaining fields unset,
    // and extra ones are ignored.
    for (size_t f = 1; f < CLNT_HOSTINFO_FIELDS && f < c.fields.size(); ++f)
      h.fields[f] = c.fields[f];
    h.registry_last_contact = c.registry_last_contact;
    hosts.push_back(h);
  }
  sim::admin().clients[server] = hosts;
}

}  // namespace sim_test
