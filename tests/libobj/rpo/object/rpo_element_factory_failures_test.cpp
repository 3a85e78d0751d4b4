// Tests of RPO_ElementFactory (its failures).
// Element creation failures: the rows and statuses of each failing step,
// the outs left alone, mastering, snapshot views, and every outside call of
// a run failed in turn.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <set>

#include "libobj/rpo/object/element_factory_test_support.h"
#include "gcl_imsg_redirect.h"
#include "rpo_named_obj.h"
#include "rpo_status_codes.h"
#include "vob_elem.h"

namespace {

using namespace rpo_test;

using ElementFactoryFailureTest = ElementFactoryTest;

// Neither "/" nor "" has a last component that could name an element. The run must end on that
// alone: two rows of the factory's own table, the status RPO_E_INVALID and no lookup of a
// directory.
TEST_F(ElementFactoryFailureTest, AnEmptyLeafStopsBeforeAnyVobCall) {
  for (std::string path : {std::string("/"), std::string()}) {
    SCOPED_TRACE(path);
    // Printed rows pile up over both passes, so each pass reads only those added after this mark.
    size_t before = sim_test::printed().size();
    RecordingFactory factory;
    Outcome run;
    // A nonzero start shows whether the factory touches the out: were it 0, a run that cleared it
    // on failure would look the same as one that left it alone.
    run.elem = 5;
    create(factory, run, path);
    EXPECT_EQ(run.st.value(), RPO_E_INVALID);
    EXPECT_EQ(rows_of(kTable, before), (std::vector<int>{RPO_ELFACTORY_MSG_CREATE_FAILED, RPO_ELFACTORY_MSG_BAD_FILENAME}));
    EXPECT_EQ(sim_test::printed().size(), before + 2) << "no row of another table";
    EXPECT_EQ(run.elem, 5u);
  }
  // Checked after the loop because the counter covers both passes, so 0 here speaks for both
  // paths.
  EXPECT_EQ(sim_test::calls("vob_resolve_nsdir"), 0);
}

// The first run makes the element for real, and the second one asks for the same name with a new
// factory. The second must fail on the name that exists without writing to its outs: elem keeps
// its 9 and the VOB handle stays null.
TEST_F(ElementFactoryFailureTest, AnExistingNameLeavesTheOutsAlone) {
  check_out_root();
  RecordingFactory first;
  Outcome made;
  create(first, made, at("f"));
  ASSERT_TRUE(made.st.is_ok()) << made.st.error_message().c_str();
  // Taken after the first run, whose own rows would otherwise be counted with those of the
  // refusal.
  size_t before = sim_test::printed().size();
  RecordingFactory again;
  Outcome run;
  run.elem = 9;
  create(again, run, at("f"));
  EXPECT_EQ(run.st.value(), RPO_E_FAILED);
  EXPECT_EQ(run.elem, 9u);
  EXPECT_TRUE(run.vob.handle() == nullptr);
  EXPECT_EQ(rows_of(kTable, before), (std::vector<int>{RPO_ELFACTORY_MSG_CREATE_FAILED, RPO_ELFACTORY_MSG_ELEMENT_EXISTS}));
  EXPECT_EQ(sim_test::printed().size(), before + 2) << "no row of another table";
}

TEST_F(ElementFactoryFailureTest, ANullViewTagIsFoundFromThePathname) {
  check_out_root();
  // The factory is called directly here so that an empty view tag goes in.
  RPO_ElementFactory factory;
  Outcome run;
  factory.create(run.st, RPO_ViewTag(), GCL_Pathname(GCL_String(at("n").c_str())), GCL_String(), run.elem,
                 run.vob, nullptr, nullptr);
  EXPECT_TRUE(run.st.is_ok()) << run.st.error_message().c_str();
  EXPECT_NE(run.elem, 0u);
  // The empty tag that went in must have been replaced by the view found from the path before the
  // checkout; argument 6 of the recorded call shows which view it got.
  EXPECT_EQ(sim_test::last_args("cmd_utl_checkout")[6], kView);
}

// The view lookup has two kinds of failure. This test plans the answer RPO_E_DUPLICATE, which lets
// the run go on with no view; AViewThatCannotBeFoundStopsBeforeTheParent plans another code, which
// ends the run at once.
TEST_F(ElementFactoryFailureTest, AViewLookupAnsweringUnreachableGoesOn) {
  check_out_root();
  sim_test::fail("vob_utl_get_view_from_path", 1, RPO_E_DUPLICATE);
  RPO_ElementFactory factory;
  Outcome run;
  factory.create(run.st, RPO_ViewTag(), GCL_Pathname(GCL_String(at("u").c_str())), GCL_String(), run.elem,
                 run.vob, nullptr, nullptr);
  // The creation goes on without a view, as far as a call needs one.
  EXPECT_EQ(sim_test::calls("vob_resolve_nsdir"), 1);
  EXPECT_EQ(sim_test::calls("vob_elem_create_cat_pname"), 1);
  // The out is set although the run reports a failure on the next line: the element was created
  // before the step that needed a view. A caller cannot take a bad status to mean that nothing was
  // made.
  EXPECT_NE(run.elem, 0u);
  EXPECT_EQ(run.st.value(), VOB_E_UNKNOWN_VIEW);
}

// The root is not checked out here, since the run has to end before it looks at the parent at all.
// One row is printed, the out keeps its 3 and the user's bytes stay at their path.
TEST_F(ElementFactoryFailureTest, AViewThatCannotBeFoundStopsBeforeTheParent) {
  sim_test::fail("vob_utl_get_view_from_path", 1, sim_test::kPlannedFailure);
  write(at("nv"), "bytes");
  RPO_ElementFactory factory;
  Outcome run;
  run.elem = 3;
  factory.create(run.st, RPO_ViewTag(), GCL_Pathname(GCL_String(at("nv").c_str())), GCL_String(), run.elem,
                 run.vob, nullptr, nullptr);
  EXPECT_EQ(run.st.value(), sim_test::kPlannedFailure);
  EXPECT_EQ(rows_of(kTable), std::vector<int>{RPO_ELFACTORY_MSG_CREATE_FAILED});
  EXPECT_EQ(sim_test::calls("vob_resolve_nsdir"), 0);
  EXPECT_EQ(run.elem, 3u);
  EXPECT_EQ(velo_test::TempDir::read(at("nv")), "bytes");
}

// The name is joined to the working directory and reduced, so "sub/../rel" from the VOB root has
// to reach the VOB calls as the directory vob_root_ and the leaf "rel". Passing "sub/.." on as the
// parent would fail the check of vob_resolve_nsdir.
TEST_F(ElementFactoryFailureTest, ARelativePathnameIsTakenFromTheWorkingDirectory) {
  check_out_root();
  write(at("rel"), "bytes");
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(vob_root_.c_str()), 0);
  RPO_ElementFactory factory;
  Outcome run;
  create(factory, run, "sub/../rel");
  // The working directory belongs to the whole process, so it is put back before the first ASSERT
  // on the run can leave the test; otherwise later tests would start inside this VOB.
  ASSERT_EQ(chdir(cwd), 0);
  ASSERT_TRUE(run.st.is_ok()) << run.st.error_message().c_str();
  EXPECT_EQ(sim_test::last_args("vob_resolve_nsdir")[0], vob_root_);
  EXPECT_EQ(sim_test::last_args("vob_elem_create_cat_pname")[3], "rel");
  EXPECT_EQ(velo_test::TempDir::read(at("rel")), "bytes");
}

