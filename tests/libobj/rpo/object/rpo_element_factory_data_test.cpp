// Tests of RPO_ElementFactory (the view-private data).
// Element creation and the user's view-private data: whatever fails, and
// whatever a hook puts at the path meanwhile, each byte is in its place, or
// aside with a failed run that names where (or aside by the factory's own
// choice when it declines the first checkout), and what the hook put there
// stays as it was.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iterator>
#include <map>
#include <set>

#include "libobj/rpo/object/element_factory_test_support.h"
#include "gcl_imsg_redirect.h"
#include "rpo_status_codes.h"
#include "vob_elem.h"

namespace {

using namespace rpo_test;

struct Scenario {
  const char* name;
  const char* tag;                                       // the name of its tests
  std::string element;                                   // below the run's prefix
  std::vector<std::pair<std::string, std::string>> files;  // the user's data, path and bytes
  bool root_checked_out = true;
  bool parent_checkout = false;
  bool parent_mkelem = false;
  bool declines_checkout = false;
  std::optional<std::string> copy_content = std::nullopt;  // what the checked-out copy holds
};

const Scenario kScenarios[] = {
    {"a file", "File", "f", {{"f", "payload"}}},
    {"a file with a parent checkout", "FileWithParentCheckout", "f", {{"f", "payload"}}, false, true},
    {"a view-private directory with entries", "Directory", "d", {{"d/x", "ex"}, {"d/sub/y", "why"}}},
    {"p1/p2/f with the parents made", "ParentsMade", "p1/p2/f",
     {{"p1/p2/f", "leaf"}, {"p1/keep", "kept"}, {"p1/p2/z", "zed"}}, false, false, true},
    {"a non-empty checked-out copy", "CopyNotEmpty", "f", {{"f", "mine"}}, true, false, false, false,
     std::string("theirs")},
    {"the initial checkout declined", "CheckoutDeclined", "f", {{"f", "payload"}}, true, false, false, true},
};

// What a factory hook plants at the path the run works on: a link to a
// directory elsewhere, a directory of its own, an empty file, or an entry
// in the directory checked out there.
enum class Plant { kLink, kDirectory, kEmptyFile, kEntry };
constexpr Plant kPlants[] = {Plant::kLink, Plant::kDirectory, Plant::kEmptyFile, Plant::kEntry};
const char* const kPlant[] = {"a link", "a directory", "an empty file", "an entry in the copy"};

// A recording factory that plants at its nth hook call (from 0), or, as a
// probe, notes at each call what could be planted there.
class Planter : public RecordingFactory {
 public:
  struct Moment {
    std::string hook;
    long quit_asks;                // before this call
    long creations;                // mkelem comments up to this call
    std::vector<Plant> plantable;  // what may stand at the path here
  };
  long at = -1;
  Plant plant = Plant::kLink;
  std::string elsewhere;      // the link's target directory
  bool probe = false;
  std::vector<Moment> moments;
  std::string planted;        // where it was planted ("" nowhere)
  std::string entry = "in";   // the planted directory's, or the copy's, entry

  Planter() {
    on_call = [this](const char* hook) {
      if (std::strcmp(hook, "mkelem_comment") == 0) ++creations_;
      if (probe) {
        std::vector<Plant> can;
        for (Plant p : kPlants)
          if (plantable(p)) can.push_back(p);
        moments.push_back({hook, quit_asks, creations_, can});
      } else if (calls_ == at && plantable(plant)) {
        plant_now();
      }
      ++calls_;
    };
  }

