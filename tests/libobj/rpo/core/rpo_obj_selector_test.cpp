// Tests of RPO_ObjSelector and rpo_meta_type_vocabulary.
// Object selectors over the stand-in's grammar: what each constructor takes
// from the parser, the context chosen when the text gives none, and the
// failures (a refused text, a failed composition). The meta-type vocabulary
// is checked against the table the object classes share.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gcl_imsg_redirect.h"
#include "libobj/rpo/rpo_test.h"
#include "rpo_meta_type_vocabulary.h"
#include "rpo_obj_selector.h"
#include "rpo_status_codes.h"
#include "rpo_vob_pathname.h"
#include "support/self_assign.h"

namespace {

// The selector tests build an RPO_ObjSelector from text, from text plus a start kind, from
// composed pieces or from a pathname, and mostly pass it with its GCL_Status to expect_selector,
// which compares the status and the selector's fields in one place. Planned failures make the
// library's parse or compose call fail, so that the two error policies can be told apart: a parse
// failure reaches the status and leaves a null selector, a compose failure does neither to the
// pieces nor the status. The last test needs no fixture; it runs meta-type numbers through the
// resolver and the accept predicates and counts that none is left out.
class RpoObjSelector : public RpoTest {};

// One flag, defaulted, stands for both default_context() and default_vob(), so a row cannot expect
// them to differ. There is no field for null, because expect_selector derives it from string.
struct Expected {
  int status;
  const char* string;
  const char* specifier;
  const char* context;
  int kind;
  bool defaulted;
};

// The status is compared by value only; a test that cares about the message checks it separately.
void expect_selector(const RPO_ObjSelector& sel, const GCL_Status& st, const Expected& e) {
  EXPECT_EQ(st.value(), e.status);
  EXPECT_STREQ(sel.string().c_str(), e.string);
  EXPECT_STREQ(sel.object_specifier().c_str(), e.specifier);
  EXPECT_STREQ(sel.context().c_str(), e.context);
  EXPECT_EQ(sel.kind().kind(), e.kind);
  EXPECT_EQ(sel.default_context(), e.defaulted);
  EXPECT_EQ(sel.default_vob(), e.defaulted);
  // Null depends on the whole text alone. A refused composition still has kind 5 and a defaulted
  // context, yet counts as null because its string is empty.
  EXPECT_EQ(sel.is_null(), std::string(e.string).empty());
}

TEST_F(RpoObjSelector, ParseTakesThePiecesAndChoosesTheContext) {
  struct Case {
    const char* text;
    bool with_kind;
    int kind;  // the start kind when with_kind
    Expected e;
  } cases[] = {
      // A pathname is its own context.
      {"/vobs/a/f", false, 0, {0, "/vobs/a/f", "/vobs/a/f", "/vobs/a/f", 1, false}},
      // A VOB selector without a context: the whole text.
      {"vob:/vobs/a", false, 0, {0, "vob:/vobs/a", "/vobs/a", "vob:/vobs/a", 4, false}},
      // Any other kind without a context keeps "." and says so.
      {"eltype:text", false, 0, {0, "eltype:text", "text", ".", 5, true}},
      {"dbid:42", false, 0, {0, "dbid:42", "42", ".", 3, true}},
      {"eltype:text@/vobs/a", false, 0, {0, "eltype:text@/vobs/a", "text", "/vobs/a", 5, false}},
      // The parser answers kind 0: plain parsing keeps kind 1, and a
      // pathname then takes its specifier as context...
      {"none:x", false, 0, {0, "none:x", "x", "x", 1, false}},
      // ...while parsing with a kind takes the 0.
      {"none:x", true, 5, {0, "none:x", "x", ".", 0, true}},
      {"REL@/vobs/a", true, 11, {0, "REL@/vobs/a", "REL", "/vobs/a", 11, false}},
      {"REL", true, 11, {0, "REL", "REL", ".", 11, true}},
      {"/vobs/a/f", true, 1, {0, "/vobs/a/f", "/vobs/a/f", "/vobs/a/f", 1, false}},
      // Refused: the parser's code, a null selector.
      {"bogus:x", false, 0, {VOB_E_OBJSEL_KIND, "", "", "", 0, false}},
      {"", false, 0, {VOB_E_OBJSEL_EMPTY, "", "", "", 0, false}},
      {"eltype:t@", true, 5, {VOB_E_OBJSEL_CONTEXT, "", "", "", 0, false}},
  };
  // Rows with with_kind set use the three-argument constructor, the others the two-argument one.
  // "none:x" goes through both: plain parsing ends with kind 1 and context "x", while starting
  // from kind 5 ends with kind 0 and context ".".
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + (c.with_kind ? " with a kind" : ""));
    GCL_Status st;
    // 77 is no row's expected status, so a constructor that left the status untouched would fail
    // every row, the successful ones included.
    st.set(77);
    const GCL_String text(c.text);
    RPO_ObjSelector sel = c.with_kind ? RPO_ObjSelector(st, text, RPO_ObjSelector::Kind(c.kind))
                                      : RPO_ObjSelector(st, text);
    expect_selector(sel, st, c.e);
    // A refusal carries the parser's own message; success drops the old ones.
    EXPECT_EQ(st.error_message().length() != 0, c.e.status != 0);
  }
}

