// RpoObjectTest: the base of the object tests. The event records' shared
// storage area lives for the process once made, so it is made before the
// live counts are taken.
#pragma once

#include "rpo_event_info.h"
#include "libobj/rpo/rpo_test.h"

class RpoObjectTest : public RpoTest {
 protected:
  void SetUp() override {
    RPO_EventInfo::reference_stg_area();
    RPO_EventInfo::dereference_stg_area();
    RpoTest::SetUp();
  }
};
