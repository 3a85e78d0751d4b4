// The object library's fixture ladder. RpoTest is the base of every
// object-library test: the stand-ins' reset and live counts
// (sim_test::Fixture), taken after every area that lives for the process
// has been made. RpoWorldTest is the one world the tests stand on, built
// from options (default region, view root, VOBs, views, elements with
// versions, a hyperlink type); the presets below name the worlds tests
// share. The few specialists above it (the element factory's recording
// factory, the view-server fixture that watches the temporary-file base)
// sit in their subsystem's support header and take the same options;
// RpoWorld<preset, Specialist> fixes them for a test class. Beside the
// ladder: the rows printed, a handle's body and GCL_String from text.
#pragma once

#include <gtest/gtest.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gcl_handle_base.h"
#include "gcl_string.h"
#include "msgtable.h"
#include "rpo_info_stg.h"
#include "rpo_msg_tables.h"
#include "rpo_obj_selector.h"
#include "rpo_view_tag.h"
#include "rpo_vob.h"
#include "sim_test_attrs.h"
#include "sim_test_elements.h"
#include "sim_test_fixture.h"
#include "sim_test_hlinks.h"
#include "sim_test_objects.h"
#include "sim_test_registry.h"
#include "sim_test_types.h"
#include "sim_test_views.h"
#include "sim_test_vobs.h"
#include "support/tempdir.h"

namespace rpo_test {

inline GCL_String S(const std::string& text) { return GCL_String(text.c_str()); }

// The rows of a message table printed since a mark (an earlier
// sim_test::printed().size(); 0: since the reset), oldest first; their
// positions; how many stand at one position; the newest one's text there
// ("" when none).
inline std::vector<sim_test::PrintedRow> printed_rows(const MessageTableRecord& table, size_t from = 0) {
  std::vector<sim_test::PrintedRow> out;
  const auto& all = sim_test::printed();
  for (size_t i = from; i < all.size(); ++i)
    if (all[i].table == &table) out.push_back(all[i]);
  return out;
}
inline std::vector<int> rows_of(const MessageTableRecord& table, size_t from = 0) {
  std::vector<int> out;
  for (const auto& row : printed_rows(table, from)) out.push_back(row.position);
  return out;
}
inline int printed(const MessageTableRecord& table, int position, size_t from = 0) {
  std::vector<int> rows = rows_of(table, from);
  return int(std::count(rows.begin(), rows.end(), position));
}
inline std::string printed_text(const MessageTableRecord& table, int position) {
  std::string text;
  for (const auto& row : printed_rows(table))
    if (row.position == position) text = row.text;
  return text;
}

// An attribute type's facts: its kind and default value, no bounds, no
// enumeration.
inline sim_test::AttypeFacts attype_of(vob_vtype_t kind,
                                       std::optional<std::string> def = std::nullopt) {
  sim_test::AttypeFacts facts;
  facts.kind = kind;
  facts.def = std::move(def);
  return facts;
}

// The body a handle holds, whatever its class: BodyOf::of(handle).
struct BodyOf : GCL_HandleBase {
  static GCL_Body* of(const GCL_HandleBase* h) { return static_cast<const BodyOf*>(h)->m_body; }
};

}  // namespace rpo_test

class RpoTest : public sim_test::Fixture {
 protected:
  void SetUp() override {
    prime_process_areas();
    sim_test::Fixture::SetUp();
  }

 private:
  // The areas that live for the process once made (emptied, never freed):
  // the shared information area of lock and hyperlink records and the null
  // VOB body. Made before the counts are taken; making them again is a
  // no-op. The event records' area goes with its last record, so it is
  // counted.
  static void prime_process_areas() {
    { RPO_InfoStg<vob_lock_info_s> holder{RPO_Vob()}; }
  }
};

namespace rpo_test {

// What a world holds; the setters chain.
struct WorldOptions {
  struct Vob {
    std::string tag;
    bool open;  // opened in set-up and held until tear-down
  };
  struct Element {
    std::string pathname;
    bool directory;
    uint32_t versions;  // on the main branch
  };
  std::string region = "home";  // the default region
  std::string views_dir = "view";  // the view root, below the test's temporary directory
  std::vector<Vob> vobs;            // mounted tags of the default region
  std::vector<std::string> views;   // views of the default region
  std::vector<Element> elements;    // in the first VOB
  std::string hltype;               // a hyperlink type in the first VOB

