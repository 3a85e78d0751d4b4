// A new uuid for the registry tests' entries.
#pragma once

#include <gtest/gtest.h>

#include "tbs.h"

inline tbs_uuid_s fresh_uuid() {
  tbs_uuid_s u;
  EXPECT_EQ(tbs_uuid_gen(&u), 0);
  return u;
}
