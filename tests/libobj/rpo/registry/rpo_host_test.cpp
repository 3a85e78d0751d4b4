// Hosts: the broker is asked at most once between updates, a failed fetch
// must not leave stale texts behind, and the OS classification decides
// which tools a caller offers for a host.
#include "rpo_host.h"

#include <gtest/gtest.h>

#include "libobj/rpo/rpo_test.h"
#include "rpo_host_list.h"
#include "rpo_status_codes.h"
#include "sim_test_registry.h"

namespace {

// These tests pin how RPO_Host answers from a simulated broker. A test seeds an answer with
// set_host and then reads it through two kinds of getter: those that take a GCL_Status may fetch
// first, while the plain ones report only what is already held. Call counts on brkd_hostinfo show
// when a fetch happened, and injected faults show what a failed one leaves behind. Seeding, faults
// and counts live in the simulation rather than in the fixture.
class Host : public RpoTest {
 protected:
  // Only the OS name and the options text vary. The fixed values, such as "prod" and "sparc", are
  // repeated as literals in the expectations below, so change both together.
  static sim_test::HostInfo info(const char* osname, const char* other = "") {
    return {std::nullopt, "prod",    "7.1",  osname,       "10",
            "sparc",      "rgyhost", "east", std::nullopt, other};
  }
};

TEST_F(Host, OsClassification) {
  // Matching is case-sensitive, and Unix is the fallback for a name that no Windows rule takes:
  // "windows nt" and the empty name both land there. Win32s stands apart and does not count as
  // Win32.
  struct {
    const char* osname;
    bool nt, w9x, w32, w32s, unix_;
  } cases[] = {
      {"Windows NT", true, false, true, false, false},
      {"Windows NT 4.0", false, false, false, false, true},
      {"Windows 95", false, true, true, false, false},
      {"Windows 98", false, true, true, false, false},
      {"Microsoft Windows 98", false, true, true, false, false},
      {"Windows/Win32s", false, false, false, true, false},
      {"windows nt", false, false, false, false, true},
      {"SunOS", false, false, false, false, true},
      {"", false, false, false, false, true},
  };
  for (const auto& c : cases) {
    sim_test::set_host("h", info(c.osname));
    RPO_Host host(GCL_String("h"));
    // With nothing fetched the OS name is still empty, so this agrees with the "" row of the
    // table.
    EXPECT_TRUE(host.is_Unix()) << "nothing fetched yet";
    GCL_Status st;
    // Each output starts as the opposite of its expected value, so a getter that leaves it
    // unwritten fails the check.
    bool nt = !c.nt, w9x = !c.w9x, w32 = !c.w32, w32s = !c.w32s, unix_ = !c.unix_;
    host.is_WinNT(st, nt);
    host.is_Win9x(st, w9x);
    host.is_Win32(st, w32);
    host.is_Win32s(st, w32s);
    host.is_Unix(st, unix_);
    EXPECT_TRUE(st.is_ok());
    EXPECT_EQ(nt, c.nt) << c.osname;
    EXPECT_EQ(w9x, c.w9x) << c.osname;
    EXPECT_EQ(w32, c.w32) << c.osname;
    EXPECT_EQ(w32s, c.w32s) << c.osname;
    EXPECT_EQ(unix_, c.unix_) << c.osname;
    EXPECT_EQ(host.is_WinNT(), c.nt);
    EXPECT_EQ(host.is_Unix(), c.unix_);
  }
}

TEST_F(Host, FetchesOnceUntilUpdate) {
  sim_test::set_host("h", info("SunOS", "no_servers"));
  RPO_Host host(GCL_String("h"));
  // The copy shares its state with the original: a fetch through either handle serves both, which
  // is why the reads below cost one broker call in total.
  RPO_Host copy = host;
  EXPECT_EQ(host.product().length(), 0u);
  GCL_Status st;
  GCL_String out;
  host.product(st, out);
  EXPECT_STREQ(out.c_str(), "prod");
  copy.region(st, out);
  EXPECT_STREQ(out.c_str(), "east");
  EXPECT_TRUE(copy.no_servers(st));
  EXPECT_STREQ(copy.registry_host().c_str(), "rgyhost");
  EXPECT_EQ(sim_test::calls("brkd_hostinfo"), 1);
  EXPECT_EQ(sim_test::calls("brkd_hostinfo_parse_opts"), 1);
  // The broker's answer changes here, but the host keeps saying "SunOS" until update() asks again.
  sim_test::set_host("h", info("Linux"));
  host.osname(st, out);
  EXPECT_STREQ(out.c_str(), "SunOS");
  host.update(st);
  EXPECT_TRUE(st.is_ok());
  EXPECT_EQ(sim_test::calls("brkd_hostinfo"), 2);
  EXPECT_STREQ(copy.osname().c_str(), "Linux");
  EXPECT_FALSE(copy.no_servers());
  // ping() goes to the broker even though the fields are already held, taking the count from 2 to
  // 3.
  host.ping(st);
  EXPECT_EQ(sim_test::calls("brkd_hostinfo"), 3);
}

// Each fetching getter hands out its own field of the broker's answer, and
// leaves the caller's text alone when the broker fails.
TEST_F(Host, EachGetterReadsItsField) {
  // Each getter name is overloaded, so these two pointer types select the fetching and the plain
  // form in the table.
  typedef void (RPO_Host::*Getter)(GCL_Status&, GCL_String&);
  typedef const GCL_String& (RPO_Host::*Fetched)() const;
  const struct {
    Getter get;
    Fetched fetched;
    const char* want;
  } rows[] = {
      {&RPO_Host::product, &RPO_Host::product, "prod"},
      {&RPO_Host::version, &RPO_Host::version, "7.1"},
      {&RPO_Host::osname, &RPO_Host::osname, "SunOS"},
      {&RPO_Host::osversion, &RPO_Host::osversion, "10"},
      {&RPO_Host::machine, &RPO_Host::machine, "sparc"},
      {&RPO_Host::registry_host, &RPO_Host::registry_host, "rgyhost"},
      {&RPO_Host::region, &RPO_Host::region, "east"},
      {&RPO_Host::other, &RPO_Host::other, "opt=1"},
  };
  sim_test::set_host("h", info("SunOS", "opt=1"));
  for (const auto& r : rows) {
    SCOPED_TRACE(r.want);
    // A new host for each row makes its getter do the fetching, instead of reading what an earlier
    // row left.
    RPO_Host host(GCL_String("h"));
    GCL_Status st;
    GCL_String out("untouched");
    // The fault covers one call, so the first get fails and the second, on the same host, must ask
    // again to succeed.
    sim_test::fail("brkd_hostinfo", 1, 3333);
    (host.*r.get)(st, out);
    EXPECT_EQ(st.value(), 3333);
    EXPECT_STREQ(out.c_str(), "untouched");
    (host.*r.get)(st, out);
    EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();
    EXPECT_STREQ(out.c_str(), r.want);
    EXPECT_STREQ((host.*r.fetched)().c_str(), r.want);
  }
}

TEST_F(Host, AFailedUpdateEmptiesTheTextsButKeepsNoServers) {
  sim_test::set_host("h", info("SunOS", "no_servers"));
  RPO_Host host(GCL_String("h"));
  GCL_Status st;
  host.update(st);
  ASSERT_TRUE(host.no_servers());
  // Three failures are armed and used up in turn by update(), machine() and no_servers(st). With
  // the first successful update that makes the 4 calls counted below, and the last machine() gets
  // through.
  sim_test::fail("brkd_hostinfo", 1, 3333, "broker down\n", 3);
  host.update(st);
  EXPECT_EQ(st.value(), 3333);
  EXPECT_NE(std::string(st.error_message().c_str()).find("broker down"), std::string::npos);
  EXPECT_EQ(host.product().length(), 0u);
  EXPECT_EQ(host.osname().length(), 0u);
  EXPECT_EQ(host.registry_last_contact(), 0);
  EXPECT_TRUE(host.no_servers());
  EXPECT_STREQ(host.name().c_str(), "h");
  // Not fetched: the next fetching getter asks again, and its output is
  // untouched by a failure.
  GCL_String out("untouched");
  host.machine(st, out);
  EXPECT_EQ(st.value(), 3333);
  EXPECT_STREQ(out.c_str(), "untouched");
  // When its fetch fails this form answers false, whereas the plain getter above still gave the
  // kept true.
  EXPECT_FALSE(host.no_servers(st));
  EXPECT_EQ(sim_test::calls("brkd_hostinfo"), 4);
  host.machine(st, out);
  EXPECT_TRUE(st.is_ok());
  EXPECT_STREQ(out.c_str(), "sparc");
}

// The name was never seeded, so the simulated broker itself refuses it and no fault needs arming.
TEST_F(Host, AnUnknownHostReportsTheBrokersCode) {
  RPO_Host host(GCL_String("nowhere"));
  GCL_Status st;
  GCL_String out("x");
  host.version(st, out);
  EXPECT_EQ(st.value(), BRKD_E_UNKNOWN_HOST);
  EXPECT_STREQ(out.c_str(), "x");
}

TEST_F(Host, OptionsThatDoNotParseMeanServers) {
  sim_test::set_host("h", info("SunOS", "no_servers"));
  // A parse failure is not passed on: the status stays ok and the answer is false, although the
  // options text says "no_servers".
  sim_test::fail("brkd_hostinfo_parse_opts", 1, 4444);
  RPO_Host host(GCL_String("h"));
  GCL_Status st;
  EXPECT_FALSE(host.no_servers(st));
  EXPECT_TRUE(st.is_ok());
}

TEST_F(Host, LocalHost) {
  sim_test::set_local_host("client1");
  GCL_Status st;
  RPO_Host mine(st);
  EXPECT_TRUE(st.is_ok());
  EXPECT_STREQ(mine.name().c_str(), "client1");
  // This particular name counts as a failure to learn the local host. The result has an empty name
  // but still a body that is not null, so it can be queried.
  sim_test::set_local_host("UnknownHost");
  RPO_Host unknown(st);
  EXPECT_EQ(st.value(), RPO_E_FAILED);
  EXPECT_EQ(unknown.name().length(), 0u);
  EXPECT_FALSE(unknown.body()->is_null());
  EXPECT_EQ(sim_test::calls("brkd_hostinfo"), 0);
}

TEST_F(Host, ClientListEntriesNeedNoBroker) {
  char name[] = "client2", os[] = "Windows 95";
  // Value-initialising leaves the other fields null, and the host must be built from such a partly
  // filled entry.
  clnt_entry_s entry{};
  entry.hostinfo.field[CLNT_HOSTINFO_HOST] = name;
  entry.hostinfo.field[CLNT_HOSTINFO_OSNAME] = os;
  entry.registry_last_contact = 123456;
  GCL_Status st;
  RPO_Host host(st, entry);
  ASSERT_TRUE(st.is_ok());
  EXPECT_STREQ(host.name().c_str(), "client2");
  EXPECT_EQ(host.registry_last_contact(), 123456);
  long contact = 0;
  host.registry_last_contact(st, contact);
  EXPECT_EQ(contact, 123456);
  bool w9x = false;
  // Even the fetching form makes no broker call here, because the client list entry already counts
  // as the host's information.
  host.is_Win9x(st, w9x);
  EXPECT_TRUE(w9x);
  EXPECT_EQ(sim_test::calls("brkd_hostinfo"), 0);

  char empty[] = "";
  entry.hostinfo.field[CLNT_HOSTINFO_HOST] = empty;
  // An entry without a name is refused whole: the OS name stays empty although the entry still
  // carries "Windows 95".
  RPO_Host nameless(st, entry);
  EXPECT_EQ(st.value(), RPO_E_FAILED);
  EXPECT_EQ(nameless.name().length(), 0u);
  EXPECT_EQ(nameless.osname().length(), 0u);
}

TEST_F(Host, NamesEqualIgnoringCaseWhileHashesDiffer) {
  RPO_Host lower(GCL_String("server")), upper(GCL_String("SERVER")), other(GCL_String("s2"));
  EXPECT_TRUE(lower == upper);
  EXPECT_FALSE(lower != upper);
  EXPECT_TRUE(lower != other);
  // Equal hosts can hash differently, so a lookup by hash may miss a name spelled in another case,
  // while the list's Location below finds it at index 0 by comparing.
  EXPECT_NE(lower.hash(), upper.hash());
  EXPECT_TRUE(*lower.body() == upper.body());
  EXPECT_EQ(RPO_Host().hash(), 0u);
  EXPECT_TRUE(RPO_Host().body()->is_null());
  GCL_Status st;
  // A leftover error is set first to show that the constructor resets the status it is given.
  st.set(9);
  RPO_Host named(st, GCL_String("n"));
  EXPECT_TRUE(st.is_ok());
  EXPECT_EQ(named.registry_last_contact(), 0);
  RPO_HostList list(32);
  list.Append(lower);
  EXPECT_EQ(list.Location(upper), 0);
}

}  // namespace
