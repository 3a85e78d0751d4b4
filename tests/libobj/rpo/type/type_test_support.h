// TypeWorldTest: an open VOB (ObjectWorldTest) with type objects made
// through sim_test, and the recorder's view of one call's arguments.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "libobj/rpo/object/object_test_support.h"
#include "rpo_msg_tables.h"
#include "rpo_obj_selector.h"
#include "sim_test_types.h"

class TypeWorldTest : public ObjectWorldTest {
 protected:
  uint32_t add_type(int mtype, const std::string& name,
                    const sim_test::TypeFacts& facts = sim_test::TypeFacts()) {
    return sim_test::add_type(replica(), mtype, name, facts);
  }
  // Facts with only the three values every type carries.
  static sim_test::TypeFacts values(int occurs, int globalness, int master_kind) {
    sim_test::TypeFacts f;
    f.occurs = occurs;
    f.globalness = globalness;
    f.master_kind = master_kind;
    return f;
  }
  sim_test::TypeFacts facts(uint32_t dbid) { return sim_test::type_facts(replica(), dbid); }
  uint32_t predefined(int mtype, const std::string& name) {
    return sim_test::predefined_type(replica(), mtype, name);
  }
  // The newest call's arguments after the VOB handle and the dbid.
  std::vector<std::string> sent(const std::string& call) {
    std::vector<std::string> a = sim_test::last_args(call);
    return a.size() >= 2 ? std::vector<std::string>(a.begin() + 2, a.end()) : a;
  }
  RPO_ObjSelector selector(const std::string& text) {
    GCL_Status st;
    RPO_ObjSelector s(st, GCL_String(text.c_str()));
    EXPECT_TRUE(st.is_ok()) << text << ": " << st.error_message().c_str();
    return s;
  }
  std::string dbid_selector(uint32_t dbid) {
    return "dbid:" + std::to_string(dbid) + "@vob:/vobs/proj";
  }
  // Rows of the general table printed since the last reset.
  int general_rows(int position) {
    int n = 0;
    for (const auto& row : sim_test::printed())
      if (row.table == &_rpo_rpo_msg_table && row.position == position) ++n;
    return n;
  }
};