  // What was planted stands as it was planted.
  void check_planted() const {
    if (planted.empty()) return;
    SCOPED_TRACE("planted at " + planted);
    struct stat sb;
    ASSERT_EQ(lstat(planted.c_str(), &sb), 0) << "the planted entry is gone";
    switch (plant) {
      case Plant::kLink: {
        ASSERT_TRUE(S_ISLNK(sb.st_mode));
        EXPECT_EQ(std::filesystem::read_symlink(planted).string(), elsewhere);
        std::vector<std::string> there;
        for (const auto& e : std::filesystem::directory_iterator(elsewhere)) there.push_back(e.path().filename());
        EXPECT_EQ(there, std::vector<std::string>{"secret"});
        EXPECT_EQ(velo_test::TempDir::read(elsewhere + "/secret"), "s");
        break;
      }
      case Plant::kDirectory:
        ASSERT_TRUE(S_ISDIR(sb.st_mode));
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(planted), {}), 1);
        EXPECT_EQ(velo_test::TempDir::read(planted + "/" + entry), "planted");
        break;
      case Plant::kEmptyFile:
        EXPECT_TRUE(S_ISREG(sb.st_mode));
        EXPECT_EQ(sb.st_size, 0);
        break;
      case Plant::kEntry:
        EXPECT_EQ(velo_test::TempDir::read(planted + "/" + entry), "planted");
        break;
    }
  }

 private:
  // Nothing stands at the path, or what stands there is not the user's:
  // their data is aside and the checkout put its copy there.
  bool plantable(Plant p) const {
    const std::string path = m_pathname.path().c_str();
    struct stat sb;
    if (lstat(path.c_str(), &sb) != 0)
      return p != Plant::kEntry && std::filesystem::is_directory(std::filesystem::path(path).parent_path());
    if (m_moved_pathname.path().length() == 0) return false;
    if (S_ISREG(sb.st_mode)) return p != Plant::kEntry;
    return S_ISDIR(sb.st_mode) && std::filesystem::is_empty(path);
  }

  void plant_now() {
    planted = m_pathname.path().c_str();
    // Named as an entry of the user's directory aside, so that a move
    // over it would show.
    const std::string moved = m_moved_pathname.path().c_str();
    std::error_code ec;
    std::vector<std::string> aside;
    if (!moved.empty() && std::filesystem::is_directory(std::filesystem::symlink_status(moved)))
      for (const auto& e : std::filesystem::directory_iterator(moved)) aside.push_back(e.path().filename());
    if (!aside.empty()) entry = *std::min_element(aside.begin(), aside.end());
    if (plant == Plant::kEntry) {
      std::ofstream(planted + "/" + entry) << "planted";
      return;
    }
    std::filesystem::remove(planted, ec);  // the copy, a file or an empty directory
    switch (plant) {
      case Plant::kLink:
        std::filesystem::create_directories(elsewhere);
        std::ofstream(elsewhere + "/secret") << "s";
        EXPECT_EQ(symlink(elsewhere.c_str(), planted.c_str()), 0);
        break;
      case Plant::kDirectory:
        EXPECT_EQ(mkdir(planted.c_str(), 0755), 0);
        std::ofstream(planted + "/" + entry) << "planted";
        break;
      default:
        std::ofstream empty(planted);
        break;
    }
  }

  long calls_ = 0;
  long creations_ = 0;
};

class ElementFactoryDataTest : public ElementFactoryTest {
 protected:
  // The place moved stands for: path itself or the parent directory of it
  // whose sibling moved is (data of a parent being made).
  static std::string moved_from(const std::string& path, const std::string& moved) {
    const std::string where = std::filesystem::path(moved).parent_path();
    for (std::filesystem::path at = path; !at.empty() && at != at.root_path(); at = at.parent_path())
      if (at.parent_path() == where) return at;
    return std::string();
  }

  // One run of a scenario under prefix, with the fault plan set up by arm
  // (after the data is written). Checks where the data ended up, and gives
  // the quit asks of the run.
  template <class Arm>
  long run(const Scenario& s, const std::string& prefix, long quit_after, Arm arm) {
    Planter factory;
    return run(s, prefix, quit_after, arm, factory);
  }
  // The same with a planting (or probing) factory.
  template <class Arm>
  long run(const Scenario& s, const std::string& prefix, long quit_after, Arm arm, Planter& factory) {
    for (const auto& f : s.files) write(at(prefix + f.first), f.second);
    if (s.root_checked_out) check_out_root();
    sim_test::set_checkout_content(s.copy_content);
    factory.parent_checkout = s.parent_checkout;
    factory.parent_checkin = s.parent_checkout;
    factory.parent_mkelem = s.parent_mkelem;
    factory.version_checkout = !s.declines_checkout;
    factory.quit_after = quit_after;
    size_t from_row = sim_test::printed().size();
    arm();
    Outcome out;
    create(factory, out, at(prefix + s.element));
    sim_test::clear_faults();
    sim_test::set_checkout_content(std::nullopt);
    check(s, prefix, factory, out, from_row);
    factory.check_planted();
    // The root checked in again for the next run.
    uint32_t br = sim_test::main_branch(ids_.replica, root_elem_);
    GCL_Status quiet;
    GCL_ImsgRedirect capture(quiet);
    vob_utl_uncheckout(sim_test::vob_handle(ids_.replica), "", root_elem_, br, kView, "", "", nullptr, 0, nullptr);
    return factory.quit_asks;
  }

