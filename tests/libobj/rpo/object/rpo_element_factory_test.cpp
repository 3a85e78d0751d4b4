// Element creation end to end: a real view-private tree in a temporary
// directory, the simulated VOB behind it, and the factory's hooks, rows and
// statuses.
#include <unistd.h>

#include "gcl_imsg_redirect.h"

#include "libobj/rpo/object/element_factory_test_support.h"
#include "rpo_status_codes.h"

namespace {

using namespace rpo_test;

using Facts = sim_test::VersionFacts;

// With the default hooks a parent that is not checked out stops the run, so the root is checked
// out by hand first.
TEST_F(ElementFactoryTest, DefaultHooksMakeTheElementAndCheckItsFirstVersionInAndOut) {
  uint32_t root_co = check_out_root();
  write(at("f.txt"), "hello");
  RPO_ElementFactory factory;
  Outcome run;
  create(factory, run, at("f.txt"), false, GCL_String("why"));
  ASSERT_TRUE(run.st.is_ok()) << run.st.error_message().c_str();
  ASSERT_NE(run.elem, 0u);
  EXPECT_EQ(run.vob.handle(), sim_test::vob_handle(ids_.replica));
  EXPECT_EQ(velo_test::TempDir::read(at("f.txt")), "hello");
  // The exact listing also proves that no f.txt.mkelem was left beside the element.
  EXPECT_EQ(names(vob_root_), std::vector<std::string>{"f.txt"});
  // Version 1 is the first one checked in on the main branch, after the version 0 that comes with
  // the element. It must exist and no longer be checked out.
  uint32_t v1 = sim_test::branch_version(ids_.replica, sim_test::main_branch(ids_.replica, run.elem), 1);
  ASSERT_NE(v1, 0u);
  EXPECT_FALSE(sim_test::version_facts(ids_.replica, v1).checked_out);
  // The parent stays checked out, untouched.
  Facts parent = sim_test::version_facts(ids_.replica, root_co);
  EXPECT_TRUE(parent.checked_out);
  const auto args = sim_test::last_args("vob_elem_create_cat_pname");
  // Asserted and not merely expected, because the indexing below would run past the end of a
  // shorter list.
  ASSERT_EQ(args.size(), 10u);
  EXPECT_EQ(args[8], kView);
  EXPECT_EQ(args[9], "0");
}

// Nothing is written at g, so the element is made without data to set aside. The whole log is
// compared, which also shows that no parent hook is asked when the parent is an element already
// checked out.
TEST_F(ElementFactoryTest, HooksAreAskedInTheOrderOfTheRun) {
  check_out_root();
  RecordingFactory factory;
  factory.root = vob_root_;
  Outcome run;
  create(factory, run, at("g"), false, GCL_String("c"));
  ASSERT_TRUE(run.st.is_ok()) << run.st.error_message().c_str();
  std::vector<std::string> want = {
      "type_request /g",       "mkelem_comment /g",   "mkelem_observe /g ok", "checkout_request /g",
      "checkout_comment /g",   "checkout_observe /g ok", "checkin_request /g",  "checkin_comment /g",
      "checkin_observe /g ok"};
  EXPECT_EQ(factory.log, want);
}

// The two passes share one VOB but not a directory: the first makes a/b/c for f and leaves c
// checked out, the second makes x for g and has it checked in.
TEST_F(ElementFactoryTest, MissingParentsAreMadeTopDownAndCheckedInBottomUp) {
  std::filesystem::create_directories(at("a/b/c"));
  write(at("a/b/c/f"), "data");
  // A neighbour on the way down. It has to survive a becoming an element, and must not be made an
  // element itself.
  write(at("a/keep"), "k");
  // The order matters to the version number checked at the end of each pass.
  for (bool checkin_parent : {false, true}) {
    SCOPED_TRACE(checkin_parent);
    RecordingFactory factory;
    factory.root = vob_root_;
    factory.parent_mkelem = true;
    factory.parent_checkin = checkin_parent;
    std::string leaf = checkin_parent ? "g" : "f";
    if (checkin_parent) {
      write(at("x/g"), "");
    }
    Outcome run;
    std::string dir = checkin_parent ? "x" : "a/b/c";
    create(factory, run, at(dir + "/" + leaf));
    ASSERT_TRUE(run.st.is_ok()) << run.st.error_message().c_str();
    std::vector<std::string> made;
    // "mkelem_comment " is 15 characters long, so "mkelem_comment /a/b" leaves "/a/b". The hook is
    // logged once for each element made, directories included, which gives the order of creation.
    for (const auto& line : factory.log)
      if (line.rfind("mkelem_comment", 0) == 0) made.push_back(line.substr(15));
    if (!checkin_parent) {
      EXPECT_EQ(made, (std::vector<std::string>{"/a", "/a/b", "/a/b/c", "/a/b/c/f"}));
      EXPECT_EQ(velo_test::TempDir::read(at("a/b/c/f")), "data");
      EXPECT_EQ(velo_test::TempDir::read(at("a/keep")), "k");
      EXPECT_EQ(names(at("a")), (std::vector<std::string>{"b", "keep"}));
      // b then a checked in with empty comments, then the root; c stays out.
      std::vector<std::string> ins;
      // Matching at the start of the line keeps parent_checkin_observe lines out of this list.
      for (const auto& line : factory.log)
        if (line.rfind("checkin_observe", 0) == 0) ins.push_back(line);
      EXPECT_EQ(ins, (std::vector<std::string>{"checkin_observe /a/b ok", "checkin_observe /a ok",
                                               "checkin_observe /a/b/c/f ok"}));
      // The id is nonzero exactly when the element's directory was left checked out; the other
      // pass, which checks it in, expects 0.
      EXPECT_NE(factory.checkout_parent(), 0u);
      Facts c = sim_test::version_facts(ids_.replica, factory.checkout_parent());
      EXPECT_TRUE(c.checked_out);
    } else {
      EXPECT_EQ(made, (std::vector<std::string>{"/x", "/x/g"}));
      EXPECT_EQ(factory.checkout_parent(), 0u);
      EXPECT_NE(std::find(factory.log.begin(), factory.log.end(), "parent_checkin_observe /x ok"),
                factory.log.end());
    }
    // The root directory was checked out for the run and in again.
    uint32_t latest = sim_test::latest_version(ids_.replica, sim_test::main_branch(ids_.replica, root_elem_));
    // Each pass adds one version to the root directory's main branch, so the latest is 1 after the
    // first pass and 2 after the second.
    EXPECT_EQ(sim_test::version_facts(ids_.replica, latest).number, checkin_parent ? 2u : 1u);
  }
}

// parent_mkelem is not switched on here, so the run has to stop at the first directory that is no
// element, before anything is created.
TEST_F(ElementFactoryTest, AParentThatIsNoElementStopsWhenMakingParentsIsRefused) {
  std::filesystem::create_directories(at("a/b/c"));
  RecordingFactory factory;
  Outcome run;
  // A marker value: a failed run must leave the caller's element id as it was.
  run.elem = 7;
  create(factory, run, at("a/b/c/f"));
  EXPECT_EQ(run.st.value(), RPO_E_NOT_FOUND);
  EXPECT_EQ(rows_of(kTable), (std::vector<int>{RPO_ELFACTORY_MSG_PARENT_NOT_ELEMENT, RPO_ELFACTORY_MSG_CREATE_FAILED}));
  EXPECT_EQ(run.elem, 7u);
  EXPECT_EQ(sim_test::calls("vob_elem_create_cat_pname"), 0);
}

// Making parents is allowed here, so a refusal cannot be what stops the run. The path lies outside
// the VOB, and going up from it never reaches a directory element to start from; the status is
// RPO_E_FAILED, not the RPO_E_NOT_FOUND of a refused making.
TEST_F(ElementFactoryTest, AWalkUpThatFindsNoElementDirectoryEndsWithError30) {
  std::string outside = dir_.path() + "/elsewhere/d";
  std::filesystem::create_directories(outside);
  RecordingFactory factory;
  factory.parent_mkelem = true;
  Outcome run;
  create(factory, run, (outside + "/f"));
  EXPECT_EQ(run.st.value(), RPO_E_FAILED);
  EXPECT_TRUE(printed(kTable, RPO_ELFACTORY_MSG_DIR_NOT_IN_VOB));
  EXPECT_EQ(sim_test::calls("vob_elem_create_cat_pname"), 0);
}

// Data set aside returns only if the checked-out copy may be replaced. An empty copy gives way to
// it; a copy with content of its own is kept, and the user's data stays under the .mkelem name.
TEST_F(ElementFactoryTest, SetAsideDataComesBackOrStaysAsideOverANonEmptyCopy) {
  check_out_root();
  // The length is given because the text holds a zero byte: 5 + 1 + 4 = 10. Without it the string
  // would end after "bytes" and the test would miss data cut off at the zero.
  write(at("one"), std::string("bytes\0here", 10));
  {
    RPO_ElementFactory factory;
    Outcome run;
    create(factory, run, at("one"));
    ASSERT_TRUE(run.st.is_ok()) << run.st.error_message().c_str();
    EXPECT_EQ(velo_test::TempDir::read(at("one")), std::string("bytes\0here", 10));
  }
  write(at("two"), "mine");
  // From here on a checkout puts "theirs" in the file, so the data set aside finds its place
  // taken.
  sim_test::set_checkout_content(std::string("theirs"));
  RecordingFactory factory;
  Outcome run;
  create(factory, run, at("two"));
  EXPECT_EQ(run.st.value(), RPO_E_FAILED);
  EXPECT_EQ(velo_test::TempDir::read(at("two")), "theirs");
  ASSERT_NE(factory.moved().path().length(), 0u);
  EXPECT_EQ(velo_test::TempDir::read(factory.moved().path().c_str()), "mine");
  EXPECT_EQ(std::string(factory.moved().path().c_str()), at("two.mkelem"));
  EXPECT_TRUE(printed(kTable, RPO_ELFACTORY_MSG_PRIVATE_DATA_NOT_RESTORED));
  EXPECT_NE(run.elem, 0u);  // the element exists; its first version stays checked out
}

// A directory's entries are moved back one by one into the new directory element, so one entry can
// fail while the others return.
TEST_F(ElementFactoryTest, ADirectoryComesBackWholeAndAnEntryThatCannotMoveStaysAside) {
  check_out_root();
  write(at("d/sub/inner"), "i");
  write(at("d/top"), "t");
  {
    RPO_ElementFactory factory;
    Outcome run;
    create(factory, run, at("d"));
    ASSERT_TRUE(run.st.is_ok()) << run.st.error_message().c_str();
    EXPECT_EQ(velo_test::TempDir::read(at("d/sub/inner")), "i");
    EXPECT_EQ(velo_test::TempDir::read(at("d/top")), "t");
    // The emptied directory that held the entries aside must be gone as well.
    EXPECT_EQ(names(vob_root_), std::vector<std::string>{"d"});
    EXPECT_EQ(sim_test::version_facts(ids_.replica,
                                      sim_test::branch_version(ids_.replica, sim_test::main_branch(ids_.replica, run.elem), 0))
                  .mtype,
              8);
  }
  write(at("e/stuck"), "s");
  write(at("e/free"), "f");
  // The rename back to e/stuck fails at every attempt, with the error for a move across file
  // systems. The pattern does not occur in e.mkelem/stuck, so it is the destination that matches.
  sim_test::fail_path({"fileutl_rename_noreplace", "e/stuck", EXDEV, sim_test::kForever});
  RecordingFactory factory;
  Outcome run;
  create(factory, run, at("e"));
  // The entry left behind is not left silently: the run fails and says where.
  EXPECT_EQ(run.st.value(), RPO_E_FAILED);
  EXPECT_EQ(std::string(factory.moved().path().c_str()), at("e.mkelem"));
  // The failed entry does not keep its neighbour from being moved back.
  EXPECT_EQ(velo_test::TempDir::read(at("e/free")), "f");
  EXPECT_EQ(velo_test::TempDir::read(at("e.mkelem/stuck")), "s");
  EXPECT_TRUE(printed(kTable, RPO_ELFACTORY_MSG_DIR_ENTRY_NOT_RESTORED));
  // The directory set aside still holds an entry and is kept deliberately, so no row may complain
  // that it could not be deleted.
  EXPECT_FALSE(printed(kTable, RPO_ELFACTORY_MSG_TEMP_DIR_NOT_DELETED));
  EXPECT_NE(std::string(run.st.error_message().c_str()).find("e.mkelem"), std::string::npos);
  EXPECT_EQ(rows_of(kTable).back(), RPO_ELFACTORY_MSG_PRIVATE_DATA_NOT_RESTORED);
  EXPECT_EQ(names(vob_root_), (std::vector<std::string>{"d", "e", "e.mkelem"}));
}

// The link itself is the user's data. Were it followed, the entries of the outside directory would
// be moved in its place, so both the link and the outside listing are checked.
TEST_F(ElementFactoryTest, ALinkToAnOutsideDirectoryComesBackAsTheLink) {
  check_out_root();
  std::string outside = dir_.path() + "/outside";
  write(outside + "/secret", "s");
  ASSERT_EQ(symlink(outside.c_str(), at("l").c_str()), 0);
  RecordingFactory factory;
  Outcome run;
  create(factory, run, at("l"));
  EXPECT_TRUE(run.st.is_ok()) << run.st.error_message().c_str();
  struct stat sb;
  // lstat looks at the link itself; stat would follow it and report a directory.
  ASSERT_EQ(lstat(at("l").c_str(), &sb), 0);
  EXPECT_TRUE(S_ISLNK(sb.st_mode));
  EXPECT_EQ(names(outside), std::vector<std::string>{"secret"});
  EXPECT_EQ(names(vob_root_), std::vector<std::string>{"l"});
}

TEST_F(ElementFactoryTest, TheDefaultTypeChoice) {
  check_out_root();
  sim_test::add_type(ids_.replica, VOB_MTYPE_ELEMENT_TYPE, "c_source");
  // The candidates are tried in order and those the VOB does not have are passed over. For m.c
  // nonesuch is skipped and c_source taken, before file is reached; for m.x nothing is left, so
  // file is used and a row says so.
  sim_test::set_file_types({{".c", {"nonesuch", "c_source", "file"}}, {".x", {"nonesuch"}}});
  std::filesystem::create_directories(at("dir"));
  write(at("m.c"), "int x;");
  write(at("m.x"), "?");
  struct Case {
    std::string leaf;
    std::string type;
    // Whether the row about the default type is expected. A directory gets its type without it,
    // while a name with nothing on disk falls back to file with it.
    bool defaulted;
  } cases[] = {{"dir", "directory", false}, {"m.c", "c_source", false}, {"m.x", "file", true}, {"absent", "file", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.leaf);
    // Keeps a default-type row of an earlier case from counting for this one.
    size_t before = sim_test::printed().size();
    RPO_ElementFactory factory;
    Outcome run;
    create(factory, run, at(c.leaf));
    ASSERT_TRUE(run.st.is_ok()) << run.st.error_message().c_str();
    // The root is already checked out and an element, so the last creation call is the one for
    // this case's leaf; its argument 5 carries the chosen type.
    EXPECT_EQ(sim_test::last_args("vob_elem_create_cat_pname")[5], c.type);
    EXPECT_EQ(printed(kTable, RPO_ELFACTORY_MSG_DEFAULT_TYPE_MANAGER, before) > 0, c.defaulted);
  }
}

}  // namespace

