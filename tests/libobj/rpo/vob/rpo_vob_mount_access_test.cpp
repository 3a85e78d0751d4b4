// Mount access: only the exact word "public" is public, and a stored value
// other than the two reads as neither.
#include <gtest/gtest.h>

#include "libobj/rpo/rpo_test.h"
#include "rpo_vob_mount_access.h"

namespace {

class RpoVobMountAccess : public RpoTest {};

// The near misses differ from the exact word by case, by a blank on either side or by length. Each
// reads back as "private", so the text that was given is not kept.
TEST_F(RpoVobMountAccess, TextToValueAndBack) {
  struct Case {
    const char* text;
    bool is_public;
  } cases[] = {{"public", true},   {"private", false}, {"Public", false},  {"PUBLIC", false},
               {" public", false}, {"public ", false}, {"", false},        {"pub", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    RPO_VobMountAccess access{GCL_String(c.text)};
    EXPECT_EQ(access.is_public(), c.is_public);
    EXPECT_EQ(access.is_private(), !c.is_public);
    EXPECT_STREQ(access.str().c_str(), c.is_public ? "public" : "private");
  }
}

TEST_F(RpoVobMountAccess, TypesAndTheUnknownValue) {
  EXPECT_STREQ(RPO_VobMountAccess().str().c_str(), "private");
  EXPECT_TRUE(RPO_VobMountAccess().is_private());
  EXPECT_TRUE(RPO_VobMountAccess(RPO_VobMountAccess::PUBLIC).is_public());
  // The cast makes a value outside the two named ones, which no text can produce.
  RPO_VobMountAccess odd(RPO_VobMountAccess::Type(5));
  EXPECT_STREQ(odd.str().c_str(), "UNKNOWN");
  EXPECT_FALSE(odd.is_public());
  EXPECT_FALSE(odd.is_private());
  // Comparing addresses shows that str() hands out a reference to the shared static text and not a
  // copy of it.
  EXPECT_EQ(&odd.str(), &RPO_VobMountAccess::m_unknown_str);
  RPO_VobMountAccess copy = odd;
  EXPECT_STREQ(copy.str().c_str(), "UNKNOWN");
}

}  // namespace