  void check(const Scenario& s, const std::string& prefix, const RecordingFactory& factory, const Outcome& out,
             size_t from_row) {
    const std::string moved = factory.moved().path().c_str();
    const std::string from = moved.empty() ? std::string() : moved_from(at(prefix + s.element), moved);
    bool aside = false;
    for (const auto& f : s.files) {
      const std::string place = at(prefix + f.first);
      if (velo_test::TempDir::read(place) == f.second) continue;
      ASSERT_FALSE(moved.empty()) << f.first << " is nowhere";
      ASSERT_FALSE(from.empty()) << moved << " is no place of " << s.element;
      ASSERT_EQ(place.compare(0, from.size(), from), 0) << f.first << " is lost outside " << from;
      EXPECT_EQ(velo_test::TempDir::read(moved + place.substr(from.size())), f.second) << f.first << " is lost";
      aside = true;
    }
    // Nothing of the run lies about at the top under another name.
    const std::string top = (prefix + s.element).substr(0, (prefix + s.element).find('/'));
    for (const std::string& name : names(vob_root_)) {
      if (name.compare(0, prefix.size(), prefix) != 0 || name == top || at(name) == moved) continue;
      // Only an emptied directory that could not be removed may stay.
      EXPECT_TRUE(std::filesystem::is_empty(at(name))) << "a name left behind: " << name;
    }
    if (!aside) return;
    if (out.st.is_ok()) {
      EXPECT_TRUE(s.declines_checkout) << "data aside after a run reported as a success";
      return;
    }
    // The failed run's messages name the place.
    const std::string leaf = std::filesystem::path(moved).filename();
    bool named = false;
    for (const auto& row : printed_rows(kTable, from_row))
      named = named || (row.position == RPO_ELFACTORY_MSG_PRIVATE_DATA_NOT_RESTORED &&
                        row.text.find(leaf) != std::string::npos);
    EXPECT_TRUE(named) << "no report names " << moved;
    EXPECT_NE(std::string(out.st.error_message().c_str()).find(leaf), std::string::npos);
  }
};

// Each scenario in a test of its own: they are many runs each.
class ElementFactoryScenario : public ElementFactoryDataTest, public ::testing::WithParamInterface<size_t> {};

// Every outside call of the scenario failed at each of its first calls,
// the files' paths failed, and a quit at every ask.
TEST_P(ElementFactoryScenario, TheUsersDataIsInPlaceOrAsideAndNamedWhateverFails) {
  int n = 0;
  const Scenario& s = kScenarios[GetParam()];
  SCOPED_TRACE(s.name);
  // A run without faults gives the calls and the asks to fail.
  std::map<std::string, long> before = sim_test::all_calls();
  const long asks = run(s, "c" + std::to_string(n++) + "_", -1, [] {});
  ASSERT_GT(asks, 0);
  std::map<std::string, long> made;
  for (const auto& call : sim_test::all_calls()) {
    long count = call.second - before[call.first];
    if (count > 0) made[call.first] = std::min(count, 3L);
  }
  for (const auto& call : made) {
    for (long nth = 1; nth <= call.second; ++nth) {
      SCOPED_TRACE(call.first + " #" + std::to_string(nth));
      run(s, "e" + std::to_string(n++) + "_", -1, [&] { sim_test::fail(call.first, nth); });
      if (HasFatalFailure()) return;
    }
  }
  // The paths of the element and of each file, failed for every file call.
  std::vector<std::string> paths = {s.element};
  for (const auto& f : s.files) paths.push_back(f.first);
  for (const std::string& path : paths)
    for (long times : {1L, sim_test::kForever})
      for (int err : {EIO, EXDEV}) {
        SCOPED_TRACE("path " + path + " " + std::to_string(times) + " " + std::to_string(err));
        std::string prefix = "p" + std::to_string(n++) + "_";
        std::string leaf = std::filesystem::path(at(prefix + path)).filename();
        run(s, prefix, -1, [&] { sim_test::fail_path({"fileutl_*", "/" + leaf, err, times}); });
        if (HasFatalFailure()) return;
      }
  for (long quit = 0; quit < asks; ++quit) {
    SCOPED_TRACE("quit after " + std::to_string(quit));
    run(s, "k" + std::to_string(n++) + "_", quit, [] {});
    if (HasFatalFailure()) return;
  }
}

