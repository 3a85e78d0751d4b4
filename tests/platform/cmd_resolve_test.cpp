// The stand-in's two general resolutions, cmd_resolve_general (any name a
// user types) and vob_resolve_general (a selector), read a selector with
// one grammar and find the same object for every kind; neither takes a
// database id past 32 bits for the one it wraps to.
#include <gtest/gtest.h>

#include <string>

#include "cmd.h"
#include "sim_test.h"
#include "sim_test_elements.h"
#include "sim_test_fixture.h"
#include "sim_test_objects.h"
#include "sim_test_registry.h"
#include "sim_test_types.h"
#include "sim_test_vobs.h"
#include "vob_obj.h"

namespace {

// Sends the same selector text through cmd_resolve_general and vob_resolve_general and compares
// what they find. by_cmd and by_vob hide the different argument lists and bring return code, vob
// handle, database id and object type into one Found, so a row can be checked field by field. The
// expected ids come from the calls that add the vob, label type, element and pool, so those must
// run before the table is built.
struct Found {
  int rc;
  vob_vob_h_t_struct* vob;
  unsigned dbid;
  int mtype;
};

Found by_cmd(const std::string& name) {
  Found f{};
  f.rc = cmd_resolve_general(name.c_str(), 0, 2, nullptr, &f.vob, &f.dbid, nullptr, &f.mtype,
                             nullptr, nullptr, nullptr, nullptr);
  return f;
}

Found by_vob(const std::string& text) {
  Found f{};
  // The type and id go through locals of the types this call writes to, and are then copied into
  // the fields shared with by_cmd.
  vob_mtype_t mtype = 0;
  uint32_t dbid = 0;
  f.rc = vob_resolve_general(text.c_str(), VOB_OBJSEL_KIND_PNAME, 0, 0, &f.vob, &dbid, 0, &mtype,
                             0, 0, 0);
  f.dbid = dbid;
  f.mtype = mtype;
  return f;
}

class CmdResolve : public sim_test::Fixture {};

TEST_F(CmdResolve, BothResolutionsReadSelectorsAlike) {
  sim_test::set_default_region("site");
  sim_test::VobSpec spec;
  spec.tag = "/vobs/src";
  sim_test::VobIds ids = sim_test::add_vob(spec);
  uint32_t label = sim_test::add_type(ids.replica, VOB_MTYPE_LABEL_TYPE, "REL1");
  uint32_t element = sim_test::add_element(ids.replica, "/vobs/src/hello.c", false, 2);
  uint32_t pool = sim_test::add_named_object(ids.replica, VOB_MTYPE_POOL, "sdft");
  struct Row {
    std::string text;
    uint32_t dbid;  // 0: names nothing
  };
  // The row with 4294967296 + element has the same low 32 bits as element, so a resolver that cut
  // the number short would find the element instead of failing.
  const Row rows[] = {
      {"lbtype:REL1@/vobs/src", label},
      {"lbtype:REL1@vob:/vobs/src/hello.c", label},
      {"pool:sdft@/vobs/src", pool},
      {"vob:/vobs/src", ids.vob_dbid},
      {"dbid:" + std::to_string(element) + "@/vobs/src", element},
      {"dbid:" + std::to_string((1ull << 32) + element) + "@/vobs/src", 0},
      {"lbtype:REL2@/vobs/src", 0},
      {"lbtype:REL1@/vobs/other", 0},
      {"lbtype:@/vobs/src", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    Found cmd = by_cmd(row.text), vob = by_vob(row.text);
    EXPECT_EQ(cmd.rc == 0, row.dbid != 0);
    EXPECT_EQ(vob.rc == 0, row.dbid != 0);
    // For a row that names nothing only the return codes count; the other fields are not compared.
    if (row.dbid == 0) continue;
    EXPECT_EQ(cmd.dbid, row.dbid);
    EXPECT_EQ(vob.dbid, row.dbid);
    EXPECT_EQ(cmd.vob, vob.vob);
    EXPECT_EQ(cmd.mtype, vob.mtype);
  }
}

}  // namespace
