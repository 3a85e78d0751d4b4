// Name resolution against a small simulated world: objects of a VOB of
// every meta-type that has a handle class, meta-types that fall through to
// the later interpretations, view tags, the dynamic view root in its
// spellings, snapshot views, object selectors of every kind, and the name
// nothing accepts. The class made is told by the body's dynamic type, as a
// caller tells it (RPO_NameResolver::body).
#include "rpo_name_resolver.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <typeinfo>

#include "../vob/view_server_test_support.h"
#include "rpo_attribute_type_rep.h"
#include "rpo_branch_rep.h"
#include "rpo_branch_type_rep.h"
#include "rpo_derived_object_rep.h"
#include "rpo_element_rep.h"
#include "rpo_element_type_rep.h"
#include "rpo_hyperlink_rep.h"
#include "rpo_hyperlink_type_rep.h"
#include "rpo_label_type_rep.h"
#include "rpo_named_obj_rep.h"
#include "rpo_obj_selector.h"
#include "rpo_replica_type_rep.h"
#include "rpo_status_codes.h"
#include "rpo_trigger_type_rep.h"
#include "rpo_version_rep.h"
#include "rpo_view_private_rep.h"
#include "rpo_view_root_rep.h"
#include "rpo_view_tag.h"
#include "rpo_vob_object.h"
#include "rpo_vob_symlink_rep.h"
#include "sim_test_elements.h"
#include "sim_test_hlinks.h"
#include "sim_test_objects.h"
#include "sim_test_types.h"
#include "sim_test_vobs.h"
#include "vob_obj.h"

namespace {

using namespace view_server_test;

// Resolves names in a simulated world and checks the class of the handle that comes out, the
// status, and what is left open afterwards. A test first adds objects, views or a fault, then
// calls resolve(), whose result holds the status, the handle and access to its body.
// Interpretations are tried in turn, so a name that one of them cannot use may still succeed in a
// later one, with earlier messages kept in a good status. ObjectSelectors adds a second VOB with
// known objects for the selector tests. Faults and the log of printed rows are shared state in
// sim_test, so loops clear the faults and count rows from a mark.
class NameResolver : public Resolution {
 protected:
  // A failure has three parts that must agree: no handle, the not-found value and the message with
  // the name in it. The message is searched for and not compared whole, because complaints of
  // earlier interpretations may stand beside it.
  static void expect_unresolved(const Resolved& r, const std::string& name) {
    EXPECT_EQ(r.out, nullptr);
    EXPECT_EQ(r.st.value(), RPO_E_NOT_FOUND);
    EXPECT_TRUE(contains(r.st.error_message(), "Unable to resolve name \"" + name + "\""))
        << r.st.error_message().c_str();
  }
};

// The expected class is held by pointer, since a std::type_info cannot be copied.
struct RowCase {
  int mtype;
  const std::type_info* body;
};

TEST_F(NameResolver, EachMetaTypeRowMakesItsClass) {
  // Several meta-types share a class, for example 3, 6 and 8 all give RPO_VersionRep. The numbers
  // are written out, so a changed VOB_MTYPE_ constant does not change the expectation along with
  // it.
  const RowCase cases[] = {
      {1, &typeid(RPO_VobObjectRep)},       {25, &typeid(RPO_VobObjectRep)},
      {2, &typeid(RPO_ElementRep)},         {5, &typeid(RPO_ElementRep)},
      {3, &typeid(RPO_VersionRep)},         {6, &typeid(RPO_VersionRep)},
      {8, &typeid(RPO_VersionRep)},         {7, &typeid(RPO_VobSymlinkRep)},
      {9, &typeid(RPO_DerivedObjectRep)},   {10, &typeid(RPO_HyperlinkRep)},
      {11, &typeid(RPO_BranchRep)},         {12, &typeid(RPO_NamedObjRep)},
      {24, &typeid(RPO_NamedObjRep)},       {27, &typeid(RPO_NamedObjRep)},
      {35, &typeid(RPO_NamedObjRep)},       {44, &typeid(RPO_NamedObjRep)},
      {13, &typeid(RPO_ElementTypeRep)},    {14, &typeid(RPO_BranchTypeRep)},
      {15, &typeid(RPO_AttributeTypeRep)},  {16, &typeid(RPO_HyperlinkTypeRep)},
      {17, &typeid(RPO_TriggerTypeRep)},    {18, &typeid(RPO_ReplicaTypeRep)},
      {20, &typeid(RPO_LabelTypeRep)}};
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.mtype);
    // The number in the leaf name keeps the rows apart, as objects of earlier rows are still in
    // the world: meta-type 10 is looked up as "obj10".
    std::string leaf = "obj" + std::to_string(c.mtype);
    uint32_t dbid = add_object(c.mtype, leaf);
    auto r = resolve(in_dev(leaf));
    ASSERT_TRUE(r->st.is_ok()) << r->st.error_message().c_str();
    ASSERT_NE(r->out, nullptr);
    // Comparing the type_info asks for exactly this class; a class derived from it would fail,
    // where a dynamic_cast would let it pass.
    EXPECT_EQ(*r->body_type(), *c.body);
    // The cast is unchecked and relies on the classes in the table being derived from
    // RPO_VobObjectRep. A class added to the table must keep to that.
    auto* body = static_cast<RPO_VobObjectRep*>(r->body());
    EXPECT_EQ(body->dbid(), dbid);
    // The body knows the selector the name was parsed into.
    GCL_Status st;
    EXPECT_TRUE(body->selector() == RPO_ObjSelector(st, GCL_String(in_dev(leaf).c_str())));
  }
}

