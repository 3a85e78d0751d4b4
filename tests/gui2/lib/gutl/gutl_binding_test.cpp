// libvelogutl reaches libvelogu only at run time: a host loads both, and
// the public headers serve C programs.
#include <gtest/gtest.h>

#include "gutl_test_support.h"
#include "support/process.h"

extern "C" int velo_gutl_c_probe(void);

namespace {

class GutlBinding : public GutlTest {};

TEST_F(GutlBinding, LoadsOnlyAfterLibveloguIsGlobal) {
  velo_test::RunResult alone = velo_test::run_program(
      VELO_GUTL_BINDING_HOST, {"alone", VELO_LIBVELOGU_PATH, VELO_LIBVELOGUTL_PATH});
  EXPECT_EQ(alone.status, 0) << alone.out << alone.err;
  EXPECT_NE(alone.out.find("gu_"), std::string::npos) << alone.out;

  velo_test::RunResult both = velo_test::run_program(
      VELO_GUTL_BINDING_HOST, {"both", VELO_LIBVELOGU_PATH, VELO_LIBVELOGUTL_PATH},
      {{}, {"HOME"}, "", "", 60000});
  EXPECT_EQ(both.status, 0) << both.out << both.err;
}

TEST_F(GutlBinding, PublicHeadersServeC) { EXPECT_EQ(velo_gutl_c_probe(), 1); }

}  // namespace
