// Helpers of the file-system object tests: the open VOB "/vobs/a" of the
// default region, a view "v1" whose root lies in the test's temporary
// directory, and a file element "/vobs/a/f.c" with three versions on its
// main branch.
#pragma once

#include <string>

#include "libobj/rpo/vob/vob_test_support.h"
#include "rpo_obj_selector.h"
#include "rpo_view_tag.h"
#include "sim_test_elements.h"

namespace fs_test {

using namespace vob_test;

inline GCL_String S(const std::string& text) { return GCL_String(text.c_str()); }


class ElementFixture : public OpenVobFixture {
 protected:
  void SetUp() override {
    OpenVobFixture::SetUp();
    sim_test::add_view({"v1", kRegion});
    element_ = sim_test::add_element(ids_.replica, "/vobs/a/f.c", false, 3);
    main_ = sim_test::main_branch(ids_.replica, element_);
  }
  // The path of pathname (below the views' directories) in view v1.
  std::string in_view(const std::string& pathname) const { return view_dir("v1") + pathname; }
  RPO_ObjSelector selector(const std::string& text) {
    GCL_Status st;
    RPO_ObjSelector out(st, S(text));
    EXPECT_TRUE(st.is_ok()) << text << ": " << st.error_message().c_str();
    return out;
  }
  RPO_ViewTag view(const std::string& tag = "v1") {
    GCL_Status st;
    RPO_ViewTag out(st, S(tag));
    EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();
    return out;
  }
  uint32_t version(uint32_t number) const {
    return sim_test::branch_version(ids_.replica, main_, number);
  }
  uint32_t element_ = 0;
  uint32_t main_ = 0;
};

}  // namespace fs_test
