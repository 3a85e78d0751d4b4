// Tests of RPO_Event (alone and as a lock's event), RPO_VobRegistry's client
// host list, RPO_RgyFactory's cache fill under the tag, object and region
// factories, and RPO_VobObjectRep's null selector: a record or list read
// under a failure answers that failure once and is not kept, so the next
// call asks again; only a whole answer is kept; and once the record is
// gone, none of the stand-in's objects is left live.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cached_registry_support.h"
#include "libobj/rpo/rpo_test.h"
#include "rpo_event.h"
#include "rpo_event_info.h"
#include "rpo_host_list.h"
#include "rpo_lock.h"
#include "rpo_status_codes.h"
#include "rpo_vob_object.h"
#include "sim_test_objects.h"
#include "sim_test_vobs.h"
#include "support/process.h"
#include "sysutl.h"

namespace {

using cached_test::fresh_uuid;
using cached_test::own_registry;
using cached_test::seed_object;
using cached_test::seed_region;
using cached_test::seed_tag;
using rpo_test::S;

// What one record or list is asked, and the answer the world holds.
struct ReadSubject {
  std::function<std::string(GCL_Status&)> ask;
  std::string whole;
};

struct FailedReadRow {
  const char* what;
  const char* outside;             // the call a second question makes again
  std::function<ReadSubject()> make;   // the world and the subject, read nothing yet
  std::function<void()> breaks;    // what the first read meets
  std::function<void()> mends;     // what the second read meets
  int first_code;
  std::string first_message;       // the first failure's messages, as before
  const char* first_answer;        // what the first call answers; null: not pinned
};

std::string text_of(const RPO_EventInfo& i) {
  return std::string(i.comment().c_str()) + "|" + i.user().c_str() + "|" + i.group().c_str() +
         "|" + i.hostname().c_str();
}

template <class Handle>
std::string name_of(const Handle& h) {
  return h.name().c_str();
}

// A listing into a fresh list, answered as the sorted names of its items:
// caches hand their entries out by bucket.
template <class List, class Call, class Name>
std::function<std::string(GCL_Status&)> listing(Call call, Name name) {
  return [call, name](GCL_Status& st) {
    List list(32);
    call(st, list);
    std::vector<std::string> names;
    for (unsigned i = 0; i < list.Length(); ++i) names.push_back(name(list[i]));
    std::sort(names.begin(), names.end());
    std::string out;
    for (const auto& n : names) out += n + ";";
    return out;
  };
}

// A server host of its own for each subject: registry bodies and their
// caches live for the process.
std::string fresh_server() {
  static int serial = 0;
  return "srv-failed-read-" + std::to_string(++serial);
}

std::shared_ptr<RPO_VobRegistry> registry_of(const std::string& server) {
  GCL_Status st;
  auto registry = std::make_shared<RPO_VobRegistry>(own_registry(st, server));
  EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();
  return registry;
}

// The region "east" with three tags, its tag cache not yet filled.
std::shared_ptr<RPO_VobRegion> east_with_tags() {
  seed_region("east");
  for (const char* name : {"/vobs/a", "/vobs/b", "/vobs/c"}) seed_tag(name, "east");
  GCL_Status st;
  auto region = std::make_shared<RPO_VobRegion>();
  registry_of(fresh_server())->region(st, S("east"), *region, true);
  EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();
  return region;
}

ReadSubject event_subject() {
  tbs_uuid_s vob = sim_test::add_vob(sim_test::VobSpec{}).replica;
  uint32_t object = sim_test::add_named_object(vob, VOB_MTYPE_LABEL_TYPE, "REL1");
  sim_test::EventSpec ev;
  ev.comment = "moved";
  ev.user = "alice";
  ev.group = "staff";
  ev.host = "build1";
  auto event = std::make_shared<RPO_Event>(sim_test::vob_handle(vob),
                                           sim_test::add_object_event(vob, object, ev));
  return {[event](GCL_Status& st) { return text_of(event->info(st)); }, "moved|alice|staff|build1"};
}

ReadSubject lock_event_subject() {
  tbs_uuid_s vob = sim_test::add_vob(sim_test::VobSpec{}).replica;
  uint32_t type = sim_test::add_named_object(vob, VOB_MTYPE_ELEMENT_TYPE, "text");
  sim_test::set_object_lock(vob, type, true);
  GCL_Status st;
  RPO_Vob open(st, sim_test::vob_handle(vob));
  auto lock = std::make_shared<RPO_Lock>();
  RPO_VobObject(st, open, type).lock_info(st, *lock);
  EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();
  std::string whole = std::string("|") + sysutl_myloginname() + "|" + sysutl_mygroupname() + "|" +
                      sysutl_myhostname();
  return {[lock](GCL_Status& st) { return text_of(lock->event_info().info(st)); }, whole};
}

// The server whose client list the host-list row changes.
std::string& hosts_server() {
  static std::string server;
  return server;
}

ReadSubject host_list_subject() {
  hosts_server() = fresh_server();
  auto registry = registry_of(hosts_server());
  return {listing<RPO_HostList>(
              [registry](GCL_Status& st, RPO_HostList& out) { registry->host_list(st, out); },
              name_of<RPO_Host>),
          "alpha;beta;gamma;"};
}

void client_list(bool beta_has_a_name) {
  sim_test::set_client_list(
      hosts_server(),
      {{std::string("alpha"), {}, 0},
       {beta_has_a_name ? std::optional<std::string>("beta") : std::nullopt, {}, 0},
       {std::string("gamma"), {}, 0}});
}

ReadSubject tag_list_subject() {
  auto region = east_with_tags();
  return {listing<RPO_VobRegistryTagList>(
              [region](GCL_Status& st, RPO_VobRegistryTagList& out) { region->tag_list(st, out); },
              name_of<RPO_VobRegistryTag>),
          "/vobs/a;/vobs/b;/vobs/c;"};
}

// A lookup that may ask the registry: while no field can be read, the fill
// keeps nothing and the entry asked for cannot be read either.
ReadSubject tag_find_subject() {
  auto region = east_with_tags();
  return {[region](GCL_Status& st) {
            RPO_VobRegistryTag found;
            region->tag(st, S("/vobs/a"), found, true);
            return std::string(found.name().c_str());
          },
          "/vobs/a"};
}

ReadSubject object_list_subject() {
  std::vector<std::string> uuids;
  for (int i = 0; i < 3; ++i) {
    tbs_uuid_s replica = fresh_uuid();
    seed_object(replica);
    uuids.push_back(RPO_Uuid(replica).str().c_str());
  }
  std::sort(uuids.begin(), uuids.end());
  auto registry = registry_of(fresh_server());
  return {listing<RPO_VobRegistryObjectList>(
              [registry](GCL_Status& st, RPO_VobRegistryObjectList& out) {
                registry->object_list(st, out);
              },
              [](const RPO_VobRegistryObject& o) { return std::string(o.uuid().str().c_str()); }),
          uuids[0] + ";" + uuids[1] + ";" + uuids[2] + ";"};
}

ReadSubject region_list_subject() {
  for (const char* name : {"east", "north", "west"}) seed_region(name);
  auto registry = registry_of(fresh_server());
  return {listing<RPO_VobRegionList>(
              [registry](GCL_Status& st, RPO_VobRegionList& out) { registry->region_list(st, out); },
              name_of<RPO_VobRegion>),
          "east;north;west;"};
}

void fail_once(const char* function) { sim_test::fail(function, 1, 1099, "store away\n"); }

class FailedReads : public RpoTest {};

TEST_F(FailedReads, AreAnsweredOnceAndAskedAgain) {
  const auto field_read_fails = [] { fail_once("rgy_getstring_from_entry_const"); };
  const auto faults_cleared = [] { sim_test::clear_faults(); };
  const FailedReadRow rows[] = {
      {"event information", "vob_event_get_info", event_subject,
       [] { fail_once("vob_event_get_info"); }, faults_cleared, 1099, "store away\n", nullptr},
      {"a lock's event", "vob_event_get_info", lock_event_subject,
       [] { fail_once("vob_event_get_info"); }, faults_cleared, 1099, "store away\n", nullptr},
      {"client host list", "adm_clnt_list_get", host_list_subject, [] { client_list(false); },
       [] { client_list(true); }, RPO_E_BAD_OBJECT, "", "alpha;gamma;"},
      // A listing reads again the one entry it could not read, alone.
      {"tag cache, listed", "rgy_getstring_from_entry_const", tag_list_subject, field_read_fails,
       faults_cleared, RPO_E_BAD_OBJECT, "", nullptr},
      {"tag cache, found", "rgy_findbystring_entry", tag_find_subject,
       [] { sim_test::fail("rgy_getstring_from_entry_const", 1, 1099, "", sim_test::kForever); },
       faults_cleared, RPO_E_BAD_OBJECT, "", ""},
      {"object cache", "rgy_getstring_from_entry_const", object_list_subject, field_read_fails,
       faults_cleared, RPO_E_BAD_OBJECT, "", nullptr},
      {"region cache", "rgy_getstring_from_entry_const", region_list_subject, field_read_fails,
       faults_cleared, RPO_E_BAD_OBJECT, "", nullptr},
  };
  for (const FailedReadRow& row : rows) {
    SCOPED_TRACE(row.what);
    sim_test::reset();
    sim_test::set_default_region("east");
    const auto live = sim_test::live_counts();
    {
      ReadSubject subject = row.make();
      row.breaks();
      GCL_Status first;
      std::string answer = subject.ask(first);
      EXPECT_EQ(first.value(), row.first_code);
      EXPECT_EQ(first.error_message().c_str(), row.first_message);
      EXPECT_NE(answer, subject.whole);
      if (row.first_answer) {
        EXPECT_EQ(answer, row.first_answer);
      }
      long asked = sim_test::calls(row.outside);
      ASSERT_GT(asked, 0);

      row.mends();
      GCL_Status second;
      EXPECT_EQ(subject.ask(second), subject.whole);
      EXPECT_TRUE(second.is_ok()) << second.error_message().c_str();
      EXPECT_GT(sim_test::calls(row.outside), asked) << "the second call asks again";

      asked = sim_test::calls(row.outside);
      GCL_Status third;
      EXPECT_EQ(subject.ask(third), subject.whole);
      EXPECT_TRUE(third.is_ok());
      EXPECT_EQ(sim_test::calls(row.outside), asked) << "a whole answer is kept";
    }
    // The record refilled after the failure leaves nothing live once gone.
    EXPECT_EQ(sim_test::live_counts(), live);
  }
}

// The null selector is made once per process, so this body runs alone in a
// process of its own (NullSelectorIsComposedAgain).
TEST_F(FailedReads, DISABLED_NullSelectorBody) {
  sim_test::fail("vob_utl_create_objsel");
  const RPO_ObjSelector& first = RPO_VobObjectRep::null_selector();
  EXPECT_STREQ(first.string().c_str(), "");
  EXPECT_EQ(sim_test::calls("vob_utl_create_objsel"), 1);
  EXPECT_STREQ(RPO_VobObjectRep::null_selector().string().c_str(), "dbid:0");
  EXPECT_EQ(sim_test::calls("vob_utl_create_objsel"), 2) << "composed again";
  EXPECT_STREQ(first.string().c_str(), "dbid:0") << "in the same selector";
  RPO_ObjSelector out;
  GCL_Status st;
  RPO_VobObject().selector(st, RPO_ViewTag(), out);
  EXPECT_TRUE(st.is_ok());
  EXPECT_STREQ(out.string().c_str(), "dbid:0");
  EXPECT_EQ(sim_test::calls("vob_utl_create_objsel"), 2) << "and then kept";
}

TEST_F(FailedReads, NullSelectorIsComposedAgain) {
  char self[4096];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(n, 0);
  self[n] = '\0';
  velo_test::RunResult body = velo_test::run_program(
      self, {self, "--gtest_filter=FailedReads.DISABLED_NullSelectorBody",
             "--gtest_also_run_disabled_tests"});
  EXPECT_EQ(body.status, 0) << body.out << body.err;
  EXPECT_NE(body.out.find("[  PASSED  ] 1 test."), std::string::npos) << body.out;
}

}  // namespace
