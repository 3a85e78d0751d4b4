// Mount options: the grammar as one table of option texts (what the record
// writes back, the status, the messages), the writer's rules, the round
// trip, the silent parse and the labelled print-out.
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "gcl_imsg_redirect.h"
#include "gcl_indent.h"
#include "libobj/rpo/rpo_test.h"
#include "poolmap.h"
#include "rpo_status_codes.h"
#include "rpo_vob_mount_options.h"
#include "support/imsg_capture.h"
#include "support/self_assign.h"

namespace {

class RpoVobMountOptions : public RpoTest {};

// The status every parse below starts from: a parse that reports nothing
// leaves it as it was.
constexpr int kHanded = 42;

// The status is set to 42 before the call, so a caller that asks for it can tell a scribe that
// left it alone (42) from one that set it (0, for instance).
std::string scribed(const RPO_VobMountOptions& options, int* status = nullptr) {
  GCL_Status st;
  st.set(kHanded);
  GCL_String out;
  options.scribe(st, out);
  if (status) *status = st.value();
  return out.c_str();
}

// The line break is part of the message, so several messages can be joined without a separator. An
// empty option name gives a pair of quotes with nothing between them.
std::string unrecognised(const std::string& name) {
  return "Unrecognized mount option: \"" + name + "\"\n";
}

// An unknown option is reported and skipped while its neighbours still apply: "ro,bogus,soft"
// gives ro and soft with 1001. Of two opposite switches the later one wins, so "ro,rw" ends as the
// default and writes nothing.
TEST_F(RpoVobMountOptions, ParseTable) {
  struct Case {
    const char* text;
    // The order is the writer's own and not that of the input: "nosuid,noauto,ro" comes back as
    // "ro,noauto,nosuid". A value equal to its default disappears, as with timeo=5 and retrans=7,
    // and actimeo=10 comes back as the four limits it sets.
    const char* written;  // scribe of the result: every non-default field
    int status;
    std::vector<std::string> messages;  // joined, oldest first
  } cases[] = {
      {"", "", kHanded, {}},
      {"ro,soft,intr,noac,noauto,nodnlc,nosuid", "ro,soft,intr,noac,noauto,nodnlc,nosuid", kHanded, {}},
      {"nosuid,noauto,ro", "ro,noauto,nosuid", kHanded, {}},
      {"timeo=20,retrans=3", "retrans=3,timeo=20", kHanded, {}},
      {"actimeo=10", "acdirmin=10,acdirmax=10,acregmin=10,acregmax=10", kHanded, {}},
      {"acregmin=1,acregmax=2,acdirmin=3,acdirmax=4", "acdirmin=3,acdirmax=4,acregmin=1,acregmax=2",
       kHanded, {}},
      {"rw,hard,private", "", kHanded, {}},
      {"ro,rw,public,nointr,auto,dnlc,suid", "", kHanded, {}},
      {"ro,bogus,soft", "ro,soft", RPO_E_FAILED, {unrecognised("bogus")}},
      {"ro,", "ro", RPO_E_FAILED, {unrecognised("")}},
      {",ro", "ro", RPO_E_FAILED, {unrecognised("")}},
      {"a,,b", "", RPO_E_FAILED, {unrecognised("a"), unrecognised(""), unrecognised("b")}},
      {"RO", "", RPO_E_FAILED, {unrecognised("RO")}},
      {"=5", "", RPO_E_FAILED, {unrecognised("")}},
      {"ro=5,soft=x", "ro,soft", kHanded, {}},
      {"timeo=5,retrans=7", "", kHanded, {}},
      // Numbers: what cannot be converted gives 0; out of range is held to
      // 32 bits; trailing text after digits keeps the digits.
      {"timeo=", "timeo=0", kHanded, {}},
      {"timeo", "timeo=0", kHanded, {}},
      {"timeo=abc", "timeo=0", kHanded, {}},
      {"timeo=7=8", "timeo=7", kHanded, {}},
      {"timeo=0x10", "timeo=16", kHanded, {}},
      {"timeo=-3", "timeo=-3", kHanded, {}},
      {"retrans=99999999999", "retrans=2147483647", kHanded, {}},
      {"retrans=-99999999999", "retrans=-2147483648", kHanded, {}},
      {"actimeo=", "acdirmin=0,acdirmax=0,acregmin=0,acregmax=0", kHanded, {}},
      {"exportid=12", "exportid=12", kHanded, {}},
      {"exportid=x", "", kHanded, {}},
      // Pool maps: a map that parses sets the status ok, dropping an earlier
      // 1001; one option later still reports.
      {"bogus,poolmap=p1:p2", "poolmap=p1:p2", 0, {}},
      {"poolmap=p1:p2,bogus", "poolmap=p1:p2", RPO_E_FAILED, {unrecognised("bogus")}},
      {"poolmap=a:b;a:c,ro", "ro,poolmap=a:b;a:c", 0, {}},
      {"poolmap=", "", 0, {}},
      {"ro,poolmap=bad map", "ro", POOLMAP_E_SYNTAX,
       {"Pool map \"bad map\" is not a list of source:target pairs.\n"}},
      {"poolmap=a:b,poolmap=c:d", "poolmap=c:d", 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    GCL_Status st;
    st.set(kHanded);
    RPO_VobMountOptions options(st, GCL_String(c.text));
    EXPECT_EQ(st.value(), c.status);
    std::string joined;
    for (const std::string& m : c.messages) joined += m;
    // The whole text is compared, so a row without messages also demands that none is left over.
    // In "bogus,poolmap=p1:p2" the map that parses clears the message about bogus together with
    // its status.
    EXPECT_EQ(st.error_message().c_str(), joined);
    EXPECT_EQ(scribed(options), c.written);
  }
}

TEST_F(RpoVobMountOptions, ParsingAppliesOnTopOfTheRecord) {
  GCL_Status st;
  RPO_VobMountOptions options(st, GCL_String("ro,timeo=9"));
  // The second parse adds soft and replaces timeo 9 with 11, while ro stays from the first. The
  // empty text after it changes nothing and is no error, unlike an empty option between commas.
  options.parse_mount_options(st, GCL_String("soft,timeo=11"));
  options.parse_mount_options(st, GCL_String());
  EXPECT_EQ(scribed(options), "ro,soft,timeo=11");
  EXPECT_TRUE(st.is_ok());
}

TEST_F(RpoVobMountOptions, TheWriterAppendsAndSetsNoStatusOfItsOwn) {
  GCL_Status st;
  RPO_VobMountOptions read_only(st, GCL_String("ro"));
  // The writer puts no separator between the text already there and its first option, hence "xro".
  // A caller that wants a comma has to supply it.
  GCL_String out("x");
  read_only.scribe(st, out);
  EXPECT_STREQ(out.c_str(), "xro");

  GCL_String untouched;
  RPO_VobMountOptions().scribe(st, untouched);
  EXPECT_EQ(untouched.length(), 0u);
  GCL_String comma("x,");  // the writer's last-comma rule reaches what was there
  RPO_VobMountOptions().scribe(st, comma);
  EXPECT_STREQ(comma.c_str(), "x");

  // A record without a pool map leaves the 42 in place. With a map the status becomes 0, so a
  // caller cannot count on an earlier status surviving the call.
  int status = 0;
  scribed(read_only, &status);
  EXPECT_EQ(status, kHanded);
  RPO_VobMountOptions mapped(st, GCL_String("poolmap=a:b"));
  scribed(mapped, &status);
  EXPECT_EQ(status, 0);
}

// parse(scribe(r)) gives r back for records without a pool map, over
// seeded random option lists.
TEST_F(RpoVobMountOptions, WrittenTextParsesBackToTheSameRecord) {
  const char* const switches[] = {"ro", "rw", "soft", "hard", "intr", "nointr", "noac", "auto",
                                  "noauto", "dnlc", "nodnlc", "suid", "nosuid", "private",
                                  "public"};
  const char* const numbers[] = {"retrans", "timeo", "acdirmin", "acdirmax",
                                 "acregmin", "acregmax", "actimeo", "exportid"};
  // The fixed seed gives the same lists on each run, so a failing round can be repeated; the trace
  // shows its text.
  std::mt19937 rng(19);
  for (int round = 0; round < 300; ++round) {
    std::string text;
    int options = int(rng() % 8);
    for (int i = 0; i < options; ++i) {
      if (!text.empty()) text += ',';
      if (rng() % 2) {
        text += switches[rng() % (sizeof switches / sizeof *switches)];
      } else {
        text += numbers[rng() % (sizeof numbers / sizeof *numbers)];
        // The values run from -50 to 149. The conversion to long comes before the subtraction,
        // because the generator's result is unsigned and would wrap round instead of going below
        // zero.
        text += "=" + std::to_string(long(rng() % 200) - 50);
      }
    }
    SCOPED_TRACE(text);
    GCL_Status st;
    RPO_VobMountOptions first(st, GCL_String(text.c_str()));
    ASSERT_TRUE(st.is_ok());
    const std::string written = scribed(first);
    RPO_VobMountOptions second(st, GCL_String(written.c_str()));
    ASSERT_TRUE(st.is_ok());
    EXPECT_EQ(scribed(second), written);
    // The print-out also shows fields at their defaults, which the written text leaves out, so
    // comparing both forms covers more of the record.
    std::ostringstream a, b;
    a << first;
    b << second;
    EXPECT_EQ(a.str(), b.str());
  }
}

TEST_F(RpoVobMountOptions, CopiesCarryThePoolMapAndItsText) {
  GCL_Status st;
  RPO_VobMountOptions original(st, GCL_String("ro,poolmap=a:b,exportid=3"));
  RPO_VobMountOptions copy(original);
  EXPECT_EQ(scribed(copy), "ro,poolmap=a:b,exportid=3");
  RPO_VobMountOptions assigned;
  assigned = original;
  // Assigning a record to itself must not lose the pool map or its text; the line after checks
  // both through the writer.
  velo_test::assign_to_itself(assigned);
  EXPECT_EQ(scribed(assigned), "ro,poolmap=a:b,exportid=3");
  // Assigning a default record has to remove the old map too, otherwise poolmap=a:b would still be
  // written.
  assigned = RPO_VobMountOptions();
  EXPECT_EQ(scribed(assigned), "");
}

TEST_F(RpoVobMountOptions, TheExplicitParseIsSilentAndLeavesTheSwitchAsFound) {
  for (bool capture_off : {true, false}) {
    SCOPED_TRACE(capture_off ? "capture switched off" : "capture on");
    // The switch is set before the parses, so that each round tests one starting state:
    // redirection off in the first, on in the second.
    if (capture_off) GCL_ImsgRedirect::disable_redirection();
    velo_test::ImsgCapture terminal;
    RPO_VobMountOptions bogus(GCL_String("bogus"), RPO_VobMountOptions::Explicit());
    RPO_VobMountOptions some(GCL_String("ro,bogus,timeo=9"), RPO_VobMountOptions::Explicit());
    // This has to be checked before redirection is enabled again, since that call would hide a
    // switch the parse had changed. Enabling it afterwards keeps the off state from reaching the
    // next round and later tests.
    EXPECT_EQ(GCL_ImsgRedirect::m_no_redirect, capture_off);
    GCL_ImsgRedirect::enable_redirection();
    EXPECT_EQ(terminal.text(), "");
    EXPECT_EQ(scribed(bogus), "");
    EXPECT_EQ(scribed(some), "ro,timeo=9");
  }
}

TEST_F(RpoVobMountOptions, PrintOut) {
  GCL_Status st;
  // Just four options are given, so the other lines show defaults, such as 7 retries, the value
  // for which the writer puts out nothing.
  RPO_VobMountOptions options(st, GCL_String("noauto,timeo=20,poolmap=a:b,exportid=-4"));
  std::ostringstream os;
  os << options;
  const std::string in(GCL_Indent::m_indent_string.c_str());  // one level in
  EXPECT_EQ(os.str(), in + "Mount All:            FALSE\n" +
                          in + "Read/Write:           TRUE\n" +
                          in + "Hard Mount:           TRUE\n" +
                          in + "Interrrupts Disabled: TRUE\n" +
                          in + "Name Caching:         TRUE\n" +
                          in + "Set UID:              TRUE\n" +
                          in + "Attribute Caching:    TRUE\n" +
                          in + "Timeout:              20\n" +
                          in + "Retries:              7\n" +
                          in + "Directory Lookup MIN: 30\n" +
                          in + "Directory Lookup MAX: 60\n" +
                          in + "Filename Lookup MIN:  3\n" +
                          in + "Filename Lookup MAX:  60\n" +
                          in + "Pool Map:             a:b\n" +
                          in + "Export ID:            -4\n");
  // The operator indents its lines by one level and has to take that level back, or later output
  // would be shifted.
  EXPECT_EQ(GCL_Indent::m_indent_level, 0);
  std::ostringstream defaults;
  defaults << RPO_VobMountOptions();
  // The label is printed even when there is no map, with the line ending straight after the
  // padding.
  EXPECT_NE(defaults.str().find("Pool Map:             \n"), std::string::npos);
}

}  // namespace
