// The registry server's stand-ins: removal by key text, the server host, the
// password checks (which must never print the password) and the client
// lists, which must be freed exactly once.
#include <gtest/gtest.h>

#include <string>

#include "adm.h"
#include "mntrpc.h"
#include "rgy.h"
#include "rgy_test_uuid.h"
#include "sim_test.h"
#include "sim_test_admin.h"
#include "sim_test_registry.h"

namespace {

class RgyAdminStandIn : public ::testing::Test {
 protected:
  void SetUp() override { sim_test::reset(); }
  void TearDown() override {
    EXPECT_EQ(sim_test::live("adm.client_lists"), 0);
    sim_test::reset();
  }
};

TEST_F(RgyAdminStandIn, RemoveByStringMatchesKindRegionAndText) {
  // The same uuid goes into the "east" tag and the object entry, so the removal by uuid text below
  // has a known key.
  tbs_uuid_s replica = fresh_uuid();
  sim_test::add_rgy_entry(RGY_KIND_VOB_TAG, sim_test::vob_tag_fields("/vobs/a", "east", replica));
  sim_test::add_rgy_entry(RGY_KIND_VOB_TAG,
                          sim_test::vob_tag_fields("/vobs/a", "west", fresh_uuid()));
  sim_test::add_rgy_entry(RGY_KIND_VOB_OBJECT, sim_test::vob_object_fields(replica, fresh_uuid()));

  // The name exists, but not in this region: nothing is removed, and the miss must also print
  // something.
  EXPECT_EQ(rgy_remove_by_string(RGY_KIND_VOB_TAG, 0, "north", RGY_KEY_NAME, "/vobs/a"),
            RGY_NOT_FOUND);
  ASSERT_FALSE(sim_test::printed().empty());
  // Only the "east" tag goes; the "west" one of the same name must remain.
  EXPECT_EQ(rgy_remove_by_string(RGY_KIND_VOB_TAG, 0, "east", RGY_KEY_NAME, "/vobs/a"), 0);
  ASSERT_EQ(sim_test::rgy_entries(RGY_KIND_VOB_TAG).size(), 1u);
  char text[64];
  tbs_uuid_to_str(&replica, text);
  EXPECT_EQ(rgy_remove_by_string(RGY_KIND_VOB_OBJECT, 0, nullptr, RGY_KEY_REPLICA_UUID, text), 0)
      << "a uuid field by its text";
  EXPECT_TRUE(sim_test::rgy_entries(RGY_KIND_VOB_OBJECT).empty());
  EXPECT_EQ(rgy_remove_by_string(RGY_KIND_VOB_TAG, 0, nullptr, RGY_KEY_NAME, "/vobs/a"), 0)
      << "a null region is every region";
  EXPECT_TRUE(sim_test::rgy_entries(RGY_KIND_VOB_TAG).empty());
}

TEST_F(RgyAdminStandIn, ServerHostAndPasswordChecks) {
  const char* name = nullptr;
  EXPECT_EQ(rgy_get_server_host(2, 0, &name), RGY_E_NO_SERVER);
  sim_test::set_server_host(std::string("registry.example"));
  ASSERT_EQ(rgy_get_server_host(2, 0, &name), 0);
  EXPECT_STREQ(name, "registry.example");

  EXPECT_EQ(rgy_chk_access(3, 0, "anything"), RGY_E_REFUSED) << "no password accepts none";
  sim_test::set_registry_password(std::string("s3cret"));
  EXPECT_EQ(rgy_chk_access(3, 0, "s3cret"), 0);
  EXPECT_EQ(rgy_chk_access(3, 0, "S3CRET"), RGY_E_REFUSED);
  EXPECT_EQ(rgy_chk_access(3, 0, nullptr), RGY_E_REFUSED);
  EXPECT_EQ(mntrpc_chk_tag_priv("s3cret", 1), 0);
  // The wrong password contains the right one, so the search of the printed rows below also
  // catches a refused attempt that was echoed.
  EXPECT_EQ(mntrpc_chk_tag_priv("wrong-s3cret", 1), MNTRPC_E_NOT_PRIVILEGED);
  for (const auto& row : sim_test::printed())
    EXPECT_EQ(row.text.find("s3cret"), std::string::npos) << row.text;
}

TEST_F(RgyAdminStandIn, ClientListsPerServerFreedOnce) {
  // The second client has no host name, which must reach the caller as a null pointer, not as an
  // empty string.
  sim_test::set_client_list(
      "srv",
      {{std::string("alpha"), {std::nullopt, std::string("product")}, 7}, {std::nullopt, {}, 0}});
  int count = -1;
  clnt_entry_s* entries = nullptr;
  ASSERT_EQ(adm_clnt_list_get("srv", 0, &count, &entries), 0);
  ASSERT_EQ(count, 2);
  EXPECT_STREQ(entries[0].hostinfo.field[CLNT_HOSTINFO_HOST], "alpha");
  EXPECT_STREQ(entries[0].hostinfo.field[CLNT_HOSTINFO_PRODUCT], "product");
  EXPECT_EQ(entries[0].registry_last_contact, 7);
  EXPECT_EQ(entries[1].hostinfo.field[CLNT_HOSTINFO_HOST], nullptr);
  EXPECT_EQ(sim_test::live("adm.client_lists"), 1);
  // The free sets entries to null, and a null array is accepted, so only a kept copy of the
  // pointer can show that a second free is refused.
  clnt_entry_s* again = entries;
  EXPECT_EQ(adm_clnt_list_free(count, &entries), 0);
  EXPECT_EQ(entries, nullptr);
  EXPECT_NE(adm_clnt_list_free(count, &again), 0) << "a second free is refused";
  EXPECT_EQ(sim_test::misuses().size(), 1u);

  // A server without a list is no error: the call succeeds with count 0 and a null array.
  ASSERT_EQ(adm_clnt_list_get("other", 0, &count, &entries), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(entries, nullptr);
  EXPECT_EQ(adm_clnt_list_free(count, &entries), 0) << "a null array is accepted";

  // The 1 counts from here, not from the start of the test: two calls have already been made, and
  // the next one fails.
  sim_test::fail("adm_clnt_list_get", 1, 1099);
  EXPECT_EQ(adm_clnt_list_get("srv", 0, &count, &entries), 1099);
  EXPECT_EQ(entries, nullptr);
}

}  // namespace
