// How every family file opens a call: under the call's own name (__func__,
// the name the recorder and the fault plan know it by), so that a body
// never spells its name again. Private to the simulated library.
#pragma once

#include "sim_probe.h"

// The call recorded with its arguments.
#define SIM_RECORD(...) sim_probe::record(__func__, {__VA_ARGS__})

// The fault planned for a call, if any: its code is the call's answer.
#define FAULT(name) \
  if (int code_ = sim_probe::fault(name)) return code_

// The opening of a call that does nothing before its planned fault.
#define SIM_CALL(...)          \
  SIM_RECORD(__VA_ARGS__);     \
  FAULT(__func__)
