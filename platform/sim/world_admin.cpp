// The registry server's side of the simulated world.
#include "world_admin.h"

#include <cstdlib>
#include <cstring>

#include "sim_probe.h"

namespace sim {

// Hands out a server's client list as an array of C records and takes it back. Each text is a copy
// of its own, and m_lists keeps the array's length, which free_client_list needs to release those
// texts. reset leaves m_lists alone, so an array still held can be freed afterwards.
clnt_entry_s* AdminWorld::new_client_list(const std::string& server, int* count) {
  *count = 0;
  auto it = clients.find(server);
  if (it == clients.end() || it->second.empty()) return nullptr;
  const std::vector<ClientHost>& hosts = it->second;
  // Zeroed memory leaves a field without a text null, which free accepts later.
  auto* entries = static_cast<clnt_entry_s*>(std::calloc(hosts.size(), sizeof(clnt_entry_s)));
  for (size_t i = 0; i < hosts.size(); ++i) {
    // Stops at the shorter of the record's field array and the host's texts.
    for (size_t f = 0; f < CLNT_HOSTINFO_FIELDS && f < hosts[i].fields.size(); ++f)
      if (hosts[i].fields[f]) entries[i].hostinfo.field[f] = strdup(hosts[i].fields[f]->c_str());
    entries[i].registry_last_contact = hosts[i].registry_last_contact;
  }
  *count = int(hosts.size());
  m_lists[entries] = *count;
  return entries;
}

bool AdminWorld::free_client_list(clnt_entry_s* entries) {
  auto it = m_lists.find(entries);
  if (it == m_lists.end()) {
    sim_probe::misuse("adm_clnt_list_free: an array that is not live");
    return false;
  }
  for (int i = 0; i < it->second; ++i)
    for (char* text : entries[i].hostinfo.field) std::free(text);
  std::free(entries);
  m_lists.erase(it);
  return true;
}

void AdminWorld::reset() {
  server_host.reset();
  password.reset();
  clients.clear();
}

namespace {
// Registered when libvelosim loads.
struct AdminHooks {
  AdminHooks() {
    sim_probe::counter("adm.client_lists", [] { return admin().live_client_lists(); });
  }
} admin_hooks;
}  // namespace

}  // namespace sim
