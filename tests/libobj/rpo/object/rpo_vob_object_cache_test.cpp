// The cache switch: scopes switch the VOB library's cache on once and off
// once, the token marks caching periods, and the two switches (libobj_cache
// before LIBOBJ_CACHE) keep the cache off or make the scopes verbose.
#include <gtest/gtest.h>

#include <string>

#include "libobj/rpo/rpo_test.h"
#include "rpo_vob_object_cache.h"
#include "support/scoped_env.h"
#include "sim_test_objects.h"

namespace {

class RpoVobObjectCache : public RpoTest {
 protected:
  void TearDown() override {
    libobj_cache = 0;
    EXPECT_FALSE(RPO_VobObjectCache::is_enabled()) << "a scope outlived its test";
    RpoTest::TearDown();
  }
};

TEST_F(RpoVobObjectCache, NestedScopesSwitchOnceAndRaiseTheToken) {
  velo_test::ScopedEnv env("LIBOBJ_CACHE", nullptr);
  EXPECT_EQ(RPO_VobObjectCache::token(), 0u);
  unsigned int first = 0;
  {
    RPO_VobObjectCache outer;
    EXPECT_TRUE(sim_test::object_cache_on());
    first = RPO_VobObjectCache::token();
    EXPECT_GE(first, 100u);
    EXPECT_TRUE(RPO_VobObjectCache::object_is_valid(first));
    {
      RPO_VobObjectCache inner;
      EXPECT_TRUE(RPO_VobObjectCache::is_enabled());
    }
    EXPECT_TRUE(RPO_VobObjectCache::is_enabled());
    EXPECT_EQ(sim_test::calls("vob_ob_all_cache_action"), 1);
    EXPECT_EQ(sim_test::last_args("vob_ob_all_cache_action"),
              (std::vector<std::string>{"0", std::to_string(VOB_CACHE_ACTN_ON), "1"}));
  }
  EXPECT_FALSE(sim_test::object_cache_on());
  EXPECT_EQ(sim_test::calls("vob_ob_all_cache_action"), 2);
  EXPECT_EQ(sim_test::last_args("vob_ob_all_cache_action")[1], std::to_string(VOB_CACHE_ACTN_OFF));
  EXPECT_FALSE(RPO_VobObjectCache::is_enabled());
  EXPECT_FALSE(RPO_VobObjectCache::object_is_valid(first));
  EXPECT_EQ(RPO_VobObjectCache::token(), 0u);
  RPO_VobObjectCache later;
  EXPECT_EQ(RPO_VobObjectCache::token(), first + 1);
  EXPECT_FALSE(RPO_VobObjectCache::object_is_valid(first));
}

TEST_F(RpoVobObjectCache, ExportedSwitchBeatsTheEnvironment) {
  velo_test::ScopedEnv env("LIBOBJ_CACHE", "verbose");
  libobj_cache = 1;
  testing::internal::CaptureStdout();
  unsigned int token = 0;
  {
    RPO_VobObjectCache scope;
    EXPECT_TRUE(RPO_VobObjectCache::is_enabled());
    EXPECT_FALSE(sim_test::object_cache_on());
    EXPECT_EQ(sim_test::calls("vob_ob_all_cache_action"), 0);
    token = RPO_VobObjectCache::token();
  }
  std::string out = testing::internal::GetCapturedStdout();
  // Nothing switched on, yet the end still switches off, verbosely.
  EXPECT_EQ(out.find("enabling"), std::string::npos);
  EXPECT_NE(out.find("======================= disabling vob object cache\n"
                     "======================= vob object cache stats:\n"),
            std::string::npos);
  EXPECT_EQ(sim_test::calls("vob_ob_all_cache_action"), 2);  // statistics, off
  RPO_VobObjectCache next;
  EXPECT_EQ(RPO_VobObjectCache::token(), token + 1);
}

TEST_F(RpoVobObjectCache, VerboseFromTheEnvironment) {
  velo_test::ScopedEnv env("LIBOBJ_CACHE", "verbose");
  testing::internal::CaptureStdout();
  { RPO_VobObjectCache scope; }
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.find("======================= enabling vob object cache\n"), 0u);
  EXPECT_NE(out.find("disabling vob object cache"), std::string::npos);
  EXPECT_NE(out.find("object cache:"), std::string::npos);  // the library's statistics
  EXPECT_EQ(sim_test::calls("vob_ob_all_cache_action"), 3);
}