// Object selectors of every kind the stand-in's grammar names, in a VOB
// tagged /vobs/src beside the world's own: each gives the handle class of
// its object's meta-type, told as a caller tells it, and keeps the selector.
class ObjectSelectors : public NameResolver {
 protected:
  // The order matters: the base world comes first, then the element, its main branch and a version
  // on that branch, each made from the one before. The hyperlink comes last because it needs the
  // type, the element and the version.
  void SetUp() override {
    NameResolver::SetUp();
    sim_test::VobIds ids = add_vob("/vobs/src");
    src = ids.replica;
    vob_object = ids.vob_dbid;
    element = sim_test::add_element(src, "/vobs/src/hello.c", false, 2);
    branch = sim_test::main_branch(src, element);
    // This is the version that the pathname row of the selector table names as "/main/1".
    version = sim_test::branch_version(src, branch, 1);
    hltype = sim_test::add_type(src, VOB_MTYPE_HYPERLINK_TYPE, "Design");
    sim_test::HlinkSpec spec;
    spec.home = src;
    spec.type = hltype;
    spec.from = sim_test::HlinkEndSpec{src, element, "spec", false};
    spec.to = sim_test::HlinkEndSpec{src, version, "code", false};
    // The link's database id is kept because a hyperlink selector is written with it, as
    // "hlink:Design#" followed by the id.
    hlink = sim_test::add_hlink(spec).dbid;
  }
  std::string oid_of(uint32_t dbid) const {
    tbs_oid_s oid;
    // EXPECT is used because the ASSERT macros return without a value and so cannot stand in a
    // function that returns a string.
    EXPECT_EQ(vob_obj_get_oid(sim_test::vob_handle(src), dbid, &oid), 0);
    char text[TBS_UUID_STR_MAX];
    // The result becomes a std::string before the local buffer goes out of scope.
    return tbs_oid_to_str(&oid, text);
  }
  // src is the replica id that the sim_test calls take to find this VOB. The numbers below are
  // database ids inside it, filled in by SetUp.
  tbs_uuid_s src{};
  uint32_t vob_object = 0, element = 0, branch = 0, version = 0, hltype = 0, hlink = 0;
};

