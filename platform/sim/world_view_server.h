// The server side of the simulated views: what each view's server keeps
// (config spec, freeze state, properties, loaded paths) and
// the server handles, snapshot handles and scope arrays handed out. Kept
// beside the views of world_view.h, by tag.
#pragma once

#include <map>
#include <utility>
#include <set>
#include <string>
#include <vector>

#include "sim_probe.h"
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

// Handles of one kind handed out and not yet freed. A handle the set does
// not hold is flagged as a misuse when it is used (what names the kind).
template <class T>
class LiveHandles {
 public:
  explicit LiveHandles(const char* what) : m_what(what) {}
  T* open(T value) {
    T* h = new T(std::move(value));
    m_live.insert(h);
    return h;
  }
  bool live(const T* h, const char* call) const {
    if (m_live.count(h)) return true;
    if (h) sim_probe::misuse(std::string(call) + ": " + m_what + " that is not live");
    return false;
  }
  bool close(T* h, const char* call) {
    if (!live(h, call)) return false;
    m_live.erase(h);
    delete h;
    return true;
  }
  long size() const { return long(m_live.size()); }

 private:
  const char* m_what;
  std::set<const T*> m_live;
};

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

  view_server_handle* open_server(const std::string& tag) { return m_handles.open({tag}); }
  // False (and a misuse flagged) for a handle that is not live.
  bool live_server(const view_server_handle* h, const char* call) const {
    return m_handles.live(h, call);
  }
  bool close_server(view_server_handle* h, const char* call) { return m_handles.close(h, call); }

  ws_handle_s* open_ws(const std::string& tag, const std::string& root) {
    return m_ws.open({tag, root});
  }
  bool live_ws(const ws_handle_s* h, const char* call) const { return m_ws.live(h, call); }
  bool close_ws(ws_handle_s* h, const char* call) { return m_ws.close(h, call); }

  char** make_scopes(const std::vector<std::string>& paths);
  bool free_scopes(char** scopes, int count);

  long live_servers() const { return m_handles.size(); }
  long live_ws_handles() const { return m_ws.size(); }
  long live_scopes() const { return long(m_scopes.size()); }

  // Forgets the servers' state; live handles stay live until freed.
  void reset() { m_servers.clear(); }

 private:
  std::map<std::string, ServerState> m_servers;
  LiveHandles<view_server_handle> m_handles{"a view server handle"};
  LiveHandles<ws_handle_s> m_ws{"a snapshot handle"};
  std::map<char**, int> m_scopes;
};

ViewServerWorld& view_servers();  // world().view_servers()

// The paths of the config spec's lines that begin with "load ", in order,
// blanks around each path dropped.
std::vector<std::string> load_scopes(const std::string& spec);

}  // namespace sim
