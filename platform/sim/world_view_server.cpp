// The server side of the simulated views.
#include "world_view_server.h"

#include <cstring>

#include "sim_probe.h"

namespace sim {

// Unlike server(), this makes no entry for an unknown tag but answers null.
const ServerState* ViewServerWorld::find(const std::string& tag) const {
  auto it = m_servers.find(tag);
  return it == m_servers.end() ? nullptr : &it->second;
}

char** ViewServerWorld::make_scopes(const std::vector<std::string>& paths) {
  char** scopes = new char*[paths.size() + 1];
  for (size_t i = 0; i < paths.size(); ++i) {
    scopes[i] = new char[paths[i].size() + 1];
    std::memcpy(scopes[i], paths[i].c_str(), paths[i].size() + 1);
  }
  scopes[paths.size()] = nullptr;
  // The count is kept under the array's address, so that free_scopes() can tell a live array and
  // knows how many texts to delete.
  m_scopes[scopes] = int(paths.size());
  return scopes;
}

bool ViewServerWorld::free_scopes(char** scopes, int count) {
  auto it = m_scopes.find(scopes);
  if (it == m_scopes.end()) {
    // A null array is refused without being flagged as a misuse.
    if (scopes) sim_probe::misuse("ws_free_scopes: a scope array that is not live");
    return false;
  }
  if (it->second != count) sim_probe::misuse("ws_free_scopes: the count does not match");
  // The recorded count governs the freeing, not the caller's, so a wrong count is flagged but
  // neither leaks texts nor runs past the array.
  for (int i = 0; i < it->second; ++i) delete[] scopes[i];
  delete[] scopes;
  m_scopes.erase(it);
  return true;
}

std::vector<std::string> load_scopes(const std::string& spec) {
  std::vector<std::string> paths;
  size_t i = 0;
  while (i < spec.size()) {
    size_t end = spec.find('\n', i);
    if (end == std::string::npos) end = spec.size();
    std::string line = spec.substr(i, end - i);
    if (line.compare(0, 5, "load ") == 0) {
      size_t b = line.find_first_not_of(" \t", 5);
      size_t e = line.find_last_not_of(" \t\r");
      // For "load \r" the first search stops at the "\r" (5) and the last at the "d" (3), so e < b
      // marks an empty path, which is dropped. "load  /v/a \r" gives "/v/a".
      if (b != std::string::npos && e >= b) paths.push_back(line.substr(b, e - b + 1));
    }
    i = end + 1;
  }
  return paths;
}

namespace {
// The static object below registers the counters during static initialization; view_servers() is
// called inside the lambdas, not by the constructor itself.
struct ViewServerHooks {
  ViewServerHooks() {
    sim_probe::counter("view.servers", [] { return view_servers().live_servers(); });
    sim_probe::counter("ws.handles", [] { return view_servers().live_ws_handles(); });
    sim_probe::counter("ws.scopes", [] { return view_servers().live_scopes(); });
  }
} view_server_hooks;
}  // namespace

}  // namespace sim