  WorldOptions& in_region(const std::string& r) { region = r; return *this; }
  WorldOptions& view_root(const std::string& dir) { views_dir = dir; return *this; }
  WorldOptions& vob(const std::string& tag, bool open = true) { vobs.push_back({tag, open}); return *this; }
  WorldOptions& view(const std::string& tag) { views.push_back(tag); return *this; }
  WorldOptions& element(const std::string& pathname, bool directory = false, uint32_t versions = 1) {
    elements.push_back({pathname, directory, versions});
    return *this;
  }
  WorldOptions& hyperlink_type(const std::string& name) { hltype = name; return *this; }
};

// The world most tests share: one open VOB of the default region (tests
// read its tag as vob_tag()).
inline WorldOptions open_vob() { return WorldOptions().vob("/vobs/a"); }
// The open VOB with a second VOB and a hyperlink type, for links between.
inline WorldOptions hlink_world() { return open_vob().vob("/vobs/other").hyperlink_type("Design"); }
// Name resolution's world: the view "dev" with the VOB "vobs_src" (not
// opened) below it, so that an object at vobs_src/<leaf> is named
// <view root>/dev/vobs_src/<leaf>.
inline WorldOptions resolution_world() { return WorldOptions().view("dev").vob("vobs_src", false); }

}  // namespace rpo_test

class RpoWorldTest : public RpoTest {
 protected:
  using WorldOptions = rpo_test::WorldOptions;
  explicit RpoWorldTest(WorldOptions options = WorldOptions()) : options_(std::move(options)) {}

  void SetUp() override {
    RpoTest::SetUp();
    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    saved_cwd_ = cwd;
    view_root_ = dir_.path() + "/" + options_.views_dir;
    ASSERT_EQ(mkdir(view_root_.c_str(), 0755), 0);
    restart();
    for (const auto& v : options_.vobs) {
      vobs_.push_back(add_vob(v.tag));
      // One handle on each VOB: tests count the first one's references.
      RPO_Vob& held = vobs_.size() == 1 ? vob_ : others_.emplace_back();
      if (!v.open) continue;
      GCL_Status st;
      held = RPO_Vob(st, sim_test::vob_handle(vobs_.back().replica));
      ASSERT_TRUE(st.is_ok()) << v.tag << ": " << st.error_message().c_str();
    }
    if (!vobs_.empty()) ids_ = vobs_.front();
    for (const auto& tag : options_.views) add_view(tag);
    for (const auto& e : options_.elements) {
      uint32_t dbid = sim_test::add_element(ids_.replica, e.pathname, e.directory, e.versions);
      if (element_ == 0) {
        element_ = dbid;
        main_ = sim_test::main_branch(ids_.replica, dbid);
      }
    }
    if (!options_.hltype.empty()) type_ = sim_test::add_hltype(replica(), options_.hltype);
  }
  void TearDown() override {
    vob_ = RPO_Vob();
    others_.clear();
    EXPECT_EQ(chdir(saved_cwd_.c_str()), 0);
    // Every entry, cursor and context the library received was given back.
    EXPECT_EQ(sim_test::live("rgy.entries"), 0);
    EXPECT_EQ(sim_test::live("rgy.cursors"), 0);
    EXPECT_EQ(sim_test::live("vob.cursors"), 0);
    EXPECT_EQ(sim_test::live("vob.protect_contexts"), 0);
    RpoTest::TearDown();
  }

  // A fresh stand-in state within one test, with this world's settings.
  virtual void restart() {
    sim_test::reset();
    sim_test::set_default_region(options_.region);
    sim_test::set_view_root(view_root_);
  }

  // ---- the world --------------------------------------------------------------
  const tbs_uuid_s& replica() const { return ids_.replica; }
  const RPO_Vob& vob() const { return vob_; }
  // The first VOB's tag.
  const std::string& vob_tag() const { return options_.vobs.at(0).tag; }
  // The second VOB of the options.
  const tbs_uuid_s& other() const { return vobs_.at(1).replica; }
  const RPO_Vob& other_vob() const { return others_.at(0); }
  const std::string& view_root() const { return view_root_; }
  std::string view_dir(const std::string& tag) const { return view_root_ + "/" + tag; }
  const velo_test::TempDir& tmp() const { return dir_; }
  // The path of pathname (below the views' directories) in the first view.
  std::string in_view(const std::string& pathname) const { return view_dir(options_.views.at(0)) + pathname; }
  // Version `number` on the first element's main branch.
  uint32_t version(uint32_t number) const { return sim_test::branch_version(ids_.replica, main_, number); }