// A quit at each ask of a run that makes its parent: the run stops with
// warning 34 and 1001, and says "unable to create" unless the element
// was already made; the outs are given only once it exists.
TEST_F(ElementFactoryFailureTest, AQuitAtEachAskStopsTheRun) {
  // A run that nobody stops gives the number of asks, which is the upper bound of the loop below.
  // It has to make and check in the parent just as the later runs do, or the asks would not line
  // up.
  RecordingFactory counting;
  counting.parent_mkelem = true;
  counting.parent_checkin = true;
  write(at("qc/f"), "bytes");
  Outcome clean;
  create(counting, clean, at("qc/f"));
  ASSERT_TRUE(clean.st.is_ok()) << clean.st.error_message().c_str();
  // Guards the loop itself: with very few asks it would pass while covering next to nothing.
  ASSERT_GT(counting.quit_asks, 5);
  for (long quit = 0; quit < counting.quit_asks; ++quit) {
    SCOPED_TRACE(quit);
    // Each quit gets a directory of its own, because a stopped run may already have made elements
    // under the old name.
    std::string dir = "q" + std::to_string(quit);
    write(at(dir + "/f"), "bytes");
    RecordingFactory factory;
    factory.parent_mkelem = true;
    factory.parent_checkin = true;
    factory.quit_after = quit;
    size_t from = sim_test::printed().size();
    Outcome run;
    create(factory, run, at(dir + "/f"));
    EXPECT_EQ(run.st.value(), RPO_E_FAILED);
    // The default type choice's own quit only notes the stop; the next
    // ask ends the run.
    const long stops = factory.quit_asks - quit;
    // quit_after counts from 0, so the asks from number quit on are answered with a stop. With
    // quit 3 and 5 asks in all, stops is 2: one ask that only noted the stop and one that ended
    // the run.
    EXPECT_TRUE(stops == 1 || stops == 2) << stops;
    std::vector<int> got = rows_of(kTable, from);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(std::count(got.begin(), got.end(), int(RPO_ELFACTORY_MSG_CREATION_TERMINATED)), stops);
    // Whether the element was made is read from the printed rows, and the next two checks hang on
    // it: a run stopped after that row must not also say that creation failed, and must have given
    // the out.
    bool made = std::count(got.begin(), got.end(), int(RPO_ELFACTORY_MSG_ELEMENT_CREATED)) == 1;
    EXPECT_EQ(std::count(got.begin(), got.end(), int(RPO_ELFACTORY_MSG_CREATE_FAILED)), made ? 0 : 1);
    EXPECT_EQ(run.elem != 0, made);
    // An empty moved path means that the data is back or never left, so the bytes must be at the
    // element's path. Otherwise the closing row has to be the report on the data.
    const std::string moved = factory.moved().path().c_str();
    if (moved.empty())
      EXPECT_EQ(velo_test::TempDir::read(at(dir + "/f")), "bytes");
    else
      EXPECT_EQ(got.back(), RPO_ELFACTORY_MSG_PRIVATE_DATA_NOT_RESTORED);
    GCL_Status quiet;
    GCL_ImsgRedirect capture(quiet);
    // Brings the root back to checked in so that each pass starts alike. The status is ignored,
    // since a run stopped early may have left nothing to undo.
    vob_utl_uncheckout(sim_test::vob_handle(ids_.replica), "", root_elem_,
                       sim_test::main_branch(ids_.replica, root_elem_), kView, "", "", nullptr, 0, nullptr);
  }
}

