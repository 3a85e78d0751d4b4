// Guards the checked pool: a double free or a foreign block aborts instead
// of corrupting the free list.
#include "kt_cpool.h"

#include <gtest/gtest.h>

TEST(KT_CPoolCheckedDeathTest, DoubleFreeAborts) {
  KT_CPool pool(1000);
  void* a = pool.Allocate(8);
  pool.Allocate(8);
  pool.Deallocate(a, 8);
  EXPECT_DEATH(pool.Deallocate(a, 8), "KT_CPool::Deallocate: object does not exist");
}

TEST(KT_CPoolCheckedDeathTest, ForeignBlockAborts) {
  KT_CPool pool(1000);
  pool.Allocate(8);
  alignas(8) char foreign[8];
  EXPECT_DEATH(pool.Deallocate(foreign, 8), "KT_CPool::Deallocate: object does not exist");
  EXPECT_DEATH(pool.Allocate(1000), "KT_CPool::Allocate: object is too large");
}
