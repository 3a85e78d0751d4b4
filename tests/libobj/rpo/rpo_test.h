// RpoTest: the base fixture of every object-library test. Besides the
// stand-ins' reset and live counts (sim_test::Fixture) it is the place where
// the library's own process-wide caches are reset, as they come.
#pragma once

#include "rpo_event_info.h"
#include "sim_test_fixture.h"

class RpoTest : public sim_test::Fixture {
 protected:
  void SetUp() override {
    // The event records' shared storage area lives for the process once
    // made (emptied, never deleted): make it before the counts are taken.
    RPO_EventInfo::reference_stg_area();
    RPO_EventInfo::dereference_stg_area();
    sim_test::Fixture::SetUp();
  }
};