// A hook plants a link, a directory, an empty file or an entry at the path
// of the scenario wherever the user's data is not there: the run going
// on, a quit at that very ask, or the creation that follows refused. The
// data is in place or aside and named, and what was planted stands as it
// was planted.
TEST_P(ElementFactoryScenario, WhatAHookPlantsAtThePathIsNeitherMergedIntoNorRemoved) {
  enum How { kGoesOn, kQuitThere, kCreationRefused };
  const char* const kHow[] = {"the run goes on", "a quit there", "the creation refused"};
  int n = 0;
  const Scenario& s = kScenarios[GetParam()];
  SCOPED_TRACE(s.name);
  Planter probe;
  probe.probe = true;
  run(s, "m" + std::to_string(n++) + "_", -1, [] {}, probe);
  for (size_t m = 0; m < probe.moments.size(); ++m) {
    const Planter::Moment& moment = probe.moments[m];
    for (Plant plant : moment.plantable)
      for (How how : {kGoesOn, kQuitThere, kCreationRefused}) {
        if (how == kQuitThere && moment.hook != "quit") continue;
        if (how == kCreationRefused && moment.hook != "mkelem_comment") continue;
        SCOPED_TRACE(std::string(kPlant[int(plant)]) + " at call " + std::to_string(m) + " (" + moment.hook +
                     "), " + kHow[how]);
        const std::string prefix = "t" + std::to_string(n++) + "_";
        Planter factory;
        factory.at = long(m);
        factory.plant = plant;
        factory.elsewhere = dir_.path() + "/elsewhere_" + prefix;
        run(s, prefix, how == kQuitThere ? moment.quit_asks : -1,
            [&] {
              if (how == kCreationRefused) sim_test::fail("vob_elem_create_cat_pname", moment.creations);
            },
            factory);
        EXPECT_FALSE(factory.planted.empty()) << "nothing was planted";
        if (HasFatalFailure()) return;
      }
  }
}

// Each planting has a moment to go in at least one scenario.
TEST_F(ElementFactoryDataTest, EveryPlantingHasAMomentInSomeScenario) {
  std::set<Plant> plantable;
  int n = 0;
  for (const Scenario& s : kScenarios) {
    SCOPED_TRACE(s.name);
    Planter probe;
    probe.probe = true;
    run(s, "m" + std::to_string(n++) + "_", -1, [] {}, probe);
    for (const Planter::Moment& moment : probe.moments) plantable.insert(moment.plantable.begin(), moment.plantable.end());
  }
  for (Plant plant : kPlants) EXPECT_EQ(plantable.count(plant), 1u) << kPlant[int(plant)];
}

INSTANTIATE_TEST_SUITE_P(, ElementFactoryScenario, ::testing::Range(size_t(0), std::size(kScenarios)),
                         [](const ::testing::TestParamInfo<size_t>& info) { return kScenarios[info.param].tag; });

TEST_F(ElementFactoryDataTest, AFileSetAsideNeverTakesTheDirectoryElementsPlace) {
  check_out_root();
  write(at("fd"), "file bytes");
  RecordingFactory factory;
  factory.eltype = "directory";
  Outcome run;
  create(factory, run, at("fd"));
  EXPECT_EQ(run.st.value(), RPO_E_FAILED);
  EXPECT_NE(run.elem, 0u);  // the directory element stays, checked out
  EXPECT_TRUE(std::filesystem::is_directory(at("fd")));
  EXPECT_EQ(std::string(factory.moved().path().c_str()), at("fd.mkelem"));
  EXPECT_EQ(velo_test::TempDir::read(at("fd.mkelem")), "file bytes");
  // The restore's warning with both paths, then the run's report.
  std::vector<int> got = rows_of(kTable);
  ASSERT_GE(got.size(), 2u);
  EXPECT_EQ(got[got.size() - 2], RPO_ELFACTORY_MSG_PRIVATE_DATA_NOT_RESTORED);
  EXPECT_EQ(got.back(), RPO_ELFACTORY_MSG_PRIVATE_DATA_NOT_RESTORED);
  EXPECT_NE(sim_test::printed().back().text.find("fd.mkelem"), std::string::npos);
}

