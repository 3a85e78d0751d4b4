// The view side of the simulated world: the views of this host, the set
// view, and which view holds a place in the file system. The family files
// (view.cpp, vob_utl_view.cpp) only translate calls into operations on it;
// tests steer it through sim_test_views.h.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tbs.h"

namespace sim {

struct SimView {
  tbs_uuid_s uuid{};
  std::string tag;
  std::string host;
  bool snapshot = false;
  std::string snapshot_root;
  std::optional<int> ws_answer;  // view_ws_is_ws_tag's answer when set
  bool registered = false;
};

// Where a path lies: the view that holds it, the directory that view is
// reached through, and the rest of the path below that directory.
struct ViewPlace {
  const SimView* view = nullptr;
  std::string root;
  std::string rest;
};

class ViewWorld {
 public:
  std::vector<SimView> views;
  std::optional<std::string> set_view;

  SimView* by_tag(const std::string& tag);
  // The directory a view is reached through: its snapshot root, or
  // <view root>/<tag>. Empty when the view root cannot be had.
  std::string directory(const SimView& view) const;
  // The view holding path (absolute, or relative to the working directory).
  ViewPlace place(const std::string& path) const;

  void reset();
};

ViewWorld& views();  // world().views()

// Copies text into buf (len bytes); false (buf "" when len > 0) when it
// does not fit. A null buf takes nothing and is no failure.
bool copy_out(const std::string& text, char* buf, size_t len);

}  // namespace sim