TEST_F(ObjectSelectors, EachKindMakesTheClassOfItsMetaType) {
  // Adds a type and gives its database id. It is called while the table of rows is being built, so
  // the objects already exist when the first name is resolved.
  auto type = [this](vob_mtype_t mtype, const char* name) { return sim_test::add_type(src, mtype, name); };
  struct Row {
    std::string text;
    const std::type_info* body;
    // 0 means that the id is not compared. It is used where the object is made inside the text of
    // the row and its id is not kept elsewhere.
    uint32_t dbid;
    vob_mtype_t mtype;
  };
  const std::string in_src = "@/vobs/src";
  // The VOB is given both as "@/vobs/src" and as "@vob:/vobs/src", and both must work. "vob:" with
  // a path inside the VOB, such as hello.c, gives the object of the VOB itself and not the
  // element. The Design type and its link come from SetUp; the other types are added row by row.
  const Row rows[] = {
      {"vob:/vobs/src", &typeid(RPO_VobObjectRep), vob_object, VOB_MTYPE_VOB},
      {"vob:/vobs/src/hello.c", &typeid(RPO_VobObjectRep), vob_object, VOB_MTYPE_VOB},
      {"eltype:text_file" + in_src, &typeid(RPO_ElementTypeRep), type(VOB_MTYPE_ELEMENT_TYPE, "text_file"),
       VOB_MTYPE_ELEMENT_TYPE},
      {"brtype:dev@vob:/vobs/src", &typeid(RPO_BranchTypeRep), type(VOB_MTYPE_BRANCH_TYPE, "dev"),
       VOB_MTYPE_BRANCH_TYPE},
      {"attype:Status" + in_src, &typeid(RPO_AttributeTypeRep), type(VOB_MTYPE_ATTRIBUTE_TYPE, "Status"),
       VOB_MTYPE_ATTRIBUTE_TYPE},
      {"hltype:Design" + in_src, &typeid(RPO_HyperlinkTypeRep), hltype, VOB_MTYPE_HYPERLINK_TYPE},
      {"trtype:no_rm" + in_src, &typeid(RPO_TriggerTypeRep), type(VOB_MTYPE_TRIGGER_TYPE, "no_rm"),
       VOB_MTYPE_TRIGGER_TYPE},
      {"rplctype:site2" + in_src, &typeid(RPO_ReplicaTypeRep), type(VOB_MTYPE_REPLICA_TYPE, "site2"),
       VOB_MTYPE_REPLICA_TYPE},
      {"lbtype:REL1" + in_src, &typeid(RPO_LabelTypeRep), type(VOB_MTYPE_LABEL_TYPE, "REL1"),
       VOB_MTYPE_LABEL_TYPE},
      {"hlink:Design#" + std::to_string(hlink) + in_src, &typeid(RPO_HyperlinkRep), hlink,
       VOB_MTYPE_HYPERLINK},
      {"pool:sdft" + in_src, &typeid(RPO_NamedObjRep),
       sim_test::add_named_object(src, VOB_MTYPE_POOL, "sdft"), VOB_MTYPE_POOL},
      {"dbid:" + std::to_string(element) + "@vob:/vobs/src", &typeid(RPO_ElementRep), element,
       VOB_MTYPE_FILE_ELEMENT},
      {"dbid:" + std::to_string(branch) + in_src, &typeid(RPO_BranchRep), branch, VOB_MTYPE_BRANCH},
      {"oid:" + oid_of(version) + in_src, &typeid(RPO_VersionRep), version, VOB_MTYPE_DIRECTORY_VERSION},
      {"dbid:" + std::to_string(sim_test::check_out(src, branch, "dev", false)) + in_src,
       &typeid(RPO_VersionRep), 0, VOB_MTYPE_VERSION},
      {"dbid:" + std::to_string(sim_test::add_vob_object(src, VOB_MTYPE_SYMLINK, "/vobs/src/l", "hello.c")) +
           in_src,
       &typeid(RPO_VobSymlinkRep), 0, VOB_MTYPE_SYMLINK},
      {"dbid:" + std::to_string(sim_test::add_derived(src, VOB_MTYPE_DERIVED_OBJECT, "/vobs/src/hello.o", true)) +
           in_src,
       &typeid(RPO_DerivedObjectRep), 0, VOB_MTYPE_DERIVED_OBJECT},
      // A pathname, version-extended, behind its kind's name.
      {"pname:/vobs/src/hello.c%%/main/1", &typeid(RPO_VersionRep), version,
       VOB_MTYPE_DIRECTORY_VERSION},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    auto r = resolve(row.text);
    ASSERT_TRUE(r->st.is_ok()) << r->st.error_message().c_str();
    ASSERT_NE(r->out, nullptr);
    EXPECT_EQ(*r->body_type(), *row.body);
    // This confirms that the body is that of a VOB object before the handle is cast, unchecked, to
    // RPO_VobObject on the next line.
    ASSERT_NE(dynamic_cast<RPO_VobObjectRep*>(r->body()), nullptr);
    auto* object = static_cast<RPO_VobObject*>(r->out.get());
    if (row.dbid) {
      EXPECT_EQ(object->dbid(), row.dbid);
    }
    RPO_MetaType mtype;
    GCL_Status st;
    object->metatype(st, mtype);
    // The class alone does not settle the meta-type, because a class such as RPO_NamedObjRep or
    // RPO_VersionRep serves several of them.
    EXPECT_EQ(mtype.mtype(), row.mtype);
    EXPECT_TRUE(object->selector() == selector(row.text));
  }
}