TEST_F(ElementFactoryFailureTest, AQuitRightAfterCreationLeavesTheElementAndNoOuts) {
  check_out_root();
  // Count the quit asks of a whole run, then quit at the one after creation.
  RecordingFactory counting;
  // Both runs are given the same element type, so the second goes through the same steps as the
  // first up to its quit.
  counting.eltype = "file";
  Outcome whole;
  create(counting, whole, at("q0"));
  ASSERT_TRUE(whole.st.is_ok());
  // The first run has already raised this counter, so the stopped run is measured against it and
  // not against zero.
  long creates = sim_test::calls("vob_elem_create_cat_pname");
  RecordingFactory factory;
  factory.eltype = "file";
  // Asks are numbered from 0: the value 4 lets four of them pass and stops at the fifth.
  factory.quit_after = 4;  // the resolve, lookup and creation steps ask first
  Outcome run;
  create(factory, run, at("q1"));
  EXPECT_EQ(run.st.value(), RPO_E_FAILED);
  EXPECT_EQ(sim_test::calls("vob_elem_create_cat_pname"), creates + 1);
  EXPECT_EQ(sim_test::calls("cmd_utl_checkout"), 1);  // only the first run's
  // The creation call went through, yet the out is still 0, so the out alone does not tell whether
  // an element exists. The third run proves that it does: the same name is refused as existing.
  EXPECT_EQ(run.elem, 0u);
  EXPECT_TRUE(printed(kTable, RPO_ELFACTORY_MSG_CREATION_TERMINATED));
  RecordingFactory again;
  Outcome exists;
  create(again, exists, at("q1"));
  EXPECT_EQ(exists.st.value(), RPO_E_FAILED);
  EXPECT_TRUE(printed(kTable, RPO_ELFACTORY_MSG_ELEMENT_EXISTS));
}

