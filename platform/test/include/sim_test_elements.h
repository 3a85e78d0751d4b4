// sim_test, elements: elements with their branches and versions, labels and
// triggers, checkouts per view, derived objects, pins of the view
// selection, and planned unwinds inside the listings.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "sim_test.h"
#include "tbs.h"
#include "vob.h"

namespace sim_test {

// An element at pathname (below the views' directories, beginning with the
// VOB's tag) of the predefined "file" or "directory" type, with its main
// branch and versions 0..versions-1 checked in.
SIM_TEST_API uint32_t add_element(const tbs_uuid_s& vob, const std::string& pathname,
                                  bool directory = false, uint32_t versions = 1);
SIM_TEST_API uint32_t main_branch(const tbs_uuid_s& vob, uint32_t element);
// A branch off base, of the branch type of that name (made when missing).
SIM_TEST_API uint32_t add_branch(const tbs_uuid_s& vob, uint32_t element, uint32_t base,
                                 const std::string& name);
SIM_TEST_API uint32_t add_version(const tbs_uuid_s& vob, uint32_t branch);
// The checked-in version of that number, or the latest (0 when none).
SIM_TEST_API uint32_t branch_version(const tbs_uuid_s& vob, uint32_t branch, uint32_t number);
SIM_TEST_API uint32_t latest_version(const tbs_uuid_s& vob, uint32_t branch);
// A checkout of the branch's latest version in the view, without a copy on
// disk; the checked-out version's dbid.
SIM_TEST_API uint32_t check_out(const tbs_uuid_s& vob, uint32_t branch, const std::string& view_tag,
                                bool reserved);
SIM_TEST_API void add_label(const tbs_uuid_s& vob, uint32_t version, uint32_t label_type);
SIM_TEST_API void add_trigger(const tbs_uuid_s& vob, uint32_t object, uint32_t trigger_type,
                              bool plain);
// A derived object (VOB_MTYPE_DERIVED_OBJECT, _GROUP or _FILE) at pathname;
// with data its file status reports size.
SIM_TEST_API uint32_t add_derived(const tbs_uuid_s& vob, vob_mtype_t mtype,
                                  const std::string& pathname, bool has_data, int64_t size = 0);
// The view selects version for element from now on.
SIM_TEST_API void pin_version(const std::string& view_tag, const tbs_uuid_s& vob,
                              uint32_t element, uint32_t version);
// What a checkout writes into a new file copy (nullopt: an empty file).
SIM_TEST_API void set_checkout_content(const std::optional<std::string>& content);
// The nth call (from 1, counted from now) of a listing function
// ("vob_ver_next_labels", "vob_obj_next_triggers") calls pfm_raise(code)
// once its cursor is open.
SIM_TEST_API void raise_in(const std::string& function, long nth, int code);

struct VersionFacts {
  vob_mtype_t mtype = VOB_MTYPE_NONE;
  uint32_t element = 0, branch = 0, number = 0, pred = 0;
  bool checked_out = false, reserved = false;
  std::string view_tag;
};
SIM_TEST_API VersionFacts version_facts(const tbs_uuid_s& vob, uint32_t version);
SIM_TEST_API uint32_t object_mode(const tbs_uuid_s& vob, uint32_t dbid);

}  // namespace sim_test
