// File-system objects: the family's meta-type checks, pathnames with and
// without the version extension, and the file mode.
#include <gtest/gtest.h>

#include "fs_object_test_support.h"
#include "rpo_file_sys_obj.h"
#include "rpo_named_obj.h"
#include "rpo_status_codes.h"
#include "sim_test_objects.h"

namespace {

using namespace fs_test;

// Checks RPO_FileSysObj, the common handle for elements, versions and their like, in the same
// simulated world. Its two ways of construction refuse differently: from a dbid the handle stays
// bound and only the status tells, while from a selector the body becomes null and a message row
// is printed. The remaining tests cover the two pathname forms, the file mode, conversion from a
// general object handle and the fall-back of a selector to the dbid. What happens to an output
// argument on failure differs between methods, so it is checked for each method separately.
class FileSysObj : public RpoWorld<fs_test::element_world> {};

TEST_F(FileSysObj, CheckedConstructorKeepsTheBodyAndGives1055) {
  uint32_t label = sim_test::add_named_object(ids_.replica, VOB_MTYPE_LABEL_TYPE, "REL1");
  GCL_Status st;
  RPO_FileSysObj refused(st, vob_, label, true);
  EXPECT_EQ(st.value(), RPO_E_BAD_OBJECT);
  EXPECT_EQ(refused.dbid(), label) << "still bound";
  EXPECT_TRUE(rows_of(_rpo_rpo_msg_table).empty()) << "nothing printed";

  st.set(7);
  long reads = sim_test::calls("vob_obj_get_mtype");
  // The last argument turns the check off: a label type is bound without a meta-type read, and the
  // 7 is neither cleared nor replaced.
  RPO_FileSysObj unchecked(st, vob_, label, false);
  EXPECT_EQ(st.value(), 7) << "no check, status untouched";
  EXPECT_EQ(sim_test::calls("vob_obj_get_mtype"), reads);

  st.set_ok();
  RPO_FileSysObj element(st, vob_, element_, true);
  EXPECT_TRUE(st.is_ok());
}

TEST_F(FileSysObj, SelectorOfATypeGives1072AndANullBody) {
  uint32_t label = sim_test::add_named_object(ids_.replica, VOB_MTYPE_LABEL_TYPE, "REL1");
  GCL_Status st;
  RPO_FileSysObj refused(st, selector("dbid:" + std::to_string(label) + "@vob:/vobs/a"));
  EXPECT_EQ(st.value(), RPO_E_WRONG_KIND);
  EXPECT_EQ(printed(_rpo_rpo_msg_table, RPO_MSG_NOT_AN_FSOBJ_MTYPE), 1);
  EXPECT_TRUE(refused.body()->is_null());

  // The status still holds RPO_E_WRONG_KIND from the refused selector, so this constructor must
  // set it to ok itself.
  RPO_FileSysObj by_path(st, selector(in_view("/vobs/a/f.c")));
  EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();
  // RPO_Element gives the element for this same path; here the version selected by the view is
  // taken.
  EXPECT_EQ(by_path.dbid(), version(2)) << "a plain path names the selected version";
}

TEST_F(FileSysObj, PathnameStripsTheExtensionExtendedKeepsIt) {
  GCL_Status st;
  RPO_FileSysObj ver(st, vob_, version(1), true);
  RPO_VobPathname path;
  // Both forms come from the same library call and differ in its flags: pathname asks for the view
  // form alone, and extended_pathname adds the version extension, "%%/main/1" for version 1.
  ver.pathname(st, view_tag(), path);
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  EXPECT_EQ(str(path.path()), in_view("/vobs/a/f.c"));
  EXPECT_EQ(sim_test::last_args("vob_obj_to_pname_flags").at(3), std::to_string(VOB_PNAME_VIEW));
  GCL_String extended;
  ver.extended_pathname(st, view_tag(), extended);
  EXPECT_EQ(str(extended), in_view("/vobs/a/f.c%%/main/1"));
  EXPECT_EQ(sim_test::last_args("vob_obj_to_pname_flags").at(3),
            std::to_string(VOB_PNAME_VIEW | VOB_PNAME_VER_EXT));

  sim_test::fail("vob_obj_to_pname_flags");
  // The old text makes the clearing visible, since an empty string before the call would prove
  // nothing.
  extended = S("old");
  ver.extended_pathname(st, view_tag(), extended);
  EXPECT_EQ(st.value(), sim_test::kPlannedFailure);
  EXPECT_EQ(str(extended), "") << "emptied after a failed call";
}

TEST_F(FileSysObj, FileModeAndItsChange) {
  GCL_Status st;
  RPO_FileSysObj element(st, vob_, element_, true);
  element.set_file_mode(st, 0600, S("tighter"));
  EXPECT_TRUE(st.is_ok());
  // Only the nine permission bits are compared, so other bits in the stored mode do not matter.
  EXPECT_EQ(sim_test::object_mode(ids_.replica, element_) & 0777, 0600u);
  EXPECT_EQ(sim_test::last_args("vob_obj_protect").at(7), std::to_string(0xFFF));
  unsigned mode = 0;
  element.file_mode(st, mode);
  EXPECT_TRUE(st.is_ok());
  EXPECT_EQ(mode & 0777, 0600u);

  // A successful change does not touch the status, so 42 survives, but a failed one overwrites it.
  // A caller has to start with an ok status to be able to judge the result.
  st.set(42);
  element.set_file_mode(st, 0644, S("again"));
  EXPECT_EQ(st.value(), 42) << "success leaves the earlier failure";
  sim_test::fail("vob_obj_protect");
  element.set_file_mode(st, 0644, S("refused"));
  EXPECT_EQ(st.value(), sim_test::kPlannedFailure);
  sim_test::fail("vob_obj_get_fstat_db");
  mode = 1;
  element.file_mode(st, mode);
  EXPECT_EQ(st.value(), sim_test::kPlannedFailure);
  EXPECT_EQ(mode, 1u) << "untouched on failure";
}

TEST_F(FileSysObj, ConversionTakesOnlyFileSystemBodies) {
  uint32_t named = sim_test::add_named_object(ids_.replica, VOB_MTYPE_NAMED_OBJECT, "thing");
  GCL_Status st;
  RPO_NamedObj other(st, vob_, named, true);
  // The braces keep this a variable; with parentheses the line would declare a function. A body of
  // another class gives a null body pointer, not a null object.
  RPO_FileSysObj none{RPO_VobObject(other)};
  EXPECT_EQ(none._xxx_body(), nullptr);
  RPO_FileSysObj element(st, vob_, element_, true);
  RPO_FileSysObj same{RPO_VobObject(element)};
  // The converted handle shares the very same body; nothing is copied.
  EXPECT_EQ(same._xxx_body(), element._xxx_body());
}

}  // namespace

