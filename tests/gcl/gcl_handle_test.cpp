// Counted bodies and handles: counts, single deletion, shared null bodies,
// equality without dereferencing a missing body, and the default dump.
#include <gtest/gtest.h>

#include <sstream>

#include "gcl_counting_body.h"
#include "gcl_handle.h"
#include "gcl_string.h"

namespace {

using Handle = GCL_Handle<CountingBody>;

class HandleTest : public ::testing::Test {
 protected:
  void SetUp() override { CountingBody::destroyed = 0; }
};

static_assert(sizeof(Handle) == sizeof(void*), "a handle is one body pointer");
static_assert(sizeof(GCL_String) == sizeof(void*), "a string is one body pointer");

TEST_F(HandleTest, CopiesShareOneBodyAndTheLastReleaseDeletesItOnce) {
  {
    Handle a(new CountingBody(1));
    EXPECT_EQ(1, a.body()->reference_count());
    {
      Handle b(a);
      Handle c;
      c = b;
      EXPECT_EQ(a.body(), c.body());
      EXPECT_EQ(3, a.body()->reference_count());
    }
    EXPECT_EQ(1, a.body()->reference_count());
    EXPECT_EQ(0, CountingBody::destroyed);
  }
  EXPECT_EQ(1, CountingBody::destroyed);
}

TEST_F(HandleTest, SelfAssignmentKeepsTheBodyAndCount) {
  Handle a(new CountingBody(1));
  Handle& same = a;
  a = same;
  a = a.body();
  ASSERT_NE(nullptr, a.body());
  EXPECT_EQ(1, a.body()->reference_count());
  EXPECT_EQ(0, CountingBody::destroyed);
}

TEST_F(HandleTest, AssigningOverTheLastReferenceDeletesTheOldBody) {
  Handle a(new CountingBody(1));
  Handle b(new CountingBody(2));
  a = b;
  EXPECT_EQ(1, CountingBody::destroyed);
  EXPECT_EQ(2, b.body()->reference_count());
  a.set_rep(nullptr);
  EXPECT_EQ(nullptr, a.body());
  EXPECT_EQ(1, b.body()->reference_count());
}

TEST_F(HandleTest, NullInstanceOutlivesEveryHandle) {
  GCL_StringRep* null_body = GCL_StringRep::null_instance();
  int32_t before = null_body->reference_count();
  EXPECT_GE(before, 1);
  for (int i = 0; i < 100; ++i) {
    GCL_String s;
    EXPECT_EQ(null_body, s.body());
    EXPECT_GE(s.body()->reference_count(), 2);
  }
  EXPECT_EQ(before, null_body->reference_count());
  EXPECT_EQ(null_body, GCL_StringRep::null_instance());
}

TEST_F(HandleTest, Equality) {
  Handle none1, none2;
  Handle one(new CountingBody(1));
  Handle same(one);
  Handle other_one(new CountingBody(1));
  Handle two(new CountingBody(2));
  Handle empty(new CountingBody(0));
  struct {
    const Handle& a;
    const Handle& b;
    bool equal;
  } cases[] = {
      {none1, none2, true},      // both without a body
      {one, same, true},         // one body, not asked
      {one, other_one, true},    // different bodies: the body decides
      {one, two, false},         //
      {none1, one, false},       // one side without a body: the empty value
      {one, none1, false},       //
      {none1, empty, true},      // the empty value equals an empty body
      {empty, none1, true},      //
  };
  for (const auto& c : cases) EXPECT_EQ(c.equal, c.a == c.b);
}

// A body that keeps GCL_Body's is_null (true) yet never equals the empty
// value, as a storage-area body does: a bodiless handle is unequal to it
// from either side.
struct AreaLikeBody : GCL_Body {
  bool operator==(const GCL_Body* other) const override { return other == this; }
};

TEST_F(HandleTest, BodilessEqualityIsTheSameFromEitherSide) {
  const GCL_HandleBase none;
  const GCL_Handle<AreaLikeBody> area(new AreaLikeBody);
  EXPECT_FALSE(none == area);
  EXPECT_FALSE(area == none);
  // Strings: the bodiless "" equals the null instance both ways.
  const GCL_String bodiless("");
  const GCL_String null_instance;
  EXPECT_TRUE(bodiless == null_instance);
  EXPECT_TRUE(null_instance == bodiless);
  EXPECT_FALSE(bodiless == GCL_String("x"));
  EXPECT_FALSE(GCL_String("x") == bodiless);
}

TEST_F(HandleTest, StreamInserters) {
  std::ostringstream none;
  none << static_cast<const GCL_HandleBase&>(Handle());
  EXPECT_EQ("", none.str());

  Handle a(new CountingBody(1));
  std::ostringstream dump;
  dump << static_cast<const GCL_HandleBase&>(a);
  EXPECT_EQ("Reference Count: 1\n", dump.str());
}

}  // namespace