TEST_F(ElementFactoryDataTest, APathThatCannotBeExaminedGetsNoTypeAndNothingMoves) {
  check_out_root();
  write(at("vp/inner"), "i");
  write(at("vp/more/deep"), "d");
  sim_test::fail_path({"fileutl_stat", "/vp", EACCES, 1});
  RecordingFactory factory;
  Outcome run;
  create(factory, run, at("vp"));
  EXPECT_EQ(run.st.value(), RPO_E_FAILED);
  EXPECT_EQ(rows_of(kTable), (std::vector<int>{RPO_ELFACTORY_MSG_NO_FILE_CHARACTERISTICS, RPO_ELFACTORY_MSG_NO_TYPE_MANAGER,
                                      RPO_ELFACTORY_MSG_CREATE_FAILED}));
  EXPECT_EQ(sim_test::calls("fileutl_rename_unique"), 0);
  EXPECT_EQ(sim_test::calls("vob_elem_create_cat_pname"), 0);
  EXPECT_EQ(velo_test::TempDir::read(at("vp/inner")), "i");
  EXPECT_EQ(velo_test::TempDir::read(at("vp/more/deep")), "d");
  EXPECT_EQ(names(vob_root_), std::vector<std::string>{"vp"});
  EXPECT_EQ(factory.moved().path().length(), 0u);
}

// A factory that plants a link at the element's path once its data is aside.
class LinkPlanter : public RecordingFactory {
 public:
  std::string target;
  void element_mkelem_comment(const GCL_Pathname& p, GCL_String& c) const override {
    RecordingFactory::element_mkelem_comment(p, c);
    EXPECT_EQ(symlink(target.c_str(), p.path().c_str()), 0);
  }
};

TEST_F(ElementFactoryDataTest, TheCheckoutNeverWritesThroughALinkPlantedAtThePath) {
  check_out_root();
  std::string outside = dir_.path() + "/outside";
  write(outside, "not yours");
  write(at("lp"), "mine");
  sim_test::set_checkout_content(std::string("theirs"));
  LinkPlanter factory;
  factory.target = outside;
  Outcome run;
  create(factory, run, at("lp"));
  EXPECT_EQ(run.st.value(), VOB_E_NO_COPY);
  EXPECT_EQ(velo_test::TempDir::read(outside), "not yours");
  struct stat sb;
  ASSERT_EQ(lstat(at("lp").c_str(), &sb), 0);
  EXPECT_TRUE(S_ISLNK(sb.st_mode));
  // The element is made, its data stays aside and the run says where.
  EXPECT_NE(run.elem, 0u);
  EXPECT_EQ(velo_test::TempDir::read(at("lp.mkelem")), "mine");
  EXPECT_EQ(rows_of(kTable).back(), RPO_ELFACTORY_MSG_PRIVATE_DATA_NOT_RESTORED);
  EXPECT_TRUE(printed(kTable, RPO_ELFACTORY_MSG_CHECKOUT_FAILED));
  // A dangling link too: nothing is made at its target.
  std::string nowhere = dir_.path() + "/nowhere";
  write(at("lq"), "mine too");
  factory.target = nowhere;
  Outcome again;
  create(factory, again, at("lq"));
  EXPECT_EQ(again.st.value(), VOB_E_NO_COPY);
  EXPECT_FALSE(std::filesystem::exists(nowhere));
  EXPECT_EQ(velo_test::TempDir::read(at("lq.mkelem")), "mine too");
}