namespace {

using namespace fs_test;

// An object selected by id whose meta-type cannot be read is not taken for
// a file-system object unchecked: the read's failure comes back with the
// row that says what could not be verified.
TEST_F(FileSysObj, AnUnreadableMetaTypeOfASelectedObjectIsReported) {
  GCL_Status st;
  // The oid is read before any fault is armed, because the loop needs it to build the second
  // selector.
  const std::string oid = RPO_VobObject(st, vob_, element_).oid().str().c_str();
  for (const std::string& text : {dbid_selector(element_), "oid:" + oid + "@vob:/vobs/a"}) {
    SCOPED_TRACE(text);
    // The selector is made before the fault is armed, so that the failing read is the one in the
    // constructor.
    RPO_ObjSelector chosen = selector(text);
    sim_test::fail("vob_obj_get_mtype", 1, 3311, "meta-type store unreadable\n");
    GCL_Status own;
    RPO_FileSysObj object(own, chosen);
    EXPECT_EQ(own.value(), 3311);
    // The library's own text comes first and the explaining row is added after it.
    EXPECT_EQ(str(own.error_message()),
              "meta-type store unreadable\n"
              "Failed to obtain meta-type of object found, can't verify that it is a file system "
              "object.\n");
  }
  // One row for the dbid form and one for the oid form.
  EXPECT_EQ(printed(_rpo_rpo_msg_table, RPO_MSG_NO_FSOBJ_MTYPE), 2);
}

// Without a path in the view an object is still selected, by its dbid.
TEST_F(FileSysObj, ASelectorFallsBackToTheDbidWithoutAPath) {
  GCL_Status st;
  RPO_FileSysObj element(st, vob_, element_, true);
  sim_test::fail("vob_obj_to_pname_flags");
  RPO_ObjSelector out;
  element.selector(st, view_tag(), out);
  // The failed path call is swallowed: the caller sees an ok status and a selector of the dbid
  // kind, after a single attempt at the path.
  EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();
  EXPECT_EQ(out.kind().kind(), VOB_OBJSEL_KIND_DBID);
  EXPECT_EQ(str(out.object_specifier()), std::to_string(element_));
  EXPECT_EQ(sim_test::calls("vob_obj_to_pname_flags"), 1);
}

}  // namespace