// An element type that the VOB does not have must end the run before the creation call, with the
// user's file still readable at its path.
TEST_F(ElementFactoryFailureTest, NoElementTypeStopsWithWarning31) {
  check_out_root();
  write(at("t"), "keep");
  RecordingFactory factory;
  factory.eltype = "nonesuch";
  Outcome run;
  create(factory, run, at("t"));
  EXPECT_EQ(run.st.value(), RPO_E_FAILED);
  EXPECT_TRUE(printed(kTable, RPO_ELFACTORY_MSG_NO_TYPE_MANAGER));
  EXPECT_EQ(sim_test::calls("vob_elem_create_cat_pname"), 0);
  EXPECT_EQ(velo_test::TempDir::read(at("t")), "keep");
}

TEST_F(ElementFactoryFailureTest, WithoutAFileTypeTheDefaultChoiceGivesNone) {
  check_out_root();
  {
    // The wrappers live in a block of their own, so they are destroyed before the factory runs.
    GCL_Status st;
    RPO_Vob vob(st, sim_test::vob_handle(ids_.replica));
    RPO_NamedObj file(
        st, vob, sim_test::predefined_type(ids_.replica, VOB_MTYPE_ELEMENT_TYPE, "file"), true);
    // Once the predefined type is renamed, a lookup of "file" finds nothing, and that leaves the
    // default choice without an answer.
    file.set_name(st, GCL_String("renamed"), GCL_String());
    ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  }
  write(at("plain"), "words");
  // The plain factory is used, with none of the test factory's overrides, so the type comes from
  // the library's own choice.
  RPO_ElementFactory factory;
  Outcome run;
  create(factory, run, at("plain"));
  EXPECT_EQ(run.st.value(), RPO_E_FAILED);
  EXPECT_TRUE(printed(kTable, RPO_ELFACTORY_MSG_NO_TYPE_MANAGER));
  EXPECT_EQ(sim_test::calls("vob_elem_create_cat_pname"), 0);
  EXPECT_EQ(velo_test::TempDir::read(at("plain")), "words");
}

TEST_F(ElementFactoryFailureTest, MasteringMarksCreationsAndCheckoutsAndEnds) {
  std::filesystem::create_directories(at("m"));
  RecordingFactory factory;
  factory.parent_mkelem = true;
  // With f itself left unchecked out, the checkout recorded last is the one of m, whose arguments
  // are read below.
  factory.version_checkout = false;
  Outcome run;
  create(factory, run, at("m/f"), true);
  ASSERT_TRUE(run.st.is_ok()) << run.st.error_message().c_str();
  // The mark lasts for one run only: the factory must not carry it into its next creation.
  EXPECT_FALSE(factory.master());
  // The last checkout of this run is the new parent's.
  EXPECT_EQ(sim_test::last_args("cmd_utl_checkout")[1], at("m"));
  EXPECT_EQ(sim_test::last_args("cmd_utl_checkout")[9], std::to_string(CMD_CHECKOUT_MASTER));
  EXPECT_EQ(sim_test::last_args("vob_elem_create_cat_pname")[9], "1");
  RecordingFactory plain;
  plain.parent_checkin = true;
  Outcome next;
  create(plain, next, at("m/g"), true);
  ASSERT_TRUE(next.st.is_ok()) << next.st.error_message().c_str();
  EXPECT_EQ(sim_test::last_args("cmd_utl_checkout")[1], at("m/g"));
  EXPECT_EQ(sim_test::last_args("cmd_utl_checkout")[9], std::to_string(CMD_CHECKOUT_MASTER));
  EXPECT_EQ(sim_test::last_args("vob_elem_create_cat_pname")[9], "1");
  // The control run: without the last argument to create both recorded values are 0, so the marks
  // above came from mastering and are no defaults. Had either call not been made, the arguments of
  // the run for m/g would still stand and fail the check.
  RecordingFactory unmarked;
  Outcome last;
  create(unmarked, last, at("m/h"));
  EXPECT_EQ(sim_test::last_args("cmd_utl_checkout")[9], "0");
  EXPECT_EQ(sim_test::last_args("vob_elem_create_cat_pname")[9], "0");
}

