// sim_test, views: the view-root setting, views with their registry
// entries, the set view, and VOB tags with their object entries.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "sim_test.h"
#include "sim_test_registry.h"
#include "tbs.h"

namespace sim_test {

// tbs_view_root's root; nullopt (and reset()) gives the default below
// VELO_HOME back.
SIM_TEST_API void set_view_root(const std::optional<std::string>& path);

// Field sets of the view entries: the tag (kind 1; a nullopt comment leaves
// key 11 out) and the view object (kind 0).
SIM_TEST_API RgyFields view_tag_fields(const std::string& tag, const std::string& region,
                                       const tbs_uuid_s& uuid, const std::string& host = "host",
                                       const std::string& gpath = "/gpath",
                                       const std::optional<std::string>& comment = std::string());
SIM_TEST_API RgyFields view_object_fields(const tbs_uuid_s& uuid,
                                          const std::string& hpath = "/hpath");

struct ViewSpec {
  std::string tag;
  std::string region;                               // the tag entry's region
  tbs_uuid_s uuid{};                                // all zero: a fresh one
  std::string host = "host";
  std::string gpath = "/gpath";
  std::optional<std::string> comment = std::string();  // nullopt: no key 11
  std::string hpath = "/hpath";
  bool tag_entry = true;     // add the kind-1 entry
  bool object_entry = true;  // add the kind-0 entry
  bool snapshot = false;
  std::string snapshot_root;  // where a snapshot view is reached
};
struct ViewIds {
  tbs_uuid_s uuid;
  uint64_t tag_entry;     // 0 when not added
  uint64_t object_entry;  // 0 when not added
};
// A view of the world, with its registry entries added at the end of
// registry order. Its directory is not made (view_register_view_tag does).
SIM_TEST_API ViewIds add_view(const ViewSpec& spec);
// view_ws_is_ws_tag's answer for that tag from now on (a view of that tag
// must exist); the default is 1 for a snapshot view, else 0.
SIM_TEST_API void set_ws_answer(const std::string& tag, int answer);
SIM_TEST_API bool is_view_registered(const std::string& tag);
// The process's set view, behind the library's back.
SIM_TEST_API void set_set_view(const std::optional<std::string>& tag);
SIM_TEST_API std::optional<std::string> set_view();

struct VobTagIds {
  tbs_uuid_s replica;
  tbs_uuid_s family;
  uint64_t tag_entry;
  uint64_t object_entry;  // 0 when not added
};
// A VOB tag (kind 3) in a region and, unless object is false, the VOB
// object entry (kind 2) it names; fresh uuids.
SIM_TEST_API VobTagIds add_vob_tag(const std::string& name, const std::string& region,
                                   bool object = true);

}  // namespace sim_test
