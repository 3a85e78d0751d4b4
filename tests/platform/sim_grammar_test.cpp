// The stand-in's selector and pool-map grammars: the object library's tests
// rely on exactly these answers, so a drift here would make them lie.
#include <gtest/gtest.h>

#include <string>

#include "poolmap.h"
#include "sim_test.h"
#include "stg.h"
#include "vob.h"

namespace {

// Runs tables of texts through the selector parser and composer, the kind and meta-type
// conversions and the pool-map parser, comparing codes, outputs and printed rows. The selector
// tests also feed composed text back into the parser, so the two must agree on prefixes and on
// where the context begins. Each test starts and ends with a reset.
class SimGrammar : public ::testing::Test {
 protected:
  void SetUp() override { sim_test::reset(); }
  void TearDown() override { sim_test::reset(); }
};

TEST_F(SimGrammar, SelectorsSplitIntoKindSpecifierAndContext) {
  // Rows that fail leave out the last three members, as no output is compared with them.
  struct Case {
    const char* text;
    // The kind taken when the text has no prefix: "REL@/vobs/a" becomes a label type only because
    // of it. Under the pathname kind "@@" does not split, and the colon in "./a:b" makes no
    // prefix.
    vob_objsel_kind_t start;
    int result;  // 0 or the code
    vob_objsel_kind_t kind = VOB_OBJSEL_KIND_NONE;
    const char* spec = "";
    const char* context = "";
  } cases[] = {
      {"/vobs/a/f@@/main/1", VOB_OBJSEL_KIND_PNAME, 0, VOB_OBJSEL_KIND_PNAME, "/vobs/a/f@@/main/1", ""},
      {"eltype:text@/vobs/a", VOB_OBJSEL_KIND_PNAME, 0, VOB_OBJSEL_KIND_ELTYPE, "text", "/vobs/a"},
      {"lbtype:REL", VOB_OBJSEL_KIND_PNAME, 0, VOB_OBJSEL_KIND_LBTYPE, "REL", ""},
      {"vob:/vobs/a", VOB_OBJSEL_KIND_PNAME, 0, VOB_OBJSEL_KIND_VOB, "/vobs/a", ""},
      {"dbid:42@/vobs/a", VOB_OBJSEL_KIND_PNAME, 0, VOB_OBJSEL_KIND_DBID, "42", "/vobs/a"},
      {"none:x", VOB_OBJSEL_KIND_PNAME, 0, VOB_OBJSEL_KIND_NONE, "x", ""},
      {"REL@/vobs/a", VOB_OBJSEL_KIND_LBTYPE, 0, VOB_OBJSEL_KIND_LBTYPE, "REL", "/vobs/a"},
      {"x@y", VOB_OBJSEL_KIND_NONE, 0, VOB_OBJSEL_KIND_NONE, "x", "y"},
      {"./a:b", VOB_OBJSEL_KIND_PNAME, 0, VOB_OBJSEL_KIND_PNAME, "./a:b", ""},
      {"", VOB_OBJSEL_KIND_PNAME, VOB_E_OBJSEL_EMPTY},
      {"bogus:x", VOB_OBJSEL_KIND_PNAME, VOB_E_OBJSEL_KIND},
      {"eltype:", VOB_OBJSEL_KIND_PNAME, VOB_E_OBJSEL_EMPTY},
      {"eltype:@/vobs/a", VOB_OBJSEL_KIND_PNAME, VOB_E_OBJSEL_EMPTY},
      {"eltype:t@", VOB_OBJSEL_KIND_PNAME, VOB_E_OBJSEL_CONTEXT},
      {"dbid:4x2", VOB_OBJSEL_KIND_PNAME, VOB_E_OBJSEL_DBID},
      {"x", vob_objsel_kind_t(99), VOB_E_OBJSEL_KIND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Marker values, with 77 as a kind no row expects, so that a failed parse can be told from one
    // that wrote something.
    char spec[32] = "untouched";
    char context[32] = "untouched";
    vob_objsel_kind_t kind = vob_objsel_kind_t(77);
    size_t before = sim_test::printed().size();
    ASSERT_EQ(vob_utl_parse_objsel(c.text, c.start, &kind, sizeof spec, spec, sizeof context,
                                   context),
              c.result);
    if (c.result == 0) {
      EXPECT_EQ(kind, c.kind);
      EXPECT_STREQ(spec, c.spec);
      EXPECT_STREQ(context, c.context);
      EXPECT_EQ(sim_test::printed().size(), before);
    } else {
      // A failure leaves kind and specifier alone and prints exactly one row, whereas a success
      // prints nothing.
      EXPECT_EQ(kind, vob_objsel_kind_t(77));
      EXPECT_STREQ(spec, "untouched");
      EXPECT_EQ(sim_test::printed().size(), before + 1);
    }
  }
}

TEST_F(SimGrammar, PiecesMustFitTheirBuffersWithTheTerminator) {
  char spec[4], context[4];
  vob_objsel_kind_t kind;
  // Three characters and the terminator just fill 4 bytes; a fourth character is refused, not cut.
  // The same limit holds for the context.
  EXPECT_EQ(vob_utl_parse_objsel("abc", VOB_OBJSEL_KIND_PNAME, &kind, 4, spec, 4, context), 0);
  EXPECT_EQ(vob_utl_parse_objsel("abcd", VOB_OBJSEL_KIND_PNAME, &kind, 4, spec, 4, context),
            VOB_E_OBJSEL_TOO_LONG);
  EXPECT_EQ(vob_utl_parse_objsel("eltype:a@abcd", VOB_OBJSEL_KIND_PNAME, &kind, 4, spec, 4, context),
            VOB_E_OBJSEL_TOO_LONG);
  char buffer[8] = "keep";
  EXPECT_EQ(vob_utl_create_objsel(VOB_OBJSEL_KIND_ELTYPE, "ab", "", sizeof buffer, buffer),
            VOB_E_OBJSEL_TOO_LONG);  // "eltype:ab" needs 10 bytes
  EXPECT_STREQ(buffer, "keep");
}

TEST_F(SimGrammar, ComposedSelectorsParseBack) {
  // A pathname and a VOB selector drop the context given, which is why their rows pass "/ignored".
  // An empty context adds no "@", as in "oid:1234".
  struct Case {
    vob_objsel_kind_t kind;
    const char* name;
    const char* context;
    const char* text;
  } cases[] = {
      {VOB_OBJSEL_KIND_PNAME, "/vobs/a/f", "/ignored", "/vobs/a/f"},
      {VOB_OBJSEL_KIND_NONE, "x", "/vobs/a", "x@/vobs/a"},
      {VOB_OBJSEL_KIND_VOB, "/vobs/a", "/ignored", "vob:/vobs/a"},
      {VOB_OBJSEL_KIND_BRTYPE, "main", "/vobs/a", "brtype:main@/vobs/a"},
      {VOB_OBJSEL_KIND_OID, "1234", "", "oid:1234"},
  };
  for (const Case& c : cases) {
    char buffer[64] = "";
    ASSERT_EQ(vob_utl_create_objsel(c.kind, c.name, c.context, sizeof buffer, buffer), 0);
    EXPECT_STREQ(buffer, c.text);
    if (c.kind == VOB_OBJSEL_KIND_NONE) continue;  // no prefix: read as the start kind
    char spec[64], context[64];
    vob_objsel_kind_t kind;
    ASSERT_EQ(vob_utl_parse_objsel(buffer, VOB_OBJSEL_KIND_PNAME, &kind, 64, spec, 64, context), 0);
    EXPECT_EQ(kind, c.kind);
    EXPECT_STREQ(spec, c.name);
  }
  // Both refusals below must leave the buffer as it was.
  char buffer[8] = "keep";
  EXPECT_EQ(vob_utl_create_objsel(vob_objsel_kind_t(99), "x", "", sizeof buffer, buffer),
            VOB_E_OBJSEL_KIND);
  EXPECT_EQ(vob_utl_create_objsel(VOB_OBJSEL_KIND_ELTYPE, "", "", sizeof buffer, buffer),
            VOB_E_OBJSEL_EMPTY);
  EXPECT_STREQ(buffer, "keep");
}

TEST_F(SimGrammar, KindAndMetaTypeConversionsAgree) {
  for (int k = VOB_OBJSEL_KIND_NONE; k < VOB_OBJSEL_KIND_COUNT; ++k) {
    vob_objsel_kind_t kind = vob_objsel_kind_t(k);
    EXPECT_EQ(vob_utl_str_to_objsel_kind(vob_utl_objsel_kind_to_str(kind)), kind);
    vob_mtype_t m = vob_utl_objsel_kind_to_mtype(kind);
    // Every kind survives the trip through its text, but the trip through the meta type is only
    // required for kinds after DBID.
    if (k > VOB_OBJSEL_KIND_DBID) {
      EXPECT_EQ(vob_utl_mtype_to_objsel_kind(m), kind) << k;
    }
  }
  // Names are matched with case. An unknown or null name gives the same NONE as the text "none",
  // so callers cannot tell them apart.
  EXPECT_EQ(vob_utl_str_to_objsel_kind("ELTYPE"), VOB_OBJSEL_KIND_NONE);
  EXPECT_EQ(vob_utl_str_to_objsel_kind(nullptr), VOB_OBJSEL_KIND_NONE);
  EXPECT_EQ(vob_utl_mtype_to_objsel_kind(VOB_MTYPE_DIRECTORY_ELEMENT), VOB_OBJSEL_KIND_PNAME);
  EXPECT_EQ(vob_utl_mtype_to_objsel_kind(VOB_MTYPE_NONE), VOB_OBJSEL_KIND_NONE);
  EXPECT_STREQ(vob_utl_objsel_kind_to_str(vob_objsel_kind_t(99)), "unknown");
  EXPECT_STREQ(vob_utl_mtype_to_str(VOB_MTYPE_ELEMENT_TYPE), "element type");
  // Values just outside either end of the range must give a text, never a null pointer.
  EXPECT_STREQ(vob_utl_mtype_to_str(VOB_MTYPE_MAX + 1), "unknown");
  EXPECT_STREQ(vob_utl_mtype_to_str(-1), "unknown");
}

TEST_F(SimGrammar, PoolMapsAreSourceTargetPairs) {
  struct Case {
    const char* text;
    int result;
    std::string pairs;  // "a>b a>c" in order
  };
  // 65 characters are too long for a pool name and get a code of their own, apart from the syntax
  // errors. The string must outlive the table, which holds only its c_str().
  const std::string long_pool = std::string(65, 'p') + ":q";
  // A semicolon separates pairs and may neither lead nor trail. A source may repeat: "a:b;a:c"
  // keeps both pairs in order. An empty text is valid and has no pairs.
  const Case cases[] = {
      {"", 0, ""},
      {"p1:p2", 0, "p1>p2"},
      {"a:b;a:c;x.y-z_1:q", 0, "a>b a>c x.y-z_1>q"},
      {"a:b;", POOLMAP_E_SYNTAX, ""},
      {";a:b", POOLMAP_E_SYNTAX, ""},
      {"a", POOLMAP_E_SYNTAX, ""},
      {"a:", POOLMAP_E_SYNTAX, ""},
      {"a:b,c:d", POOLMAP_E_SYNTAX, ""},
      {"a :b", POOLMAP_E_SYNTAX, ""},
      {"a:b:c", POOLMAP_E_SYNTAX, ""},
      {long_pool.c_str(), POOLMAP_E_NAME, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    stg_area_t area = stg_create_area(4096);
    int count = -1;
    // A non-null start value shows that the call itself writes the nulls when there are no pairs,
    // on failure as well.
    poolmap_rec_t* names = reinterpret_cast<poolmap_rec_t*>(1);
    poolmap_rec_t* targets = names;
    EXPECT_EQ(poolmap_crack_mapstring_and_check(c.text, area, 0, &count, &names, &targets),
              c.result);
    std::string pairs;
    for (int i = 0; i < count; ++i) {
      if (i) pairs += ' ';
      pairs += std::string(names[i].name) + ">" + targets[i].name;
      // The arrays run in parallel: names[i] maps to targets[i], and index repeats the position.
      EXPECT_EQ(names[i].index, unsigned(i));
    }
    EXPECT_EQ(pairs, c.pairs);
    if (count == 0) {
      EXPECT_EQ(names, nullptr);
      EXPECT_EQ(targets, nullptr);
    }
    // The arrays are not freed on their own, so the area goes only after their last use.
    stg_delete_area(&area);
  }
  EXPECT_EQ(sim_test::live("stg.areas"), 0);
}

}  // namespace