// In a snapshot view the user's file is not set aside first: the element is created while the data
// stays where it is. The unused rename, the unchanged bytes and a directory holding nothing but
// "s" show this together.
TEST_F(ElementFactoryFailureTest, InASnapshotViewNothingMoves) {
  std::string snap = dir_.path() + "/snap";
  sim_test::ViewSpec spec;
  spec.tag = "snapview";
  spec.region = "site";
  spec.snapshot = true;
  spec.snapshot_root = snap;
  sim_test::add_view(spec);
  std::filesystem::create_directories(snap + "/vobs/proj");
  // The root is checked out in the snapshot view itself, the one that the factory is given below.
  sim_test::check_out(ids_.replica, sim_test::main_branch(ids_.replica, root_elem_), "snapview", false);
  GCL_Status st;
  RPO_ViewTag tag(st, GCL_String("snapview"));
  ASSERT_TRUE(st.is_ok());
  write(snap + "/vobs/proj/s", "snap data");
  RecordingFactory factory;
  Outcome run;
  factory.create(run.st, tag, GCL_Pathname(GCL_String((snap + "/vobs/proj/s").c_str())), GCL_String(), run.elem,
                 run.vob, nullptr, nullptr);
  ASSERT_TRUE(run.st.is_ok()) << run.st.error_message().c_str();
  EXPECT_EQ(sim_test::calls("fileutl_rename_unique"), 0);
  EXPECT_EQ(sim_test::last_args("vob_elem_create_cat_pname")[7], "-1");
  EXPECT_EQ(velo_test::TempDir::read(snap + "/vobs/proj/s"), "snap data");
  EXPECT_EQ(names(snap + "/vobs/proj"), std::vector<std::string>{"s"});
}