TEST_F(RpoVobObjectCache, OffFromTheEnvironmentUnlessTheSwitchSaysOtherwise) {
  velo_test::ScopedEnv env("LIBOBJ_CACHE", "off");
  {
    RPO_VobObjectCache scope;
    EXPECT_TRUE(RPO_VobObjectCache::is_enabled());
    EXPECT_FALSE(sim_test::object_cache_on());
  }
  libobj_cache = 3;  // neither: LIBOBJ_CACHE decides
  { RPO_VobObjectCache scope; EXPECT_FALSE(sim_test::object_cache_on()); }
}

TEST_F(RpoVobObjectCache, RefusedSwitchOnCountsNoScope) {
  velo_test::ScopedEnv env("LIBOBJ_CACHE", nullptr);
  sim_test::fail("vob_ob_all_cache_action", 1, 3099);
  {
    RPO_VobObjectCache scope;
    EXPECT_FALSE(RPO_VobObjectCache::is_enabled());
    EXPECT_EQ(RPO_VobObjectCache::token(), 0u);
  }
  // The refused on, the throw-away off; nothing at the scope's end.
  EXPECT_EQ(sim_test::calls("vob_ob_all_cache_action"), 2);
  EXPECT_EQ(sim_test::last_args("vob_ob_all_cache_action")[1], std::to_string(VOB_CACHE_ACTN_OFF));
}

TEST_F(RpoVobObjectCache, FailedSwitchOffIsDropped) {
  velo_test::ScopedEnv env("LIBOBJ_CACHE", nullptr);
  sim_test::fail("vob_ob_all_cache_action", 2, 3099);
  { RPO_VobObjectCache scope; }
  EXPECT_FALSE(RPO_VobObjectCache::is_enabled());
  EXPECT_EQ(sim_test::calls("vob_ob_all_cache_action"), 2);
}

// The body's switches called directly report to their caller: a refused
// switch-on comes back (the cache switched off again), a refused switch-off
// comes back with the token raised all the same, and with the cache kept
// off enable succeeds without asking the library.
TEST_F(RpoVobObjectCache, TheSwitchesReportToTheirCaller) {
  velo_test::ScopedEnv env("LIBOBJ_CACHE", nullptr);
  RPO_VobObjectCacheRep* rep = RPO_VobObjectCacheRep::instance();
  GCL_Status st;
  rep->enable(st);
  EXPECT_TRUE(st.is_ok());
  EXPECT_TRUE(sim_test::object_cache_on());
  rep->disable(st);
  EXPECT_TRUE(st.is_ok());
  EXPECT_FALSE(sim_test::object_cache_on());

  sim_test::fail("vob_ob_all_cache_action", 1, 3601, "cache refused\n");
  rep->enable(st);
  EXPECT_EQ(st.value(), 3601);
  EXPECT_EQ(std::string(st.error_message().c_str()), "cache refused\n");
  EXPECT_EQ(sim_test::last_args("vob_ob_all_cache_action")[1], std::to_string(VOB_CACHE_ACTN_OFF))
      << "switched off again";
  EXPECT_FALSE(sim_test::object_cache_on());

  unsigned int token = 0;
  {
    RPO_VobObjectCache scope;
    token = RPO_VobObjectCache::token();
  }
  sim_test::fail("vob_ob_all_cache_action", 1, 3602);
  GCL_Status off;
  rep->disable(off);
  EXPECT_EQ(off.value(), 3602);
  {
    RPO_VobObjectCache scope;
    EXPECT_EQ(RPO_VobObjectCache::token(), token + 2) << "the scope's end and the refused disable";
  }

  libobj_cache = 1;
  long asked = sim_test::calls("vob_ob_all_cache_action");
  GCL_Status kept_off;
  kept_off.set(7);
  rep->enable(kept_off);
  EXPECT_TRUE(kept_off.is_ok());
  EXPECT_EQ(sim_test::calls("vob_ob_all_cache_action"), asked);
}

// dont_cache: libobj_cache 1 keeps the cache off whatever the environment
// says; any other value leaves it to LIBOBJ_CACHE, whose exact "off" counts.
TEST_F(RpoVobObjectCache, DontCacheFromTheSwitchThenTheEnvironment) {
  const struct {
    int number;
    const char* env;
    bool off;
  } cases[] = {{0, nullptr, false}, {0, "off", true},      {0, "OFF", false},
               {0, "off ", false},  {0, "verbose", false}, {1, nullptr, true},
               {1, "verbose", true}, {2, "off", true},     {2, nullptr, false},
               {-1, "off", true}};
  for (const auto& c : cases) {
    velo_test::ScopedEnv env("LIBOBJ_CACHE", c.env);
    libobj_cache = c.number;
    EXPECT_EQ(RPO_VobObjectCacheRep::instance()->dont_cache(), c.off)
        << c.number << " " << (c.env ? c.env : "(unset)");
  }
}

}  // namespace
