// The VOB registry root: one body per server host name for the process, the
// removal of objects with their tags, observers, client hosts, the password
// check, and the null registry. Each test uses a server host name of its
// own: the bodies and their caches outlive the world's reset.
#include "rpo_vob_registry.h"

#include <gtest/gtest.h>

#include <sstream>

#include "cached_registry_support.h"
#include "libobj/rpo/rpo_test.h"
#include "rpo_status_codes.h"

namespace {

using cached_test::field_of;
using cached_test::fresh_uuid;
using cached_test::kPassword;
using cached_test::ObjectRecorder;
using cached_test::own_registry;
using cached_test::RegionRecorder;
using cached_test::seed_object;
using cached_test::seed_region;
using cached_test::seed_tag;
using cached_test::TagRecorder;

using rpo_test::S;

// Fixture for handles onto registry bodies that live as long as the process. What a test leaves in
// such a body stays there, so observers that are locals of a test have to be detached before it
// returns.
class VobRegistry : public RpoTest {
 protected:
  // The base SetUp runs first, so the password and default region set here are laid over whatever
  // it prepares and cannot be undone by it.
  void SetUp() override {
    RpoTest::SetUp();
    sim_test::set_registry_password(std::string(kPassword));
    sim_test::set_default_region("east");
    // Test names are unique within a suite, so the InsertText test works on host "srv-InsertText"
    // and no other test here meets its body or cached entries. A test that needs a second host
    // should derive that name from this one too.
    server_ = std::string("srv-") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
  }
  // Each call makes a new handle, but the handles of one test land on the same body, because the
  // server name is the same. Tests use this to look at one cache through a second handle.
  RPO_VobRegistry registry() { return own_registry(st, server_); }
  // The final true lets the lookup go on to the registry when the cache has no such object; a
  // cached object is still answered from the cache. A failed lookup is recorded by EXPECT and the
  // test carries on with the handle as it then is.
  RPO_VobRegistryObject object_of(RPO_VobRegistry& r, const tbs_uuid_s& uuid) {
    RPO_VobRegistryObject object;
    r.object(st, RPO_Uuid(uuid), object, true);
    EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();
    return object;
  }
  // Counts straight from the simulated registry's entries, in every region, so a stale cache
  // cannot hide a tag that is still there or show one that is gone.
  size_t tags_named(const std::string& name) {
    size_t n = 0;
    for (const auto& e : sim_test::rgy_entries(RGY_KIND_VOB_TAG))
      if (field_of(e, RGY_KEY_NAME) == name) ++n;
    return n;
  }
  // One status serves the whole test, and some calls leave it untouched. Where that matters, a
  // test first puts a known value in it, so that the check afterwards sees what this call did.
  GCL_Status st;
  std::string server_;
};

// Sharing a body does not save the question to the registry client: two default handles mean two
// calls for the server host, though the second one finds the first one's body.
TEST_F(VobRegistry, DefaultHandlesShareOneBodyAndEachAsksForTheServer) {
  // The name has to be in place before the first handle is made, because the default constructor
  // asks for it at once.
  sim_test::set_server_host(server_);
  RPO_VobRegistry a(st);
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  RPO_VobRegistry b(st);
  EXPECT_TRUE(a.body() == b.body());
  EXPECT_EQ(sim_test::calls("rgy_get_server_host"), 2);
  EXPECT_STREQ(a.host().name().c_str(), server_.c_str());
  EXPECT_TRUE(registry().body() == a.body()) << "the same name, given as a host";

  // With no server to name, the constructor reports the client's code and still gives the handle a
  // body, the null one, so calling through it stays possible.
  sim_test::set_server_host(std::nullopt);
  RPO_VobRegistry none(st);
  EXPECT_EQ(st.value(), RGY_E_NO_SERVER);
  EXPECT_TRUE(none.body()->is_null());
  EXPECT_FALSE(st.error_message().length() == 0) << "the client's message is captured";
}

// The status form hands out the server host itself and always answers ok,
// on the null registry too (its host is the null host).
TEST_F(VobRegistry, TheServerHostIntoAHandle) {
  RPO_VobRegistry r = registry();
  // The handle starts on a different host, so the body comparison below holds only if the call
  // really replaced it.
  RPO_Host out(S("elsewhere"));
  // The status starts as a failure. Were it ok already, the check below could not tell a call that
  // sets ok from one that leaves the status alone.
  st.set(RPO_E_FAILED);
  // The addresses are compared because the call returns the caller's own status object, not a copy
  // of it.
  EXPECT_EQ(&r.host(st, out), &st);
  EXPECT_TRUE(st.is_ok());
  EXPECT_TRUE(out.body() == r.host().body()) << "shares the server host's body";
  EXPECT_STREQ(out.name().c_str(), server_.c_str());

  // The handle still holds the first registry's host at this point, so an empty name afterwards
  // shows that the null host replaced it.
  RPO_VobRegistry null;
  st.set(RPO_E_FAILED);
  null.host(st, out);
  EXPECT_TRUE(st.is_ok());
  EXPECT_TRUE(out.body() == null.host().body());
  EXPECT_EQ(out.name().length(), 0u);
}

// Two notions of equality meet here. Hosts compare without regard to case, while registries go by
// the hash of the name as spelled, so "srv-" and "SRV-" spellings are equal hosts but different
// registries.
TEST_F(VobRegistry, HostNamesDifferingInCaseGiveTwoBodiesAndTheCachesAreShared) {
  RPO_VobRegistry lower = own_registry(st, server_);
  std::string upper_name = server_;
  for (char& c : upper_name) c = char(toupper(c));
  RPO_VobRegistry upper = own_registry(st, upper_name);
  // The body is found by the exact spelling, so a caller that changes the case of a host name gets
  // a second body.
  EXPECT_FALSE(lower.body() == upper.body());
  EXPECT_TRUE(lower.host() == upper.host()) << "host names compare ignoring case";
  EXPECT_FALSE(lower == upper) << "registries compare by the name's hash";
  EXPECT_EQ(lower.hash(), GCL_String(server_.c_str()).hash());

  // The region is created through one handle and looked up through another of the same spelling.
  // The lookup passes false, so it does not turn to the registry for a single missing name.
  RPO_VobRegionUpdate update;
  update.set_name(S("east"));
  lower.create_region(st, update);
  ASSERT_TRUE(st.is_ok());
  RPO_VobRegion seen;
  registry().region(st, S("east"), seen, false);
  EXPECT_TRUE(st.is_ok()) << "another handle of the host sees the same cache";
}

// Region, object and tag are each read once to fill their caches, then changed directly in the
// simulated registry. The old values must come back until flush_cache, and the new ones after it.
TEST_F(VobRegistry, CachesAnswerUntilFlushedWithTheWorldChangedBehind) {
  RPO_VobRegistry r = registry();
  uint64_t region_id = seed_region("east", "old");
  tbs_uuid_s a = fresh_uuid();
  uint64_t object_id = seed_object(a);
  uint64_t tag_id = seed_tag("/vobs/a", "east");
  RPO_VobRegion east;
  r.region(st, S("east"), east, false);
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  RPO_VobRegistryTag tag;
  east.tag(st, S("/vobs/a"), tag, false);
  ASSERT_TRUE(st.is_ok());
  object_of(r, a);

  // The changes go in by entry id, past the library, so no cache can learn of them. They must
  // follow the first lookups; made earlier, they would simply be read into the caches.
  sim_test::set_rgy_field(region_id, RGY_KEY_COMMENT, sim_test::rgy_text("new"));
  sim_test::set_rgy_field(object_id, RGY_KEY_HOST_PATH, sim_test::rgy_text("/moved"));
  sim_test::set_rgy_field(tag_id, RGY_KEY_COMMENT, sim_test::rgy_text("new"));
  // A new handle is used so that the old comment must come from the cache and cannot be a value
  // left in the handle.
  RPO_VobRegion again;
  r.region(st, S("east"), again, false);
  EXPECT_STREQ(again.comment().c_str(), "old");
  // object_of allows a registry lookup, yet the old path is returned: the flag matters on a miss
  // and does not refresh a cached object.
  EXPECT_STREQ(object_of(r, a).hpath().c_str(), "/hpath");
  again.tag(st, S("/vobs/a"), tag, false);
  EXPECT_STREQ(tag.comment().c_str(), "");

  // One call on the registry has to empty the region cache, the object cache and the tag caches
  // held inside the regions. Flushing the first two alone would leave the tag comments below
  // stale.
  r.flush_cache();
  r.region(st, S("east"), again, false);
  EXPECT_STREQ(again.comment().c_str(), "new");
  EXPECT_STREQ(object_of(r, a).hpath().c_str(), "/moved");
  again.tag(st, S("/vobs/a"), tag, false);
  EXPECT_STREQ(tag.comment().c_str(), "new");
  // The region handle from before the flush is used on purpose. Its body is still alive, so its
  // tag cache must have been flushed too, or this handle would go on answering with the empty
  // comment.
  east.tag(st, S("/vobs/a"), tag, false);
  EXPECT_STREQ(tag.comment().c_str(), "new") << "the deep flush reached the region kept before";
}

// The printed text wraps the host body's own print in quotes, which is why the closing quote and
// newline are looked for at the very end and the reference count somewhere between.
TEST_F(VobRegistry, InsertText) {
  RPO_VobRegistry r = registry();
  std::ostringstream out;
  r.body()->insert(out);
  std::string text = out.str();
  // rfind with position 0 can match at the start of the text alone, so this is a test for a
  // prefix.
  EXPECT_EQ(text.rfind("Registry on server \"", 0), 0u) << text;
  EXPECT_EQ(text.substr(text.size() - 2), "\"\n");
  EXPECT_NE(text.find("Reference Count:"), std::string::npos) << "the host body's own print";
}

// A single public tag makes the whole removal depend on the password. The refusal must come before
// anything is removed, private tags included, or the object would be left half taken apart.
TEST_F(VobRegistry, RemoveObjectRefusesAPublicTagWithoutThePassword) {
  RPO_VobRegistry r = registry();
  seed_region("east");
  tbs_uuid_s a = fresh_uuid();
  seed_object(a);
  seed_tag("/vobs/private", "east", "private", a);
  seed_tag("/vobs/public", "east", "public", a);
  RPO_VobRegistryObject object = object_of(r, a);

  // Three attempts are refused in all: no password, an empty one and a wrong one. The first two
  // are turned down without the mount client, so its count is 1 after all three.
  r.remove_object(st, object);
  EXPECT_EQ(st.value(), RPO_E_ACCESS_REFUSED);
  for (const char* wrong : {"", "guess"}) {
    r.remove_object(st, object, S(wrong));
    EXPECT_EQ(st.value(), RPO_E_ACCESS_REFUSED) << wrong;
  }
  // No removal call at all has been made, so the refusal came before the first tag or the object
  // was touched.
  EXPECT_EQ(sim_test::calls("rgy_remove_by_string"), 0);
  EXPECT_EQ(sim_test::calls("mntrpc_chk_tag_priv"), 1) << "not for the empty password";

  // The right password lets both tags and the object go. The lists are checked for all regions and
  // objects, since nothing else was seeded.
  r.remove_object(st, object, S(kPassword));
  EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();
  EXPECT_TRUE(sim_test::rgy_entries(RGY_KIND_VOB_OBJECT).empty());
  EXPECT_TRUE(sim_test::rgy_entries(RGY_KIND_VOB_TAG).empty());
}

TEST_F(VobRegistry, RemoveObjectWithoutPasswordRemovesPrivateTagsToo) {
  RPO_VobRegistry r = registry();
  seed_region("east");
  // The second object has a tag in the same region. It must survive, which shows that tags are
  // picked by the object they name and not by their region.
  tbs_uuid_s a = fresh_uuid(), b = fresh_uuid();
  seed_object(a);
  seed_object(b);
  seed_tag("/vobs/one", "east", "private", a);
  seed_tag("/vobs/two", "east", "private", a);
  seed_tag("/vobs/kept", "east", "private", b);
  std::vector<std::string> log;
  ObjectRecorder observer(&log);
  r.attach_object_observer(st, observer);
  RPO_VobRegistryObject object = object_of(r, a);
  r.remove_object(st, object);
  EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();
  EXPECT_EQ(sim_test::calls("mntrpc_chk_tag_priv"), 0);
  ASSERT_EQ(sim_test::rgy_entries(RGY_KIND_VOB_OBJECT).size(), 1u);
  EXPECT_EQ(tags_named("/vobs/one") + tags_named("/vobs/two"), 0u);
  EXPECT_EQ(tags_named("/vobs/kept"), 1u);
  // Two tags went with the object, but an object observer hears of the object alone, so the log
  // has one line.
  EXPECT_EQ(log, (std::vector<std::string>{std::string("removed ") + object.uuid().str().c_str()}));
  // The observer is a local and the body outlives this test, so leaving it attached would leave
  // the body with a dangling pointer.
  r.detach_object_observer(st, observer);

  // The object already gone: the factory's code, nothing else touched.
  r.remove_object(st, object);
  EXPECT_FALSE(st.is_ok());
  // The second removal fails on the object, and the other object's tag is still counted once.
  EXPECT_EQ(tags_named("/vobs/kept"), 1u);
}

// The body built for the default server host without the cache: its host
// is the server the registry client names, or the null host and that
// client's code when it names none.
TEST_F(VobRegistry, AnUncachedBodyForTheDefaultServer) {
  sim_test::set_server_host(server_);
  {
    // The body is built directly on the stack, with no handle around it. The braces end its life
    // before the server name is taken away for the second half.
    RPO_VobRegistryRep rep(st);
    ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
    EXPECT_STREQ(rep.host().name().c_str(), server_.c_str());
    EXPECT_FALSE(rep.is_null());
    RPO_VobRegionList regions(4);
    // Seeding after construction is early enough, because the region cache is filled by the first
    // listing and not by the constructor.
    seed_region("east");
    rep.region_list(st, regions);
    EXPECT_TRUE(st.is_ok()) << "it has its factories";
    EXPECT_EQ(regions.Length(), 1u);
  }
  // Without a server name the constructor still completes: the host is the null host with an empty
  // name, and the client's code is left in the status for the caller to check.
  sim_test::set_server_host(std::nullopt);
  RPO_VobRegistryRep none(st);
  EXPECT_EQ(st.value(), RGY_E_NO_SERVER);
  EXPECT_EQ(none.host().name().length(), 0u);
  RPO_VobRegistry cached(st);
  EXPECT_TRUE(cached.body()->is_null()) << "nor is a body cached for no host";
}

TEST_F(VobRegistry, RemoveObjectWithoutPublicTagsNeverAsksTheMountClient) {
  RPO_VobRegistry r = registry();
  seed_region("east");
  tbs_uuid_s a = fresh_uuid();
  seed_object(a);
  seed_tag("/vobs/private", "east", "private", a);
  RPO_VobRegistryObject object = object_of(r, a);
  // The password given is wrong and the removal succeeds all the same. It is looked at only once a
  // public tag has been found, and this object has a private one alone.
  r.remove_object(st, object, S("not even checked"));
  EXPECT_TRUE(st.is_ok());
  EXPECT_EQ(sim_test::calls("mntrpc_chk_tag_priv"), 0);
  EXPECT_TRUE(sim_test::rgy_entries(RGY_KIND_VOB_TAG).empty());
}

// Forced removal works through the tags one by one and does not stop at a failure. A caller must
// therefore expect a failed status together with an object that is gone.
TEST_F(VobRegistry, ForcedRemovalGoesOnPastATagInAVanishedRegion) {
  RPO_VobRegistry r = registry();
  seed_region("east");
  tbs_uuid_s a = fresh_uuid();
  seed_object(a);
  // Being public does not protect this tag: the forced form takes no password and removes it.
  seed_tag("/vobs/e", "east", "public", a);
  // No region entry is seeded for "gone", so this tag cannot be reached through its region. It
  // sits between two tags of "east" so that the removal of "/vobs/e2" proves the loop went on past
  // it.
  seed_tag("/vobs/gone", "gone", "private", a);
  seed_tag("/vobs/e2", "east", "private", a);
  RPO_VobRegistryObject object = object_of(r, a);
  RPO_VobRegion east;
  r.region(st, S("east"), east, true);
  std::vector<std::string> log;
  // Both recorders write to one log under different prefixes, which makes the order between object
  // and tag events visible.
  ObjectRecorder objects(&log, "object ");
  TagRecorder tags(&log, "tag ");
  r.attach_object_observer(st, objects);
  east.attach_observer(st, tags);

  r.force_remove_object(st, object);
  // The failure met halfway is still in the status at the end; the tag removed after it has not
  // overwritten it with ok.
  EXPECT_EQ(st.value(), RPO_E_NOT_FOUND) << "the vanished region's lookup";
  EXPECT_TRUE(sim_test::rgy_entries(RGY_KIND_VOB_OBJECT).empty());
  EXPECT_EQ(tags_named("/vobs/e"), 0u);
  EXPECT_EQ(tags_named("/vobs/e2"), 0u);
  EXPECT_EQ(tags_named("/vobs/gone"), 1u);
  // The object is reported first and its tags follow in the order they were seeded. The tag that
  // could not be removed is not reported.
  EXPECT_EQ(log,
            (std::vector<std::string>{std::string("object removed ") + RPO_Uuid(a).str().c_str(),
                                      "tag removed /vobs/e", "tag removed /vobs/e2"}));
  r.detach_object_observer(st, objects);
  east.detach_observer(st, tags);

  // A failing object removal leaves the tags and tells nobody.
  r.force_remove_object(st, object);
  EXPECT_EQ(st.value(), RPO_E_NOT_FOUND);
  EXPECT_EQ(tags_named("/vobs/gone"), 1u);
}

// Regions and objects have separate observer lists, and each list reports creation, change,
// removal and flush. Refused calls leave no line in the log.
TEST_F(VobRegistry, ObserversOfRegionsAndObjects) {
  RPO_VobRegistry r = registry();
  std::vector<std::string> log;
  RegionRecorder first(&log, "1:"), second(&log, "2:");
  // Detaching before anything was attached is reported as not found; the missing list must not be
  // followed as a pointer.
  r.detach_region_observer(st, first);
  EXPECT_EQ(st.value(), RPO_E_NOT_FOUND) << "no list yet";
  r.attach_region_observer(st, first);
  r.attach_region_observer(st, second);
  // The repeated attach is refused. Had it been taken, every event below would appear twice under
  // "2:".
  r.attach_region_observer(st, second);
  EXPECT_EQ(st.value(), RPO_E_DUPLICATE);

  RPO_VobRegionUpdate update;
  update.set_name(S("north"));
  r.create_region(st, update);
  ASSERT_TRUE(st.is_ok());
  // The second create fails as a duplicate, and the expected log has a single "created" line for
  // each observer, so observers are told of successful calls alone.
  r.create_region(st, update);
  EXPECT_EQ(st.value(), RPO_E_DUPLICATE);
  update.set_comment(S("c"));
  r.modify_region(st, update);
  ASSERT_TRUE(st.is_ok());
  // The update object serves as the entry to remove, since it carries the region's name.
  r.remove_region(st, update);
  ASSERT_TRUE(st.is_ok());
  r.flush_region_cache();
  // For each event the first observer attached is told first, and the flush line has no name
  // because it concerns the whole cache.
  EXPECT_EQ(log, (std::vector<std::string>{"1:created north", "2:created north", "1:modified north",
                                           "2:modified north", "1:removed north", "2:removed north",
                                           "1:flushed", "2:flushed"}));
  r.detach_region_observer(st, first);
  r.detach_region_observer(st, second);

  log.clear();
  ObjectRecorder objects(&log);
  // The region observers used above do not count here: the object list is its own and has had no
  // observer yet.
  r.detach_object_observer(st, objects);
  EXPECT_EQ(st.value(), RPO_E_NOT_FOUND);
  r.attach_object_observer(st, objects);
  RPO_VobRgyObjUpdate object;
  tbs_uuid_s a = fresh_uuid();
  object.set_uuid(RPO_Uuid(a));
  r.create_object(st, object);
  ASSERT_TRUE(st.is_ok());
  object.set_hpath(S("/elsewhere"));
  r.modify_object(st, object);
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  r.flush_object_cache();
  std::string id = RPO_Uuid(a).str().c_str();
  EXPECT_EQ(log, (std::vector<std::string>{"created " + id, "modified " + id, "flushed"}));
  r.detach_object_observer(st, objects);
}

TEST_F(VobRegistry, HostListIsAskedOnceUntilFlushed) {
  RPO_VobRegistry r = registry();
  // The third value of each client is its last contact, so 20 for "beta" is what the second host
  // must report below.
  sim_test::set_client_list(server_, {{std::string("alpha"), {}, 10}, {std::string("beta"), {}, 20}});
  RPO_HostList hosts(32);
  r.host_list(st, hosts);
  EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();
  ASSERT_EQ(hosts.Length(), 2u);
  EXPECT_STREQ(hosts[0].name().c_str(), "alpha");
  EXPECT_EQ(hosts[1].registry_last_contact(), 20);

  sim_test::set_client_list(server_, {{std::string("gamma"), {}, 0}});
  // The value 77 is arbitrary. It must survive the call, so after a cached answer the status says
  // nothing about that call and may still hold an older failure.
  st.set(77);
  r.host_list(st, hosts);
  EXPECT_EQ(st.value(), 77) << "a cached answer leaves the status alone";
  EXPECT_EQ(hosts.Length(), 2u);
  EXPECT_EQ(sim_test::calls("adm_clnt_list_get"), 1);

  r.flush_host_cache();
  r.host_list(st, hosts);
  EXPECT_TRUE(st.is_ok());
  ASSERT_EQ(hosts.Length(), 1u);
  EXPECT_STREQ(hosts[0].name().c_str(), "gamma");
  // Two fetches were made, one before the flush and one after, and each fetched list was freed
  // once. The cached answer in between needed neither call.
  EXPECT_EQ(sim_test::calls("adm_clnt_list_free"), 2);
}

// A failed fetch must not stand for an empty list: every call asks until
// the service answers, and only that answer is kept.
TEST_F(VobRegistry, AFailedClientListFetchCachesNothing) {
  RPO_VobRegistry r = registry();
  sim_test::set_client_list(server_, {{std::string("alpha"), {}, 0}, {std::string("beta"), {}, 0}});
  // The fault starts at the next call and lasts for two, so the first and second fetch fail and
  // the third gets the two clients.
  sim_test::fail("adm_clnt_list_get", 1, 1099, "service away\n", 2);
  RPO_HostList hosts(32);
  // The element already in the list must disappear even when the fetch fails, so a caller cannot
  // take old hosts for the answer.
  hosts.Append(RPO_Host(st, S("stale")));
  for (long asked = 1; asked <= 2; ++asked) {
    // The status is cleared in each round, so the code seen in the second round comes from a
    // second failed fetch and not from the first.
    st.set_ok();
    r.host_list(st, hosts);
    EXPECT_EQ(st.value(), 1099) << asked;
    EXPECT_STREQ(st.error_message().c_str(), "service away\n");
    EXPECT_EQ(hosts.Length(), 0u) << asked;
    EXPECT_EQ(sim_test::calls("adm_clnt_list_get"), asked);
  }
  r.host_list(st, hosts);
  EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();
  ASSERT_EQ(hosts.Length(), 2u);
  EXPECT_STREQ(hosts[0].name().c_str(), "alpha");
  EXPECT_STREQ(hosts[1].name().c_str(), "beta");
  r.host_list(st, hosts);
  EXPECT_EQ(hosts.Length(), 2u);
  EXPECT_EQ(sim_test::calls("adm_clnt_list_get"), 3) << "the answer is kept";
  // The two failed fetches are counted as well: the list is handed back to the service whether or
  // not the call succeeded.
  EXPECT_EQ(sim_test::calls("adm_clnt_list_free"), 3) << "freed after every fetch";
}

TEST_F(VobRegistry, ValidatePassword) {
  RPO_VobRegistry r = registry();
  EXPECT_TRUE(r.validate_password(st, S(kPassword)));
  EXPECT_TRUE(st.is_ok());
  // The leftover 5 must be overwritten with ok, so that a false result with an ok status means a
  // wrong password.
  st.set(5);
  EXPECT_FALSE(r.validate_password(st, S("guess")));
  EXPECT_TRUE(st.is_ok()) << "a wrong password is an answer";
  // Here false comes with a code although the password is right. The return value alone cannot
  // tell a wrong password from a check that could not be made; callers need the status too.
  sim_test::fail("rgy_chk_access", 1, 1099);
  EXPECT_FALSE(r.validate_password(st, S(kPassword)));
  EXPECT_EQ(st.value(), 1099);
  // The null registry does answer this call, unlike the operations on regions, objects and hosts
  // in the next test.
  EXPECT_TRUE(RPO_VobRegistry().validate_password(st, S(kPassword)));
}

// A null handle must fail softly: each operation in the table sets the same code and returns, with
// no factory, observer list or client service behind it.
TEST_F(VobRegistry, TheNullRegistryRefusesWithoutReachingAFactory) {
  RPO_VobRegistry null;
  EXPECT_TRUE(null.body()->is_null());
  EXPECT_TRUE(null.body() == RPO_VobRegistry().body());
  EXPECT_EQ(null.hash(), 0u);
  RPO_VobRegion region;
  RPO_VobRegionList regions(32);
  RPO_VobRegionUpdate region_update;
  RPO_VobRegistryObject object;
  RPO_VobRegistryObjectList objects(32);
  RPO_VobRgyObjUpdate object_update;
  RPO_HostList hosts(32);
  std::vector<std::string> log;
  RegionRecorder region_observer(&log);
  ObjectRecorder object_observer(&log);
  // The calls sit in a table of lambdas so that one loop checks them alike. They capture by
  // reference and run within this test, while the locals they use are alive.
  const std::function<void()> calls[] = {
      [&] { null.region(st, S("east"), region, true); },
      [&] { null.region_list(st, regions); },
      [&] { null.default_region(st, region); },
      [&] { null.create_region(st, region_update); },
      [&] { null.modify_region(st, region_update); },
      [&] { null.remove_region(st, region); },
      [&] { null.object(st, RPO_Uuid(), object, true); },
      [&] { null.object_list(st, objects); },
      [&] { null.create_object(st, object_update); },
      [&] { null.modify_object(st, object_update); },
      [&] { null.remove_object(st, object); },
      [&] { null.remove_object(st, object, S(kPassword)); },
      [&] { null.force_remove_object(st, object); },
      [&] { null.attach_region_observer(st, region_observer); },
      [&] { null.detach_region_observer(st, region_observer); },
      [&] { null.attach_object_observer(st, object_observer); },
      [&] { null.detach_object_observer(st, object_observer); },
      [&] { null.host_list(st, hosts); },
  };
  for (const auto& call : calls) {
    // Without this reset, a call that left the status alone would pass on the failure of the call
    // before it.
    st.set_ok();
    call();
    EXPECT_EQ(st.value(), RPO_E_FAILED);
  }
  // The flush takes no status, so it has no way to report a refusal; on the null registry it must
  // simply return without reading anything.
  null.flush_cache();
  EXPECT_EQ(sim_test::calls("rgy_get_entry") + sim_test::calls("adm_clnt_list_get"), 0);
  EXPECT_TRUE(log.empty());
}

// The three observer lists are made with the chunk size they are given.
TEST_F(VobRegistry, ObserverListsTakeTheirChunkSize) {
  // Three different sizes are used, so a list that fell back on a common default would be noticed.
  RPO_VobRgyTagObserverList tags(8);
  RPO_VobRgyObjObserverList objects(16);
  RPO_VobRegionObserverList regions(64);
  EXPECT_EQ(tags.ChunkSize(), 8u);
  EXPECT_EQ(objects.ChunkSize(), 16u);
  EXPECT_EQ(regions.ChunkSize(), 64u);
  // A null log will do, because this observer is attached and not notified.
  cached_test::TagRecorder observer(nullptr);
  GCL_Status st;
  // The attach is given a pointer that already refers to a list. It must add to that list and keep
  // its chunk size of 8, not put a new list in its place.
  RPO_VobRgyTagObserverList* attached = &tags;
  RPO_VobRgyTagObserverList::attach(st, attached, &observer);
  EXPECT_TRUE(st.is_ok());
  EXPECT_EQ(tags.Length(), 1u);
  EXPECT_EQ(tags.ChunkSize(), 8u);
}

}  // namespace
