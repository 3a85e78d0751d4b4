// Tests of the print-outs of RPO_ElementRep, RPO_NamedObjRep, RPO_TypeObjRep,
// RPO_ElementTypeRep, RPO_HyperlinkRep and RPO_HyperlinkTypeRep when a query
// fails: the print-out says which item it could not get, gives the query's
// message after that, and goes on with the items after it.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "../object/fs_object_test_support.h"
#include "rpo_element.h"
#include "rpo_element_type.h"
#include "rpo_hyperlink.h"
#include "rpo_hyperlink_type.h"
#include "rpo_label_type.h"
#include "rpo_named_obj.h"

namespace {

inline rpo_test::WorldOptions printed_world() {
  return fs_test::element_world().hyperlink_type("Design");
}

class RpoPrintOutFailures : public RpoWorld<printed_world> {};

TEST_F(RpoPrintOutFailures, AFailedQueryIsNamedAndThePrintOutGoesOn) {
  GCL_Status st;
  const uint32_t label = add_named(VOB_MTYPE_LABEL_TYPE, "REL1");
  const uint32_t eltype = add_type(VOB_MTYPE_ELEMENT_TYPE, "source");
  const auto link =
      local_link(add_plain(VOB_MTYPE_FILE_ELEMENT), add_plain(VOB_MTYPE_FILE_ELEMENT));
  const RPO_Element element(st, vob(), element_);
  const RPO_NamedObj named(st, vob(), label, false);
  const RPO_LabelType label_type(st, vob(), label);
  const RPO_ElementType element_type(st, vob(), eltype);
  const RPO_Hyperlink hyperlink(st, vob(), link.dbid, nullptr);
  const RPO_HyperlinkType hyperlink_type(st, vob(), type_);
  const struct {
    const char* call;
    long nth;
    const RPO_VobObject& object;
    const char* failed;  // the line naming the item
    const char* after;   // a line printed after it
  } cases[] = {
      {"vob_obj_get_type", 1, element, "ERROR: Failed to get type .", "Is Directory: "},
      {"vob_obj_get_mtype", 2, element, "ERROR: Failed to get is_directory.", nullptr},
      {"vob_obj_get_name", 1, named, "ERROR: Failed to get name.", nullptr},
      {"vob_type_get_master_kind", 1, label_type, "ERROR: Failed to get Master Kind.", "Occurs: "},
      {"vob_type_find_mgr_name", 1, element_type, "ERROR: Failed to get Type Manager.", "PTime: "},
      {"vob_eltype_get_info", 1, element_type, "ERROR: Failed to get PTime.", "MergeType: "},
      {"vob_eltype_get_mergetype", 1, element_type, "ERROR: Failed to get MergeType.", nullptr},
      {"vob_hlink_get_info", 1, hyperlink, "ERROR: Failed to get link type.", "From String: "},
      {"vob_hlink_get_info", 2, hyperlink, "ERROR: Failed to get from object.", "To Object: "},
      {"vob_hlink_get_info", 3, hyperlink, "ERROR: Failed to get to object.", "From String: "},
      {"vob_hlink_get_info", 4, hyperlink, "ERROR: Failed to from string .", "To String: "},
      {"vob_hlink_get_info", 5, hyperlink, "ERROR: Failed to to string.", nullptr},
      // The comments' event is the second the print-out looks for, after
      // the creation event. The hyperlink's two lines have no indentation,
      // the hyperlink type's have that of its other lines.
      {"vob_obj_find_eventh", 2, hyperlink, "\nERROR: Failed to get comments .\nstore",
       "Hyperlink Type:"},
      {"vob_obj_find_eventh", 2, hyperlink_type, "\n ERROR: Failed to get comments .\n store",
       "\n From Occurs: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    sim_test::fail(c.call, c.nth, 3360, "store unreadable\n");
    std::ostringstream os;
    os << *c.object._xxx_body();
    sim_test::clear_faults();
    const std::string out = os.str();
    const size_t at = out.find(c.failed);
    ASSERT_NE(at, std::string::npos) << out;
    const size_t message = out.find("store unreadable", at);
    ASSERT_NE(message, std::string::npos) << out;
    if (c.after) {
      EXPECT_NE(out.find(c.after, message), std::string::npos) << out;
    }
  }
}

}  // namespace
