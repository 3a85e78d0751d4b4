// Element types: the type manager's forms (own or inherited), supertype,
// ptime and merge type, the redefinition's read-backs and argument order
// from the recorder, and the print-out.
#include <gtest/gtest.h>

#include <sstream>

#include "rpo_element_type.h"
#include "rpo_element_type_list.h"
#include "rpo_status_codes.h"
#include "rpo_type_obj_list.h"
#include "libobj/rpo/rpo_test.h"

namespace {

// Checks element types through two linked types: text, a root with its own manager text_mgr, and
// source, a child with text as supertype and no manager of its own. Queries on the child find the
// manager through the supertype but report the child's own merge type. A redefinition sends the
// full set of arguments, reading back from the library what the caller left unset, and a failed
// read stops it before anything is sent.
class RpoElementType : public RpoWorld<rpo_test::open_vob> {
 protected:
  void SetUp() override {
    RpoWorldTest::SetUp();
    sim_test::TypeFacts root_facts;
    root_facts.manager = "text_mgr";
    root_facts.ptime = true;
    root_facts.mergetype = 4;
    root_ = add_type(VOB_MTYPE_ELEMENT_TYPE, "text", root_facts);
    sim_test::TypeFacts child_facts;
    child_facts.supertype = root_;
    child_facts.mergetype = 2;
    child_ = add_type(VOB_MTYPE_ELEMENT_TYPE, "source", child_facts);
  }
  RPO_ElementType handle(uint32_t dbid) {
    GCL_Status st;
    RPO_ElementType t(st, vob(), dbid);
    EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();
    return t;
  }
  uint32_t root_ = 0, child_ = 0;
};

TEST_F(RpoElementType, EveryVobHasFileDirectoryAndMain) {
  for (const char* name : {"file", "directory"}) {
    // The fixture does not add these types, since they come with the vob; a lookup by name must
    // give the same id as predefined does.
    uint32_t d = predefined(VOB_MTYPE_ELEMENT_TYPE, name);
    ASSERT_NE(d, 0u) << name;
    GCL_Status st;
    RPO_TypeObj t(st, vob(), RPO_MetaType(VOB_MTYPE_ELEMENT_TYPE), name);
    EXPECT_EQ(t.dbid(), d);
    EXPECT_TRUE(st.is_ok()) << name;
  }
  GCL_Status st;
  RPO_TypeObj main(st, vob(), RPO_MetaType(VOB_MTYPE_BRANCH_TYPE), "main");
  EXPECT_TRUE(st.is_ok());
  EXPECT_EQ(main.dbid(), predefined(VOB_MTYPE_BRANCH_TYPE, "main"));
}

TEST_F(RpoElementType, TypeManagerOwnOrInherited) {
  GCL_Status st;
  GCL_String name;
  bool inherited = true;
  handle(root_).type_manager(st, name, inherited);
  EXPECT_TRUE(st.is_ok());
  EXPECT_STREQ(name.c_str(), "text_mgr");
  EXPECT_FALSE(inherited);

  RPO_ElementType child = handle(child_);
  child.type_manager(st, name, inherited);
  EXPECT_STREQ(name.c_str(), "text_mgr");
  EXPECT_TRUE(inherited);
  // The same question is answered in three forms: a flag, a handle to the defining type, and its
  // plain id, the last two both naming the root here.
  RPO_ElementType defining;
  child.type_manager(st, name, defining);
  EXPECT_EQ(defining.dbid(), root_);
  unsigned int def = 0;
  child.body()->type_manager(st, name, def);
  EXPECT_EQ(def, root_);

  sim_test::fail("vob_type_find_mgr_name", 1, 3230, "no manager today", 3);
  child.body()->type_manager(st, name, def);
  EXPECT_EQ(st.value(), 3230);
  EXPECT_STREQ(name.c_str(), "");
  EXPECT_EQ(def, 0u);
  // Starts as false to show that the failed call sets the flag, so true alone does not prove that
  // an inherited manager was found.
  inherited = false;
  child.type_manager(st, name, inherited);
  EXPECT_TRUE(inherited) << "a failed read names no defining type";
  RPO_ElementType kept = handle(root_);
  child.type_manager(st, name, kept);
  EXPECT_EQ(kept.dbid(), root_) << "left as it was";
}

TEST_F(RpoElementType, SupertypePtimeAndMergeType) {
  GCL_Status st;
  RPO_ElementType super;
  handle(child_).supertype(st, super);
  EXPECT_TRUE(st.is_ok());
  EXPECT_EQ(super.dbid(), root_);

  // The handle starts on the child to show that a root type, which has no supertype, gives
  // RPO_E_NOT_FOUND and leaves the caller's handle alone.
  RPO_ElementType untouched = handle(child_);
  handle(root_).supertype(st, untouched);
  EXPECT_EQ(st.value(), RPO_E_NOT_FOUND);
  EXPECT_EQ(untouched.dbid(), child_);

  bool ptime = false;
  handle(root_).ptime(st, ptime);
  EXPECT_TRUE(ptime);
  vob_mergetype_s merge{0};
  handle(root_).mergetype(st, merge);
  EXPECT_EQ(merge.value, 4u);

  sim_test::fail("vob_eltype_get_info", 1, 3231);
  handle(child_).ptime(st, ptime);
  EXPECT_EQ(st.value(), 3231);
  EXPECT_TRUE(ptime) << "left as it was";
  sim_test::fail("vob_eltype_get_mergetype", 1, 3232);
  // The child's own merge type is 2, so the 4 left over from the root shows that the failed read
  // wrote nothing.
  handle(child_).mergetype(st, merge);
  EXPECT_EQ(st.value(), 3232);
  EXPECT_EQ(merge.value, 4u);
}

// The arguments after (h, dbid): manager, supertype, globalness, 0, 0, 0,
// ptime, merge type, view context, event.
TEST_F(RpoElementType, RedefinitionReadsBackWhatIsUnset) {
  GCL_Status st;
  RPO_ElementType child = handle(child_);
  RPO_ElementTypeUpdate no_manager;
  // An empty manager name counts as set and goes out as a null argument, not as an empty text.
  no_manager.SetTypeManager("");
  child.update(st, no_manager, "c");
  EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();
  std::vector<std::string> a = sent("vob_eltype_redefine");
  ASSERT_EQ(a.size(), 10u);
  // Besides the null manager, the child's supertype, its ptime of 0 and its merge type of 2 are
  // read back and sent unchanged.
  EXPECT_EQ(std::vector<std::string>(a.begin(), a.begin() + 8),
            (std::vector<std::string>{"(null)", std::to_string(root_), "3", "0", "0", "0", "0", "2"}));

  RPO_ElementTypeUpdate ptime_only;
  ptime_only.SetPtime(true);
  child.update(st, ptime_only, "c");
  a = sent("vob_eltype_redefine");
  EXPECT_EQ(a[0], "(null)") << "an inherited manager is not made the type's own";
  EXPECT_EQ(a[6], "1");
  EXPECT_TRUE(facts(child_).ptime);
  EXPECT_EQ(facts(child_).manager, "");

  RPO_ElementTypeUpdate own;
  own.SetGlobalness(VOB_GLOBALNESS_GLOBAL);
  handle(root_).body()->redefine(st, own, "c");
  EXPECT_EQ(st.value(), RPO_E_NOT_FOUND) << "a root type needs its supertype set";
  long sent_before = sim_test::calls("vob_eltype_redefine");
  // A root has no supertype to read back, and that failure ended the attempt above. Setting 0
  // counts as a given value, so nothing has to be read and this second attempt goes through.
  own.SetSupertype(0);
  handle(root_).update(st, own, "c");
  EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();
  EXPECT_EQ(sim_test::calls("vob_eltype_redefine"), sent_before + 1);
  a = sent("vob_eltype_redefine");
  EXPECT_EQ(a[0], "text_mgr") << "an own manager goes out again";
  EXPECT_EQ(a[1], "0");
  EXPECT_EQ(a[2], "1");
  EXPECT_EQ(facts(root_).globalness, VOB_GLOBALNESS_GLOBAL);
  EXPECT_EQ(facts(root_).manager, "text_mgr");

  RPO_ElementTypeUpdate rebase;
  rebase.SetSupertype(predefined(VOB_MTYPE_ELEMENT_TYPE, "file"));
  rebase.SetTypeManager("mine");
  vob_mergetype_s merge{9};
  rebase.SetMergeType(merge);
  child.update(st, rebase, "c");
  EXPECT_TRUE(st.is_ok());
  EXPECT_EQ(facts(child_).supertype, predefined(VOB_MTYPE_ELEMENT_TYPE, "file"));
  EXPECT_EQ(facts(child_).manager, "mine");
  EXPECT_EQ(facts(child_).mergetype, 9u);
}

TEST_F(RpoElementType, AFailedReadBackSendsNothing) {
  // These reads supply the supertype, manager, ptime and merge type, which a change of globalness
  // alone leaves unset.
  const char* reads[] = {"vob_type_next_supertypes", "vob_type_find_mgr_name",
                         "vob_eltype_get_info", "vob_eltype_get_mergetype"};
  RPO_ElementType child = handle(child_);
  for (const char* read : reads) {
    sim_test::fail(read, 1, 3233, "read refused");
    RPO_ElementTypeUpdate r;
    r.SetGlobalness(VOB_GLOBALNESS_LOCAL);
    GCL_Status st;
    child.body()->redefine(st, r, "c");
    EXPECT_EQ(st.value(), 3233) << read;
    EXPECT_NE(std::string(st.error_message().c_str()).find("read refused"), std::string::npos)
        << read;
  }
  EXPECT_EQ(sim_test::calls("vob_eltype_redefine"), 0);
  EXPECT_EQ(facts(child_).globalness, VOB_GLOBALNESS_NONE);

  sim_test::fail("vob_eltype_redefine", 1, 3234);
  RPO_ElementTypeUpdate r;
  r.SetOccurs(VOB_OCCURS_VER_PER_ELEM);
  GCL_Status st;
  child.body()->redefine(st, r, "c");
  EXPECT_EQ(st.value(), 3234);
}

TEST_F(RpoElementType, PrintOut) {
  std::ostringstream os;
  os << *handle(child_).body();
  std::string out = os.str();
  // The child prints the inherited manager text_mgr beside its own ptime of 0 and merge type of 2.
  for (const char* line : {"Name: source", "Type Manager: text_mgr", "Super Type: ", "PTime: 0\n",
                           "MergeType: 2\n", "Master Kind: VOB_MASTER_NULL"})
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;

  std::ostringstream root;
  root << *handle(root_).body();
  // A root's missing supertype prints as an error line, yet the print-out still gives the other
  // facts, such as a ptime of 1.
  EXPECT_NE(root.str().find("ERROR: Failed to get Super Type.\n"), std::string::npos) << root.str();
  EXPECT_NE(root.str().find("PTime: 1\n"), std::string::npos) << root.str();
}

TEST_F(RpoElementType, ListsShareTheirBodies) {
  RPO_ElementTypeList types(4);
  types.Append(handle(root_));
  types.Append(handle(child_));
  RPO_TypeObjList all(types, 4);
  ASSERT_EQ(all.Length(), 2u);
  // The converted list refers to the same bodies, in the same order, as the list it came from.
  EXPECT_EQ(all[1]._xxx_body(), types[1]._xxx_body());
}

}  // namespace