// The text is built as kind name, colon, name, then "@" and the context if there is one: "text",
// "eltype", "/vobs/a" give "eltype:text@/vobs/a". Kind 1 adds no prefix, so "f" with the unknown
// kind "bogus" gives "f@/vobs/a".
TEST_F(RpoObjSelector, ComposeBuildsTheTextAndAlwaysEndsOk) {
  struct Case {
    const char* name;
    const char* kind_name;
    const char* context;
    Expected e;
  } cases[] = {
      {"text", "eltype", "/vobs/a", {0, "eltype:text@/vobs/a", "text", "/vobs/a", 5, false}},
      // Composition starts from an empty context, not ".".
      {"text", "eltype", "", {0, "eltype:text", "text", "", 5, true}},
      {"/vobs/a", "vob", "", {0, "vob:/vobs/a", "/vobs/a", "vob:/vobs/a", 4, false}},
      // A kind name that converts to 0 composes as kind 1.
      {"f", "bogus", "", {0, "f", "f", "f", 1, false}},
      {"f", "bogus", "/vobs/a", {0, "f@/vobs/a", "f", "/vobs/a", 1, false}},
      // A composition the library refuses: an empty, null selector, still ok.
      {"", "eltype", "", {0, "", "", "", 5, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.kind_name + " " + c.context);
    GCL_Status st;
    // Starting from a failed status shows that the constructor itself writes the ok, even in the
    // last row, where the library refuses the empty name.
    st.set(RPO_E_FAILED);
    // The order is name, kind name, context. All three are GCL_String, so swapped arguments would
    // still compile.
    RPO_ObjSelector sel(st, GCL_String(c.name), GCL_String(c.kind_name), GCL_String(c.context));
    expect_selector(sel, st, c.e);
    EXPECT_EQ(st.error_message().length(), 0u);
  }
}

// The pieces are stored whatever the library answers: with the compose call failing, specifier,
// context and kind keep their values, only the string stays empty, and 4242 never shows in the
// status.
TEST_F(RpoObjSelector, AFailingCompositionIsNotExamined) {
  sim_test::fail("vob_utl_create_objsel", 1, 4242, "composition trouble\n");
  GCL_Status st;
  RPO_ObjSelector sel(st, GCL_String("text"), GCL_String("eltype"), GCL_String("/vobs/a"));
  expect_selector(sel, st, {0, "", "text", "/vobs/a", 5, false});
  // One call proves that the planned failure was really met, so the empty string comes from it,
  // and that the constructor does not try again.
  EXPECT_EQ(sim_test::calls("vob_utl_create_objsel"), 1);
}

TEST_F(RpoObjSelector, AFailingParserPassesItsCodeAndMessage) {
  sim_test::fail("vob_utl_parse_objsel", 1, 4343, "parser trouble\n");
  GCL_Status st;
  RPO_ObjSelector sel(st, GCL_String("/vobs/a/f"));
  // Unlike a failed composition, a failed parse leaves nothing behind: the pieces are empty and
  // the kind is 0.
  expect_selector(sel, st, {4343, "", "", "", 0, false});
  EXPECT_STREQ(st.error_message().c_str(), "parser trouble\n");

  // The same rule for the constructor that takes a kind. A new code and a fresh status keep the
  // first failure's 4343 from being mistaken for this one's.
  sim_test::fail("vob_utl_parse_objsel", 1, 4344);
  GCL_Status st2;
  RPO_ObjSelector typed(st2, GCL_String("REL"), RPO_ObjSelector::Kind(11));
  expect_selector(typed, st2, {4344, "", "", "", 0, false});
}

TEST_F(RpoObjSelector, EqualityIsByTheWholeTextOnly) {
  GCL_Status st;
  RPO_ObjSelector as_path(st, GCL_String("x@y"));
  RPO_ObjSelector as_type(st, GCL_String("x@y"), RPO_ObjSelector::Kind(5));
  // These two asserts are the precondition of the test: kind and context must both differ, or the
  // equality below would not show that they are ignored.
  ASSERT_NE(as_path.kind(), as_type.kind());
  ASSERT_NE(as_path.context().compare(as_type.context()), 0);
  EXPECT_TRUE(as_path == as_type);
  EXPECT_FALSE(as_path != as_type);
  RPO_ObjSelector other(st, GCL_String("x@z"));
  EXPECT_TRUE(as_path != other);
  // Two null selectors are equal because both texts are empty.
  EXPECT_TRUE(RPO_ObjSelector() == RPO_ObjSelector());
}

TEST_F(RpoObjSelector, NullCopyAssignmentAndMakeNull) {
  RPO_ObjSelector null;
  // A default GCL_Status has value 0, which is what the row expects; no constructor has reported
  // anything here.
  expect_selector(null, GCL_Status(), {0, "", "", "", 0, false});

  GCL_Status st;
  RPO_ObjSelector sel(st, GCL_String("eltype:text"));
  RPO_ObjSelector copy(sel);
  expect_selector(copy, st, {0, "eltype:text", "text", ".", 5, true});
  RPO_ObjSelector assigned;
  assigned = sel;
  // Self-assignment has to leave the selector whole, which the full comparison on the next line
  // confirms.
  velo_test::assign_to_itself(assigned);
  expect_selector(assigned, st, {0, "eltype:text", "text", ".", 5, true});
  assigned.make_null();
  expect_selector(assigned, st, {0, "", "", "", 0, false});
  // Nulling the assigned selector must not reach its source, so sel is compared again after
  // make_null().
  expect_selector(sel, st, {0, "eltype:text", "text", ".", 5, true});
}

TEST_F(RpoObjSelector, SetContextByKind) {
  GCL_Status st;
  RPO_ObjSelector sel(st, GCL_String("eltype:text@/vobs/a"));
  sel.set_context(GCL_String("/vobs/b"));
  EXPECT_STREQ(sel.context().c_str(), "/vobs/b");
  sel.set_context(GCL_String());  // another kind: the context stays, now defaulted
  EXPECT_STREQ(sel.context().c_str(), "/vobs/b");
  // The flag tells that the last set_context() gave no context, not that the context is ".": here
  // it is true while context() is still "/vobs/b".
  EXPECT_TRUE(sel.default_context());
}

// The path text serves as string, specifier and context at once, with kind 1, as when the same
// text is parsed.
TEST_F(RpoObjSelector, FromAVobPathname) {
  RPO_VobPathname path(GCL_String("/vobs/a/f"));
  GCL_Status st;
  st.set(RPO_E_FAILED);
  RPO_ObjSelector sel(st, path);
  expect_selector(sel, st, {0, "/vobs/a/f", "/vobs/a/f", "/vobs/a/f", 1, false});
  // No parser call is made, so this constructor has no parse failure to report and must itself
  // replace the preset RPO_E_FAILED with ok.
  EXPECT_EQ(sim_test::calls("vob_utl_parse_objsel"), 0);
}

TEST_F(RpoObjSelector, KindConversions) {
  using Kind = RPO_ObjSelector::Kind;
  EXPECT_EQ(Kind().kind(), VOB_OBJSEL_KIND_NONE);
  EXPECT_EQ(Kind(GCL_String("lbtype")).kind(), VOB_OBJSEL_KIND_LBTYPE);
  // Kind names match by exact case; a name that is not recognized gives the none kind and no
  // error.
  EXPECT_EQ(Kind(GCL_String("LBTYPE")).kind(), VOB_OBJSEL_KIND_NONE);
  EXPECT_EQ(Kind(RPO_MetaType(VOB_MTYPE_ELEMENT_TYPE)).kind(), VOB_OBJSEL_KIND_ELTYPE);
  EXPECT_EQ(Kind(VOB_OBJSEL_KIND_ELTYPE).metatype(), RPO_MetaType(VOB_MTYPE_ELEMENT_TYPE));
  EXPECT_STREQ(Kind(VOB_OBJSEL_KIND_ELTYPE).string().c_str(), "eltype");
  // Ties the bare 5 used in the tables above to the eltype kind, and shows that a Kind compares
  // directly with the library's constant.
  EXPECT_TRUE(Kind(5) == VOB_OBJSEL_KIND_ELTYPE);
  EXPECT_TRUE(Kind(5) != Kind(6));
  EXPECT_EQ(RPO_ObjSelector::m_default_kind.kind(), VOB_OBJSEL_KIND_PNAME);
  // This static is where the "." of a row such as "eltype:text" comes from.
  EXPECT_STREQ(RPO_ObjSelector::m_default_context.c_str(), ".");
  // Compared with the library's own answer, not a literal, so the two cannot drift apart.
  EXPECT_STREQ(RPO_MetaType(VOB_MTYPE_DIRECTORY_ELEMENT).string().c_str(),
               vob_utl_mtype_to_str(VOB_MTYPE_DIRECTORY_ELEMENT));
}

TEST_F(RpoObjSelector, VobPathnamesShareTheirStringBody) {
  EXPECT_EQ(RPO_VobPathname().path().length(), 0u);
  GCL_String text("/vobs/a/f");
  RPO_VobPathname path(text);
  RPO_VobPathname copy(path);
  RPO_VobPathname assigned;
  assigned = copy;
  velo_test::assign_to_itself(assigned);
  // EXPECT_EQ on two char pointers compares addresses, not characters. It passes only if the copy
  // still points at the buffer of text; an equal string in a buffer of its own would fail.
  EXPECT_EQ(copy.path().c_str(), text.c_str());  // one body
  EXPECT_EQ(assigned.path().c_str(), text.c_str());
}

// The meta-type vocabulary: for each number, the handle class name
// resolution makes and the object classes that accept it.
TEST(RpoMetaTypeVocabulary, PredicatesFollowTheTable) {
  using rpo_mtype::Resolved;
  // A row groups numbers with the same outcome. A resolved class of None does not imply that
  // nothing accepts the number: a derived object file resolves to None but is accepted as "fsobj
  // derived".
  struct Row {
    std::vector<int> mtypes;
    Resolved resolved;
    const char* accepted;  // in the order of accepted_by() below
  };
  // Built from the range bounds, so if VOB_MTYPE_MAX grows, the new numbers are expected to be
  // plain named objects until they get a row of their own.
  std::vector<int> further_named;
  for (int m = VOB_MTYPE_NAMED_FIRST; m <= VOB_MTYPE_MAX; ++m) further_named.push_back(m);
  std::vector<int> named_plain = {VOB_MTYPE_NAMED_OBJECT, VOB_MTYPE_POOL};
  named_plain.insert(named_plain.end(), further_named.begin(), further_named.end());
  const Row rows[] = {
      {{VOB_MTYPE_VOB, VOB_MTYPE_VOB_ROOT}, Resolved::VobObject, ""},
      {{VOB_MTYPE_DIRECTORY_ELEMENT, VOB_MTYPE_FILE_ELEMENT}, Resolved::Element, "fsobj element"},
      {{VOB_MTYPE_VERSION, VOB_MTYPE_DIRECTORY_VERSION}, Resolved::Version, "fsobj version"},
      {{VOB_MTYPE_DERIVED_OBJECT_VERSION}, Resolved::Version, "fsobj version derived"},
      {{VOB_MTYPE_SYMLINK}, Resolved::VobSymlink, "fsobj symlink"},
      {{VOB_MTYPE_DERIVED_OBJECT}, Resolved::DerivedObject, "fsobj derived"},
      {{VOB_MTYPE_HYPERLINK}, Resolved::Hyperlink, ""},
      {{VOB_MTYPE_BRANCH}, Resolved::Branch, "fsobj branch"},
      {named_plain, Resolved::NamedObj, "named"},
      {{VOB_MTYPE_ELEMENT_TYPE}, Resolved::ElementType, "named eltype"},
      {{VOB_MTYPE_BRANCH_TYPE}, Resolved::BranchType, "named brtype"},
      {{VOB_MTYPE_ATTRIBUTE_TYPE}, Resolved::AttributeType, "named"},
      {{VOB_MTYPE_HYPERLINK_TYPE}, Resolved::HyperlinkType, "named"},
      {{VOB_MTYPE_TRIGGER_TYPE}, Resolved::TriggerType, "named trtype"},
      {{VOB_MTYPE_REPLICA_TYPE}, Resolved::ReplicaType, "named rplctype"},
      {{VOB_MTYPE_VIEW_PRIVATE_FILE}, Resolved::ViewPrivate, "viewprivate"},
      {{VOB_MTYPE_LABEL_TYPE}, Resolved::LabelType, "named lbtype"},
      {{VOB_MTYPE_VIEW_PRIVATE_DIRECTORY, VOB_MTYPE_VIEW_PRIVATE_LINK},
       Resolved::None,
       "viewprivate"},
      {{VOB_MTYPE_DERIVED_OBJECT_GROUP}, Resolved::None, "derived"},
      {{VOB_MTYPE_DERIVED_OBJECT_FILE}, Resolved::None, "fsobj derived"},
      {{VOB_MTYPE_NONE, 4, VOB_MTYPE_MAX + 1, 100, -1}, Resolved::None, ""},  // 4 is no kind
  };
  // Runs all thirteen predicates and joins the names of those that hold, so an extra acceptance
  // fails a row just as a missing one does. A derived object version gives "fsobj version
  // derived".
  auto accepted_by = [](int m) {
    using namespace rpo_mtype;
    const std::pair<bool, const char*> tests[] = {
        {accepts_named(m), "named"},         {accepts_fsobj(m), "fsobj"},
        {accepts_element(m), "element"},     {accepts_version(m), "version"},
        {accepts_derived_object(m), "derived"}, {accepts_branch(m), "branch"},
        {accepts_symlink(m), "symlink"},     {accepts_view_private(m), "viewprivate"},
        {accepts_element_type(m), "eltype"}, {accepts_branch_type(m), "brtype"},
        {accepts_trigger_type(m), "trtype"}, {accepts_replica_type(m), "rplctype"},
        {accepts_label_type(m), "lbtype"},
    };
    std::string out;
    for (const auto& t : tests)
      if (t.first) out += (out.empty() ? "" : " ") + std::string(t.second);
    return out;
  };
  int covered = 0;
  for (const Row& row : rows) {
    for (int m : row.mtypes) {
      SCOPED_TRACE(m);
      EXPECT_EQ(rpo_mtype::resolved_class(m), row.resolved);
      EXPECT_EQ(accepted_by(m), row.accepted);
      // The probes outside the range, such as -1 and VOB_MTYPE_MAX + 1, are tested but not
      // counted.
      if (m >= VOB_MTYPE_NONE && m <= VOB_MTYPE_MAX) ++covered;
    }
  }
  // Entries are counted, not distinct numbers, so the total proves coverage only while each number
  // stands in a single row.
  EXPECT_EQ(covered, VOB_MTYPE_MAX + 1);  // every number up to the last has its row
  // Compiles only as long as accepts_version stays constexpr.
  static_assert(rpo_mtype::accepts_version(VOB_MTYPE_DIRECTORY_VERSION), "usable at compile time");
}

}  // namespace