// The workers' own failures: each prints its row, of its kind and naming
// what the row names, and the run ends with that status and the data
// where the report says.
TEST_F(ElementFactoryFailureTest, EachWorkerFailurePrintsItsRow) {
  check_out_root();
  struct Row {
    int position;
    int kind;
    std::string names;  // below the VOB root
  };
  struct Case {
    const char* what;
    std::string leaf;
    bool directory;
    // A case plans its failure either here or in call; an empty function name, or an empty call,
    // means that this kind is not used.
    sim_test::PathFault path_fault;  // the function planned to fail, by path
    std::string call;                // or by call
    int status;
    std::vector<Row> rows;
    bool aside;
  };
  const int kPlanned = sim_test::kPlannedFailure;
  // Rows stand in the order of printing and are compared one to one. Where setting aside fails, no
  // element is made and the data never leaves its path. The other two cases fail after
  // ELEMENT_CREATED, so their data stays in leaf.mkelem and the last row is an error that names
  // it.
  const Case cases[] = {
      {"version 0 unknown", "v0", false, {}, "vob_branch_get_ver", kPlanned,
       {{RPO_ELFACTORY_MSG_ELEMENT_CREATED, IMSG_INFO, "v0"},
        {RPO_ELFACTORY_MSG_NO_VERSION, IMSG_ERROR, "v0"},
        {RPO_ELFACTORY_MSG_PRIVATE_DATA_NOT_RESTORED, IMSG_ERROR, "v0.mkelem"}},
       true},
      {"the data cannot be set aside", "ra", false, {"fileutl_rename_unique", "/ra", EACCES, 1}, "",
       tbs_errno2status(EACCES),
       {{RPO_ELFACTORY_MSG_TEMP_MOVE_FAILED, IMSG_ERROR, "/vobs/proj/ra"},
        {RPO_ELFACTORY_MSG_CREATE_FAILED, IMSG_ERROR, "ra"}},
       false},
      {"the directory aside cannot be read", "od", true, {"fileutl_opendir", "/od.mkelem", EACCES, 1}, "",
       RPO_E_FAILED,
       {{RPO_ELFACTORY_MSG_ELEMENT_CREATED, IMSG_INFO, "od"},
        {RPO_ELFACTORY_MSG_DIR_OPEN_FAILED, IMSG_WARNING, "/vobs/proj/od.mkelem"},
        {RPO_ELFACTORY_MSG_PRIVATE_DATA_NOT_RESTORED, IMSG_WARNING, "/vobs/proj/od.mkelem"},
        {RPO_ELFACTORY_MSG_PRIVATE_DATA_NOT_RESTORED, IMSG_ERROR, "od.mkelem"}},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string data = c.directory ? c.leaf + "/in" : c.leaf;
    write(at(data), "bytes");
    if (!c.path_fault.function.empty()) sim_test::fail_path(c.path_fault);
    if (!c.call.empty()) sim_test::fail(c.call, 1);
    RecordingFactory factory;
    factory.eltype = c.directory ? "directory" : "file";
    const size_t from = sim_test::printed().size();
    Outcome run;
    create(factory, run, at(c.leaf));
    // Cleared before the checks and the next case, so that a planned failure that was not used up
    // cannot strike there.
    sim_test::clear_faults();
    EXPECT_EQ(run.st.value(), c.status);
    std::vector<sim_test::PrintedRow> got = printed_rows(kTable, from);
    // An ASSERT, because the loop below indexes c.rows by the size of got.
    ASSERT_EQ(got.size(), c.rows.size());
    for (size_t i = 0; i < got.size(); ++i) {
      SCOPED_TRACE(got[i].text);
      EXPECT_EQ(got[i].position, c.rows[i].position);
      EXPECT_EQ(got[i].kind, c.rows[i].kind);
      // The closing quote ties the match to the end of a quoted name: v0" is found in a row that
      // names the element, but not in one that names only v0.mkelem".
      EXPECT_NE(got[i].text.find(c.rows[i].names + "\""), std::string::npos);
    }
    const std::string aside = at(c.leaf + ".mkelem") + (c.directory ? "/in" : "");
    EXPECT_EQ(velo_test::TempDir::read(c.aside ? aside : at(data)), "bytes");
    EXPECT_EQ(std::string(factory.moved().path().c_str()), c.aside ? at(c.leaf + ".mkelem") : "");
  }
}

// Each outside call of a run, failed at each of its calls in turn: the
// status is the call's code or the answer the factory gives for it, and
// the view-private bytes are in exactly one place that the state names.
TEST_F(ElementFactoryFailureTest, EveryOutsideCallFailedInTurn) {
  const std::string payload = "payload";
  struct Call {
    const char* name;
    int answer;  // the status when it fails (0: the run goes on)
  } calls[] = {
      {"vob_resolve_nsdir", sim_test::kPlannedFailure},
      {"vob_ver_is_checked_out", sim_test::kPlannedFailure},
      {"vob_ver_get_elem", sim_test::kPlannedFailure},
      {"vob_ver_get_branch", sim_test::kPlannedFailure},
      {"cmd_utl_checkout", sim_test::kPlannedFailure},
      {"vob_nsdir_lookup_obj", 0},
      {"vob_elem_create_cat_pname", sim_test::kPlannedFailure},
      {"vob_elem_get_main_branch", sim_test::kPlannedFailure},
      {"vob_branch_get_ver", sim_test::kPlannedFailure},
      {"vob_utl_checkin", sim_test::kPlannedFailure},
      {"vob_obj_find_event", 0},
      {"fileutl_stat", RPO_E_FAILED},
      {"fileutl_rename_unique", -1},  // its own code
      {"fileutl_rename", RPO_E_FAILED},
      {"fileutl_rm", 0},
      {"tbs_file_type", 0},
      // Data goes back only over the copy seen at the path.
      {"tbs_get_fstat_db", RPO_E_FAILED},
  };
  // Elements made by earlier runs stay in the VOB, so the number gives each run a name not used
  // before.
  int n = 0;
  for (const Call& call : calls) {
    // A run may make a given call fewer than three times; the planned failure is then not reached,
    // and the run is held to plain success.
    for (long nth = 1; nth <= 3; ++nth) {
      std::string leaf = "e" + std::to_string(n++);
      SCOPED_TRACE(std::string(call.name) + " #" + std::to_string(nth));
      write(at(leaf), payload);
      long before = sim_test::calls(call.name);
      long creations = sim_test::calls("vob_elem_create_cat_pname");
      sim_test::fail(call.name, nth);
      RecordingFactory factory;
      // With the parent checked out and checked in by the factory, the run also makes the outside
      // calls that belong to those steps, so that they can be failed too.
      factory.parent_checkout = true;
      factory.parent_checkin = true;
      Outcome run;
      create(factory, run, at(leaf));
      // The counter runs on over all runs, so the difference gives the calls of this one. With nth
      // 3 and two calls made, 2 >= 3 is false: the failure was never met.
      bool failed = sim_test::calls(call.name) - before >= nth;
      // A first call that is never reached would mean that the entry in the table tests nothing.
      if (nth == 1) {
        EXPECT_TRUE(failed) << "the run never made this call";
      }
      // A failure still waiting for its call would otherwise hit the lookups below or the next
      // run.
      sim_test::clear_faults();
      if (failed) {
        // The three kinds of answer: 0 asks for success despite the failure, a positive one allows
        // that status or success, since the run may get over some of the calls, and a negative one
        // asks only for some failure.
        if (call.answer == 0) {
          EXPECT_TRUE(run.st.is_ok()) << run.st.error_message().c_str();
        } else if (call.answer > 0) {
          EXPECT_TRUE(run.st.is_ok() || run.st.value() == call.answer) << run.st.value();
        } else {
          EXPECT_NE(run.st.value(), 0);
        }
      } else {
        EXPECT_TRUE(run.st.is_ok()) << run.st.error_message().c_str();
      }
      // The element exists exactly when its creation call went through,
      // and the outs name it only then.
      bool tried = sim_test::calls("vob_elem_create_cat_pname") > creations;
      // A creation that was to fail at its second call but was made once is not refused: failed is
      // false, and the element is expected to exist.
      bool refused = failed && std::string(call.name) == "vob_elem_create_cat_pname";
      GCL_Status quiet;
      GCL_ImsgRedirect capture(quiet);
      vob_vob_h_t_struct* h = nullptr;
      uint32_t found = 0;
      // The VOB is asked directly, independent of what the run reported about itself.
      bool made = vob_resolve_elem(at(leaf).c_str(), 0, &h, &found) == 0;
      EXPECT_EQ(made, tried && !refused);
      // Only one direction is checked: an out that is set must name the element found, but an
      // element may exist while a failed run left the out at 0.
      if (run.elem != 0) {
        EXPECT_EQ(run.elem, found);
      }
      // The bytes lie at the element's path or where the state says.
      std::string moved = factory.moved().path().c_str();
      int copies = 0;
      for (const std::string& name : names(vob_root_)) {
        // Keeps the leaf itself and names that go on with a dot. For "e1" that takes "e1" and
        // "e1.mkelem" but not "e10", which belongs to another run and holds the same payload.
        if (name.compare(0, leaf.size(), leaf) != 0 || (name.size() > leaf.size() && name[leaf.size()] != '.'))
          continue;
        std::string full = at(name);
        if (velo_test::TempDir::read(full) == payload) ++copies;
        if (full != at(leaf)) {
          EXPECT_EQ(full, moved) << "a name left behind";
        }
      }
      // One copy exactly: 0 would mean lost bytes, and 2 would mean data left aside as well as put
      // back.
      EXPECT_EQ(copies, 1);
      // Leave the root checked in for the next run.
      uint32_t br = sim_test::main_branch(ids_.replica, root_elem_);
      vob_utl_uncheckout(sim_test::vob_handle(ids_.replica), "", root_elem_, br, kView, "", "", nullptr, 0,
                         nullptr);
      if (HasFatalFailure()) return;
    }
  }
}

}  // namespace