namespace {

// Gives the test access to is_directory, which derived classes may call, and sets the pathname
// that its messages quote.
class DirectoryProbe : public RPO_ElementFactory {
 public:
  // The two paths differ on purpose: one is examined, the other is what the user asked for and
  // what a message must name.
  bool probe(GCL_Status& st, const std::string& named, const std::string& tested) {
    m_pathname = GCL_Pathname(GCL_String(named.c_str()));
    return is_directory(st, GCL_Pathname(GCL_String(tested.c_str())));
  }
};

TEST_F(ElementFactoryTest, IsDirectoryTellsAMissingEntryFromOtherFailures) {
  DirectoryProbe probe;
  GCL_Status st;
  GCL_Status quiet;
  GCL_ImsgRedirect capture(quiet);
  EXPECT_TRUE(probe.probe(st, "/named", vob_root_));
  EXPECT_TRUE(st.is_ok());
  write(at("file"), "x");
  EXPECT_FALSE(probe.probe(st, "/named", at("file")));
  EXPECT_TRUE(st.is_ok());
  // A missing entry is an error and not a plain no: both return false, so only the status tells
  // them apart.
  EXPECT_FALSE(probe.probe(st, "/named", at("absent")));
  EXPECT_EQ(st.value(), RPO_E_FAILED);
  // The file exists, but a single stat of it is refused with EACCES, which must print a different
  // row from the one for a missing entry.
  sim_test::fail_path({"fileutl_stat", "/file", EACCES, 1});
  EXPECT_FALSE(probe.probe(st, "/named", at("file")));
  EXPECT_EQ(rows_of(kTable), (std::vector<int>{RPO_ELFACTORY_MSG_ENTRY_MISSING, RPO_ELFACTORY_MSG_NO_FILE_CHARACTERISTICS}));
  EXPECT_EQ(sim_test::printed().back().text.find("/named") != std::string::npos, true);
}

// Here the directory does not even exist in the view, so there is nothing to set aside for it and
// the making has to bring it into being on disk.
TEST_F(ElementFactoryTest, AMissingParentIsMadeADirectoryElement) {
  RecordingFactory factory;
  factory.parent_mkelem = true;
  Outcome run;
  create(factory, run, at("nowhere/f"));
  // f can only be made inside a directory element.
  ASSERT_TRUE(run.st.is_ok()) << run.st.error_message().c_str();
  EXPECT_TRUE(std::filesystem::is_directory(at("nowhere")));
}

// Without a checkout there is no writable copy for the data to return to. The row about data not
// restored is printed, but the run succeeds, unlike the one where a non-empty copy stood in the
// way.
TEST_F(ElementFactoryTest, WithoutTheInitialCheckoutTheDataStaysAside) {
  check_out_root();
  write(at("kept"), "mine");
  RecordingFactory factory;
  factory.version_checkout = false;
  Outcome run;
  create(factory, run, at("kept"));
  ASSERT_TRUE(run.st.is_ok()) << run.st.error_message().c_str();
  // Nothing was checked out, so the run must not go on to ask about a check-in.
  for (const auto& line : factory.log) EXPECT_NE(line.rfind("checkin_request", 0), 0u) << line;
  EXPECT_EQ(std::string(factory.moved().path().c_str()), at("kept.mkelem"));
  EXPECT_EQ(velo_test::TempDir::read(at("kept.mkelem")), "mine");
  EXPECT_TRUE(printed(kTable, RPO_ELFACTORY_MSG_PRIVATE_DATA_NOT_RESTORED));
}

}  // namespace