// Data set aside for an element that never gets a checkout goes back.
TEST_F(ElementFactoryDataTest, DataSetAsideForNothingGoesBack) {
  check_out_root();
  struct Case {
    const char* what;
    std::string call;  // failed at its first call ("" none)
    long quit_after;   // -1: never
    bool directory;
    bool element_made;
  } cases[] = {
      {"creation refused", "vob_elem_create_cat_pname", -1, false, false},
      {"a directory's creation refused", "vob_elem_create_cat_pname", -1, true, false},
      {"a quit right after creation", "", 4, false, true},
      {"a quit right after a directory's creation", "", 4, true, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string leaf = "b" + std::to_string(n++);
    if (c.directory) {
      write(at(leaf + "/in"), "inner");
    } else {
      write(at(leaf), "bytes");
    }
    if (!c.call.empty()) sim_test::fail(c.call, 1);
    RecordingFactory factory;
    factory.eltype = c.directory ? "directory" : "file";
    factory.quit_after = c.quit_after;
    Outcome run;
    create(factory, run, at(leaf));
    sim_test::clear_faults();
    EXPECT_FALSE(run.st.is_ok());
    EXPECT_EQ(factory.moved().path().length(), 0u);
    EXPECT_EQ(velo_test::TempDir::read(at(c.directory ? leaf + "/in" : leaf)), c.directory ? "inner" : "bytes");
    EXPECT_FALSE(std::filesystem::exists(at(leaf + ".mkelem")));
    EXPECT_FALSE(printed(kTable, RPO_ELFACTORY_MSG_PRIVATE_DATA_NOT_RESTORED));
    GCL_Status quiet;
    GCL_ImsgRedirect capture(quiet);
    vob_vob_h_t_struct* h = nullptr;
    uint32_t found = 0;
    EXPECT_EQ(vob_resolve_elem(at(leaf).c_str(), 0, &h, &found) == 0, c.element_made);
  }
}

TEST_F(ElementFactoryDataTest, DataThatCannotGoBackIsNamed) {
  check_out_root();
  write(at("nb"), "bytes");
  sim_test::fail("vob_elem_create_cat_pname", 1);
  sim_test::fail("fileutl_rename_noreplace", 1);
  RecordingFactory factory;
  Outcome run;
  create(factory, run, at("nb"));
  EXPECT_EQ(run.st.value(), sim_test::kPlannedFailure);
  EXPECT_EQ(std::string(factory.moved().path().c_str()), at("nb.mkelem"));
  EXPECT_EQ(velo_test::TempDir::read(at("nb.mkelem")), "bytes");
  // The put back's warning, the run's failure, and its report.
  std::vector<int> got = rows_of(kTable);
  ASSERT_GE(got.size(), 3u);
  EXPECT_EQ(std::vector<int>(got.end() - 3, got.end()),
            (std::vector<int>{RPO_ELFACTORY_MSG_PRIVATE_DATA_NOT_RESTORED, RPO_ELFACTORY_MSG_CREATE_FAILED,
                              RPO_ELFACTORY_MSG_PRIVATE_DATA_NOT_RESTORED}));
  EXPECT_NE(std::string(run.st.error_message().c_str()).find("nb.mkelem"), std::string::npos);
}

TEST_F(ElementFactoryDataTest, APutBackNeverReplacesWhatCameMeanwhile) {
  check_out_root();
  write(at("pb"), "mine");
  // Whatever took the path while the data was aside stays; so does the data.
  class Planter : public RecordingFactory {
   public:
    void element_mkelem_comment(const GCL_Pathname& p, GCL_String& c) const override {
      RecordingFactory::element_mkelem_comment(p, c);
      write(p.path().c_str(), "someone else's");
    }
  } factory;
  sim_test::fail("vob_elem_create_cat_pname", 1);
  Outcome run;
  create(factory, run, at("pb"));
  EXPECT_FALSE(run.st.is_ok());
  EXPECT_EQ(velo_test::TempDir::read(at("pb")), "someone else's");
  EXPECT_EQ(velo_test::TempDir::read(at("pb.mkelem")), "mine");
  EXPECT_EQ(rows_of(kTable).back(), RPO_ELFACTORY_MSG_PRIVATE_DATA_NOT_RESTORED);
}

TEST_F(ElementFactoryDataTest, AParentDirectoryLeftAsideIsNamedInFull) {
  write(at("pa/keep"), "k");
  write(at("pa/f"), "f");
  // The entry of the parent being made cannot move back into its copy.
  sim_test::fail_path({"fileutl_rename_noreplace", "pa.mkelem/keep", EXDEV, sim_test::kForever});
  RecordingFactory factory;
  factory.parent_mkelem = true;
  Outcome run;
  size_t from = sim_test::printed().size();
  create(factory, run, at("pa/f"));
  EXPECT_EQ(run.st.value(), RPO_E_FAILED);
  EXPECT_EQ(std::string(factory.moved().path().c_str()), at("pa.mkelem"));
  EXPECT_EQ(velo_test::TempDir::read(at("pa.mkelem/keep")), "k");
  EXPECT_EQ(velo_test::TempDir::read(at("pa/f")), "f");
  std::vector<int> got = rows_of(kTable, from);
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got.back(), RPO_ELFACTORY_MSG_PRIVATE_DATA_NOT_RESTORED);
  const std::string& text = sim_test::printed().back().text;
  EXPECT_NE(text.find("\"" + at("pa") + "\""), std::string::npos) << text;
  EXPECT_NE(text.find(at("pa.mkelem")), std::string::npos) << text;
}

}  // namespace