TEST_F(ObjectSelectors, NamesOfNoObjectAndMalformedOnes) {
  // REL1 exists as a label type only, so "brtype:REL1" fails because of its kind and not because
  // the name is unknown.
  sim_test::add_type(src, VOB_MTYPE_LABEL_TYPE, "REL1");
  // The group is a real object with a valid id. Its row fails later than the others, at the choice
  // of a handle class, and therefore expects no further text.
  uint32_t group = sim_test::add_derived(src, VOB_MTYPE_DERIVED_OBJECT_GROUP, "/vobs/src/g", false);
  tbs_uuid_s fresh;
  // A newly generated id is well formed but belongs to no object, unlike "not-an-oid", which
  // cannot be read as an id at all. Both end in the same message.
  tbs_uuid_gen(&fresh);
  char fresh_text[TBS_UUID_STR_MAX];
  struct Row {
    std::string text;
    std::string printed;  // what the status holds beside the "Unable to resolve" row
  };
  const std::string no_object = "names no object of a VOB";
  // The rows fail at different stages: no such object, no such VOB, no VOB given, no class for the
  // object, or a text that the grammar refuses. For the id past 32 bits, an element with id 5
  // would be written as 4294967301, whose low 32 bits are 5 again, so cutting the number down
  // would wrongly find the element.
  const Row rows[] = {
      {"lbtype:NOPE@/vobs/src", no_object},
      {"brtype:REL1@/vobs/src", no_object},  // a name of another kind
      {"lbtype:REL1@/vobs/none", "\"/vobs/none\" is not within a mounted VOB"},
      {"lbtype:REL1", "the selector names no VOB"},
      {"dbid:99999@/vobs/src", no_object},
      // A database id past 32 bits is not the element's, taken modulo 2^32.
      {"dbid:" + std::to_string((1ull << 32) + element) + "@/vobs/src", no_object},
      {"oid:" + std::string(tbs_uuid_to_str(&fresh, fresh_text)) + "@/vobs/src", no_object},
      {"oid:not-an-oid@/vobs/src", no_object},
      {"hlink:Merge#" + std::to_string(hlink) + "@/vobs/src", no_object},  // the link is a Design
      {"hlink:Design@/vobs/src", no_object},
      // Found, but of a meta-type without a handle class.
      {"dbid:" + std::to_string(group) + "@/vobs/src", ""},
      // Refused by the grammar.
      {"lbtype:@/vobs/src", "Object selector \"lbtype:@/vobs/src\" names no object."},
      {"lbtype:REL1@", "has an empty context"},
      {"dbid:12x@/vobs/src", "has a database id that is not a number"},
      {"label:REL1@/vobs/src", "names an unknown kind"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    // The log of printed rows grows over the whole loop, so its length is taken before each call
    // and only later rows are counted. The unresolved message must come exactly once for each
    // name.
    size_t mark = sim_test::printed().size();
    auto r = resolve(row.text);
    expect_unresolved(*r, row.text);
    EXPECT_EQ(printed(_rpo_rpo_msg_table, RPO_MSG_UNRESOLVED_NAME, mark), 1);
    if (!row.printed.empty()) {
      EXPECT_TRUE(contains(r->st.error_message(), row.printed)) << r->st.error_message().c_str();
    }
  }
}

// A selector the grammar refuses may still be a view's tag: the later
// interpretations go on, and the parser's complaint stays with status 0.
TEST_F(ObjectSelectors, ARefusedSelectorMayBeAViewTag) {
  // The part before the colon is read as a kind, and "rel" is none. The tag is then matched
  // against the whole text, colon included.
  add_view("rel:1");
  auto r = resolve("rel:1");
  ASSERT_TRUE(r->st.is_ok()) << r->st.error_message().c_str();
  ASSERT_NE(r->out, nullptr);
  EXPECT_EQ(*r->body_type(), typeid(RPO_ViewTagRep));
  EXPECT_TRUE(contains(r->st.error_message(), "names an unknown kind"));
}

TEST_F(NameResolver, ARelativeNameFromTheWorkingDirectory) {
  add_object(VOB_MTYPE_VOB, "file");
  std::string dir = view_dir("dev") + "/vobs_src";
  // The parent is made before the directory in it. These are real directories, needed for chdir,
  // while the object "file" exists only in the simulated world.
  ASSERT_EQ(mkdir(view_dir("dev").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
  ASSERT_EQ(chdir(dir.c_str()), 0);
  // The last spelling leaves the directory and enters it again, so the name must be brought to a
  // plain path before the object is looked up.
  for (const char* name : {"file", "./file", "../vobs_src/file"}) {
    SCOPED_TRACE(name);
    auto r = resolve(name);
    ASSERT_NE(r->out, nullptr);
    EXPECT_EQ(*r->body_type(), typeid(RPO_VobObjectRep));
  }
}

TEST_F(NameResolver, MetaTypesWithoutAClassFallThrough) {
  // The list includes both ends, VOB_MTYPE_NONE and one past VOB_MTYPE_MAX, so a value outside the
  // known range must also fall through and not pick a class.
  const vob_mtype_t classless[] = {VOB_MTYPE_NONE,
                                   4,  // names no kind
                                   VOB_MTYPE_VIEW_PRIVATE_DIRECTORY,
                                   VOB_MTYPE_DERIVED_OBJECT_GROUP,
                                   VOB_MTYPE_VIEW_PRIVATE_LINK,
                                   VOB_MTYPE_DERIVED_OBJECT_FILE,
                                   VOB_MTYPE_MAX + 1};
  for (vob_mtype_t mtype : classless) {
    SCOPED_TRACE(mtype);
    std::string leaf = "odd" + std::to_string(mtype);
    // The object does exist in each case, so the failure comes from its meta-type and not from a
    // missing name.
    add_object(mtype, leaf);
    auto r = resolve(in_dev(leaf));
    expect_unresolved(*r, in_dev(leaf));
  }
  // An object that is also a view's name: the view tag is found next.
  sim_test::add_vob_object(replica(), VOB_MTYPE_DERIVED_OBJECT_FILE, "dev");
  auto r = resolve("dev");
  EXPECT_TRUE(r->st.is_ok());
  ASSERT_NE(r->out, nullptr);
  EXPECT_EQ(*r->body_type(), typeid(RPO_ViewTagRep));
}

TEST_F(NameResolver, ViewPrivateObjectAlsoWhenTheVobCannotOpen) {
  add_object(VOB_MTYPE_VIEW_PRIVATE_FILE, "priv.txt");
  for (bool vob_fails : {false, true}) {
    SCOPED_TRACE(vob_fails);
    // The first round shows the plain way; the second makes the call fail and expects the same
    // class, so a view-private object must not depend on that call.
    if (vob_fails) sim_test::fail("vob_ob_is_pvob", 1, 3700);
    auto r = resolve(in_dev("priv.txt"));
    ASSERT_TRUE(r->st.is_ok()) << r->st.error_message().c_str();
    ASSERT_NE(r->out, nullptr);
    EXPECT_EQ(*r->body_type(), typeid(RPO_ViewPrivateRep));
  }
}

TEST_F(NameResolver, TheViewRootInItsSpellings) {
  const std::string R = view_root();
  // After the root only slashes and "." parts follow, in different mixes, and they must all count
  // as nothing.
  for (const std::string& name : {R, R + "/", R + "/.", R + "//./", R + "/./."}) {
    SCOPED_TRACE(name);
    auto r = resolve(name);
    ASSERT_TRUE(r->st.is_ok()) << r->st.error_message().c_str();
    ASSERT_NE(r->out, nullptr);
    EXPECT_EQ(*r->body_type(), typeid(RPO_ViewRootRep));
  }
  // The same slashes and dots may stand before a tag, and "@@" after it is cut off, so the three
  // names all give the tag "dev".
  for (const std::string& name : {R + "/dev", R + "/./dev", R + "//dev@@"}) {
    SCOPED_TRACE(name);
    auto r = resolve(name);
    ASSERT_NE(r->out, nullptr);
    // This stops the test on a wrong class, because the handle is cast to RPO_ViewTag without a
    // check below.
    ASSERT_EQ(*r->body_type(), typeid(RPO_ViewTagRep));
    GCL_String tag;
    GCL_Status st;
    static_cast<RPO_ViewTag*>(r->out.get())->tag(st, tag);
    EXPECT_EQ(str(tag), "dev");
  }
}

TEST_F(NameResolver, ANameBesideTheRootIsNoTagBelowIt) {
  // "x" is a real tag. If the root were matched as a mere prefix, the name formed by the root and
  // "x" would leave "x" over and find this view; a separator has to come between them.
  add_view("x");
  add_view("view");
  const std::string R = view_root();
  auto r = resolve(R + "x");
  expect_unresolved(*r, R + "x");
  // The root ending in "/" is followed by the tag at once.
  sim_test::set_view_root(R + "/");
  r = resolve(R + "/x");
  ASSERT_NE(r->out, nullptr);
  EXPECT_EQ(*r->body_type(), typeid(RPO_ViewTagRep));
}

TEST_F(NameResolver, ARootOverTheLimitIsNotTried) {
  // The slash and 1022 letters make 1023 characters, the longest root that is accepted. The name
  // resolved with it has 1025, so the limit is on the root and not on the name.
  std::string root = "/" + std::string(1022, 'r');  // 1023 characters
  sim_test::set_view_root(root);
  auto r = resolve(root + "/.");
  ASSERT_NE(r->out, nullptr);
  EXPECT_EQ(*r->body_type(), typeid(RPO_ViewRootRep));
  // One more letter makes 1024. The name is now exactly the root and is still not found.
  sim_test::set_view_root(root + "r");
  r = resolve(root + "r");
  expect_unresolved(*r, root + "r");
}

TEST_F(NameResolver, APathInASnapshotView) {
  add_view("ws", true);
  // The name goes below the root of the view, to a file that the test does not create; the root in
  // front of it is what decides.
  std::string name = snapshot_root("ws") + "/src/a.c";
  auto r = resolve(name);
  ASSERT_TRUE(r->st.is_ok()) << r->st.error_message().c_str();
  ASSERT_NE(r->out, nullptr);
  ASSERT_EQ(*r->body_type(), typeid(RPO_ViewTagRep));
  GCL_Status st;
  GCL_String root, tag;
  auto* view = static_cast<RPO_ViewTag*>(r->out.get());
  view->ws_root_path(st, root);
  view->tag(st, tag);
  // The handle answers with the root of the view, so "/src/a.c" has been cut from the name.
  EXPECT_EQ(str(root), snapshot_root("ws"));
  EXPECT_EQ(str(tag), "ws");
  // The result is still held here, so the workspace handle taken during the lookup must have been
  // given back already and not kept by the body.
  EXPECT_EQ(sim_test::live("ws.handles"), 0);
  // What the command library printed on the way stays, with status 0.
  EXPECT_TRUE(contains(r->st.error_message(), "names no object"));
}

TEST_F(NameResolver, NothingFound) {
  auto r = resolve("no/such/thing");
  expect_unresolved(*r, "no/such/thing");
  EXPECT_EQ(printed(_rpo_rpo_msg_table, RPO_MSG_UNRESOLVED_NAME), 1);
  GCL_Status st;
  // The pointer starts with a value that is not null and is never followed, so a null afterwards
  // shows that resolve() itself cleared it on failure.
  GCL_HandleBase* out = reinterpret_cast<GCL_HandleBase*>(1);
  RPO_NameResolver().resolve(st, out, nullptr);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(st.value(), RPO_E_NOT_FOUND);
}

TEST_F(NameResolver, FaultAtEachOutsideCallLeavesNothingLive) {
  add_view("ws", true);
  add_object(VOB_MTYPE_VOB, "file");
  // The names take different ways: an object's path, a bare tag, a tag below the root, the root
  // itself and a path in a snapshot view. With ten functions this makes 50 runs.
  const std::string names[] = {in_dev("file"), "dev", view_root() + "/dev", view_root(),
                               snapshot_root("ws") + "/x"};
  const char* functions[] = {"cmd_resolve_general", "tbs_view_root",     "ws_get_view_by_ws_root",
                             "ws_get_handle",       "ws_free_handle",    "ws_get_pname",
                             "rgy_findbystring_entry", "rgy_get_default_region",
                             "vob_ob_get_wk_obj",   "view_get_xstat"};
  for (const char* function : functions)
    for (const std::string& name : names) {
      SCOPED_TRACE(std::string(function) + " " + name);
      sim_test::fail(function, 1, 3701);
      auto r = resolve(name);
      // Whether the name is still found depends on which call fails, since a later interpretation
      // may succeed. What must hold in each run is that the handle is null exactly when the status
      // says not found.
      EXPECT_EQ(r->out == nullptr, r->st.value() == RPO_E_NOT_FOUND);
      // The result is dropped before the counts are read, so whatever is still live has been left
      // behind by resolve(). The fault is cleared only afterwards, so it also covers the release
      // of the handle.
      r.reset();
      sim_test::clear_faults();
      EXPECT_EQ(sim_test::live("ws.handles"), 0);
      EXPECT_EQ(sim_test::live("rgy.entries"), 0);
      EXPECT_EQ(sim_test::live("rgy.cursors"), 0);
    }
}

}  // namespace

namespace {

// A handle made for an object whose constructor then fails (every class
// whose constructor reads the meta-type) is deleted through its own class,
// once (the sanitizers see a leak or a second delete); resolution goes on
// and, for these names, finds nothing.
TEST_F(NameResolver, AHandleWhoseConstructorFailedIsDeletedOnce) {
  for (vob_mtype_t mtype :
       {VOB_MTYPE_DIRECTORY_ELEMENT, VOB_MTYPE_VERSION, VOB_MTYPE_FILE_ELEMENT,
        VOB_MTYPE_DERIVED_OBJECT_VERSION, VOB_MTYPE_SYMLINK, VOB_MTYPE_DIRECTORY_VERSION,
        VOB_MTYPE_BRANCH, VOB_MTYPE_ELEMENT_TYPE, VOB_MTYPE_BRANCH_TYPE, VOB_MTYPE_TRIGGER_TYPE,
        VOB_MTYPE_REPLICA_TYPE, VOB_MTYPE_LABEL_TYPE}) {
    SCOPED_TRACE(mtype);
    std::string leaf = "half" + std::to_string(mtype);
    add_object(mtype, leaf);
    // The count is taken before the call, and a higher one afterwards shows that the meta-type was
    // really read. Without this the test could pass because the object was never reached.
    long reads = sim_test::calls("vob_obj_get_mtype");
    // The fault stays on for good, so another read of the meta-type during the same resolution
    // cannot succeed.
    sim_test::fail(sim_test::Fault{"vob_obj_get_mtype", 1, 3702, "", sim_test::kForever});
    auto r = resolve(in_dev(leaf));
    // The fault must go before the next round, where the world has to answer normally while the
    // new object is added.
    sim_test::clear_faults();
    EXPECT_GT(sim_test::calls("vob_obj_get_mtype"), reads) << "the constructor ran";
    expect_unresolved(*r, in_dev(leaf));
  }

  // The view tag of a snapshot view that cannot be read: the half-made tag
  // goes, and no snapshot handle is taken.
  add_view("ws", true);
  // One more question than before proves that the snapshot interpretation was reached.
  long asked = sim_test::calls("ws_get_view_by_ws_root");
  sim_test::fail(sim_test::Fault{"rgy_findbystring_entry", 1, 3703, "", sim_test::kForever});
  auto r = resolve(snapshot_root("ws") + "/a.c");
  sim_test::clear_faults();
  EXPECT_EQ(sim_test::calls("ws_get_view_by_ws_root"), asked + 1);
  // This compares with zero and not with an earlier count, so no earlier part of this test may
  // take a snapshot handle either.
  EXPECT_EQ(sim_test::calls("ws_get_handle"), 0);
  expect_unresolved(*r, snapshot_root("ws") + "/a.c");
}

}  // namespace
