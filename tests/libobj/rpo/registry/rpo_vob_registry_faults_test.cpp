// Tests of RPO_VobRegistry, RPO_VobRegion, RPO_VobRegistryTag and RPO_VobRegistryObject under
// failing outside calls.
// Every registry, mount and administration call of the cached registry side
// failing in turn: nothing may crash, and no entry record, cursor or client
// list may be left live, whatever failed.
#include <gtest/gtest.h>

#include "cached_registry_support.h"
#include "libobj/rpo/rpo_test.h"

namespace {

using cached_test::fresh_uuid;

using rpo_test::S;

// Creates a region, an object and a public tag for it, changes and lists
// them, asks for the client hosts and the password, then removes the object
// with its tag; every step goes on whatever the one before answered.
void scenario(const std::string& server) {
  // Must match the password the test gives the registry, or the public tag steps would be refused
  // before reaching the calls that are meant to fail.
  const GCL_String password("open sesame");
  GCL_Status st;
  sim_test::set_server_host(server);
  sim_test::set_client_list(server, {{std::string("alpha"), {}, 1}});
  RPO_VobRegistry registry(st);
  RPO_VobRegionUpdate region_update;
  region_update.set_name(S("east"));
  registry.create_region(st, region_update);
  region_update.set_comment(S("changed"));
  registry.modify_region(st, region_update);
  RPO_VobRegion east;
  registry.default_region(st, east);

  tbs_uuid_s replica = fresh_uuid();
  RPO_VobRgyObjUpdate object_update;
  object_update.set_uuid(RPO_Uuid(replica));
  object_update.set_family_uuid(RPO_Uuid(fresh_uuid()));
  object_update.set_hpath(S("/store"));
  registry.create_object(st, object_update);

  // When an injected failure keeps the default region from being read, there is no region to hold
  // tags; the object steps below still run.
  if (!east.body()->is_null()) {
    RPO_VobRgyTagUpdate tag_update;
    tag_update.set_name(S("/vobs/a"));
    tag_update.set_object(RPO_Uuid(replica));
    // Public, so that creating and changing the tag go through the password check and its mount
    // call.
    tag_update.set_mount_access(RPO_VobMountAccess::PUBLIC);
    east.create_tag(st, tag_update, password);
    tag_update.set_comment(S("c"));
    east.modify_tag(st, tag_update, password);
    RPO_VobRegistryTagList tags(32);
    east.tag_list(st, tags);
    // Empties the tag cache so that the lookup below cannot be answered from the listing just
    // made.
    east.flush_cache();
    RPO_VobRegistryTag found;
    east.tag(st, S("/vobs/a"), found, true);
  }

  object_update.set_hpath(S("/moved"));
  registry.modify_object(st, object_update);
  RPO_VobRegistryObjectList objects(32);
  registry.object_list(st, objects);
  RPO_HostList hosts(32);
  registry.host_list(st, hosts);
  registry.validate_password(st, password);
  RPO_Host server_host;
  RPO_VobRegistry::default_host(st, server_host);
  registry.flush_cache();
  RPO_VobRegistryObject object;
  // Looked up afresh after the flush. A failure on the way leaves a null object, and the removal
  // is then skipped.
  registry.object(st, RPO_Uuid(replica), object, true);
  if (!object.body()->is_null()) registry.remove_object(st, object, password);
}

class RegistryFaults : public RpoTest {};

TEST_F(RegistryFaults, EachCallFailingInTurnLeavesNothingLive) {
  const char* const functions[] = {"rgy_findbystring_entry",
                                   "rgy_findbyuuid_entry",
                                   "rgy_get_entry",
                                   "rgy_getstring_from_entry_const",
                                   "rgy_getuuid_from_entry_fast",
                                   "rgy_create_entry",
                                   "rgy_setstring_in_entry",
                                   "rgy_setuuid_in_entry",
                                   "rgy_add_entry",
                                   "rgy_remove_by_string",
                                   "rgy_delete_entry",
                                   "rgy_close_cursor",
                                   "rgy_get_default_region",
                                   "rgy_get_server_host",
                                   "rgy_chk_access",
                                   "mntrpc_chk_tag_priv",
                                   "adm_clnt_list_get",
                                   "adm_clnt_list_free"};
  int run = 0;
  sim_test::set_default_region("east");
  sim_test::set_registry_password(std::string("open sesame"));
  // A run without failures, which counts how often the scenario calls each function. The run
  // number gives every run a server name that no earlier one has used.
  scenario("srv-faults-" + std::to_string(run++));
  std::map<std::string, long> counts;
  for (const char* f : functions) counts[f] = sim_test::calls(f);
  // A function the scenario did not reach would have a count of 0 and get no failing runs at all,
  // without any error. These checks catch that for three calls that depend on the later steps
  // working.
  EXPECT_GT(counts["rgy_remove_by_string"], 0);
  EXPECT_GT(counts["mntrpc_chk_tag_priv"], 0);
  EXPECT_GT(counts["adm_clnt_list_free"], 0);
  // A function counted three times gets three runs, with its first, second and third call failing
  // in turn. The bounds come from the run without failures, not from the failing runs.
  for (const char* f : functions)
    for (long nth = 1; nth <= counts[f]; ++nth) {
      SCOPED_TRACE(std::string(f) + " call " + std::to_string(nth));
      // Clears earlier failures, counts and entries, and with them the default region and
      // password, which are set again before the new failure is armed.
      sim_test::reset();
      sim_test::set_default_region("east");
      sim_test::set_registry_password(std::string("open sesame"));
      sim_test::fail(f, nth, 1099, "planned failure");
      scenario("srv-faults-" + std::to_string(run++));
      // Checked after the scenario has returned, when its local handles, lists and registry object
      // have been destroyed, so anything still counted as live was left behind.
      EXPECT_EQ(sim_test::live("rgy.entries"), 0);
      EXPECT_EQ(sim_test::live("rgy.cursors"), 0);
      EXPECT_EQ(sim_test::live("adm.client_lists"), 0);
      EXPECT_TRUE(sim_test::misuses().empty());
    }
}

}  // namespace
