// RpoTest: the base fixture of every object-library test. Besides the
// stand-ins' reset and live counts (sim_test::Fixture) it is the place where
// the library's own process-wide caches are reset, as they come.
#pragma once

#include "sim_test_fixture.h"

class RpoTest : public sim_test::Fixture {};