  // ---- builders ---------------------------------------------------------------
  // A VOB with a mounted tag of the default region.
  sim_test::VobIds add_vob(const std::string& tag, bool pvob = false) {
    sim_test::VobSpec spec;
    spec.tag = tag;
    spec.pvob = pvob;
    return sim_test::add_vob(spec);
  }
  // A view of the default region; a snapshot view gets a root of its own.
  sim_test::ViewIds add_view(const std::string& tag, bool snapshot = false) {
    sim_test::ViewSpec spec;
    spec.tag = tag;
    spec.region = options_.region;
    spec.snapshot = snapshot;
    if (snapshot) {
      spec.snapshot_root = snapshot_root(tag);
      EXPECT_EQ(mkdir(spec.snapshot_root.c_str(), 0755), 0);
    }
    return sim_test::add_view(spec);
  }
  std::string snapshot_root(const std::string& tag) const { return dir_.path() + "/ws_" + tag; }
  uint32_t add_named(vob_mtype_t mtype, const std::string& name) {
    return sim_test::add_named_object(ids_.replica, mtype, name);
  }
  uint32_t add_plain(vob_mtype_t mtype) { return sim_test::add_vob_object(ids_.replica, mtype); }
  uint32_t add_type(vob_mtype_t mtype, const std::string& name,
                    const sim_test::TypeFacts& facts = sim_test::TypeFacts()) {
    return sim_test::add_type(replica(), mtype, name, facts);
  }
  uint32_t predefined(vob_mtype_t mtype, const std::string& name) {
    return sim_test::predefined_type(replica(), mtype, name);
  }
  sim_test::TypeFacts facts(uint32_t dbid) { return sim_test::type_facts(replica(), dbid); }
  // Facts with only the three values every type carries.
  static sim_test::TypeFacts values(vob_occurs_t occurs, vob_globalness_t globalness,
                                    vob_master_kind_t master_kind) {
    sim_test::TypeFacts f;
    f.occurs = occurs;
    f.globalness = globalness;
    f.master_kind = master_kind;
    return f;
  }
  // A hyperlink of the options' type held in the first VOB between
  // (from_vob, from) and (to_vob, to).
  sim_test::HlinkIds link(const tbs_uuid_s& from_vob, uint32_t from, const tbs_uuid_s& to_vob, uint32_t to,
                          const std::string& from_text = "src", const std::string& to_text = "dst") {
    sim_test::HlinkSpec spec;
    spec.home = replica();
    spec.type = type_;
    spec.from = sim_test::HlinkEndSpec{from_vob, from, from_text, false};
    spec.to = sim_test::HlinkEndSpec{to_vob, to, to_text, false};
    return sim_test::add_hlink(spec);
  }
  sim_test::HlinkIds local_link(uint32_t from, uint32_t to) { return link(replica(), from, replica(), to); }

  // ---- questions --------------------------------------------------------------
  // A selector parsed from its text, which must parse.
  RPO_ObjSelector selector(const std::string& text) {
    GCL_Status st;
    RPO_ObjSelector s(st, GCL_String(text.c_str()));
    EXPECT_TRUE(st.is_ok()) << text << ": " << st.error_message().c_str();
    return s;
  }
  RPO_ObjSelector sel(const std::string& text) { return selector(text); }
  std::string dbid_selector(uint32_t dbid) const {
    return "dbid:" + std::to_string(dbid) + "@vob:" + vob_tag();
  }
  // The tag of a view (the first one by default), whose lookup must succeed.
  RPO_ViewTag view_tag(const std::string& tag = "") {
    GCL_Status st;
    RPO_ViewTag out(st, GCL_String((tag.empty() ? options_.views.at(0) : tag).c_str()));
    EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();
    return out;
  }
  // The newest call's arguments after the VOB handle and the dbid.
  static std::vector<std::string> sent(const std::string& call) {
    std::vector<std::string> a = sim_test::last_args(call);
    return a.size() >= 2 ? std::vector<std::string>(a.begin() + 2, a.end()) : a;
  }

  velo_test::TempDir dir_;
  sim_test::VobIds ids_{};  // the first VOB
  RPO_Vob vob_;             // the first VOB, opened
  std::vector<sim_test::VobIds> vobs_;  // every VOB of the options
  std::vector<RPO_Vob> others_;         // the VOBs after the first, opened
  uint32_t element_ = 0;  // the first element
  uint32_t main_ = 0;     // its main branch
  uint32_t type_ = 0;     // the hyperlink type

 private:
  WorldOptions options_;
  std::string view_root_;
  std::string saved_cwd_;
};

// A world of fixed options for a test class to derive from, on the world
// fixture or on a specialist that takes the options:
//   class RpoNamedObj : public RpoWorld<rpo_test::open_vob> {};
//   class Resolution : public RpoWorld<rpo_test::resolution_world, view_server_test::Fixture> {...};
template <rpo_test::WorldOptions (*Options)(), class Base = RpoWorldTest>
class RpoWorld : public Base {
 protected:
  RpoWorld() : Base(Options()) {}
};
