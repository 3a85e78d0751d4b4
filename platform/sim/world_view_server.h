// The server side of the simulated views: what each view's server keeps
// (configuration specification, freeze state, properties, loaded paths) and
// the server handles, snapshot handles and scope arrays handed out. Kept
// beside the views of world_view.h, by tag.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "view.h"
#include "ws.h"

struct view_server_handle {
  std::string tag;
};

struct ws_handle_s {
  std::string tag;
  std::string root;
};

namespace sim {

struct ServerState {
  std::string spec;
  int freeze = 0;
  std::map<int, int> props;
  std::vector<std::string> loaded;
  long exits = 0;
};

class ViewServerWorld {
 public:
  // The server of a view of that tag (made on first use).
  ServerState& server(const std::string& tag) { return m_servers[tag]; }
  const ServerState* find(const std::string& tag) const;

  view_server_handle* open_server(const std::string& tag);
  // False (and a misuse flagged) for a handle that is not live.
  bool live_server(const view_server_handle* h, const char* call) const;
  bool close_server(view_server_handle* h);

  ws_handle_s* open_ws(const std::string& tag, const std::string& root);
  bool live_ws(const ws_handle_s* h, const char* call) const;
  bool close_ws(ws_handle_s* h);

  char** make_scopes(const std::vector<std::string>& paths);
  bool free_scopes(char** scopes, int count);

  long live_servers() const { return long(m_handles.size()); }
  long live_ws_handles() const { return long(m_ws.size()); }
  long live_scopes() const { return long(m_scopes.size()); }

  // Forgets the servers' state; live handles stay live until freed.
  void reset() { m_servers.clear(); }

 private:
  std::map<std::string, ServerState> m_servers;
  std::set<const view_server_handle*> m_handles;
  std::set<const ws_handle_s*> m_ws;
  std::map<char**, int> m_scopes;
};

ViewServerWorld& view_servers();

// The paths of the specification's lines that begin with "load ", in order,
// blanks around each path dropped.
std::vector<std::string> load_scopes(const std::string& spec);

}  // namespace sim
