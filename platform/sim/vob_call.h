// What a vob_ family file uses to check its arguments, plan faults and print
// its errors: the handle as a recorder argument, the standard messages and
// their codes, and the macros that open a call on a VOB handle (sim_call.h's
// opening, then the live VOB of the handle, an object of it).
// Private to the simulated library; each family file names the helpers it
// takes with using-declarations. A helper of a file's own takes a name of its
// own, since the library's sources may be compiled together.
#pragma once

#include <cstdint>
#include <string>

#include "imsg.h"
#include "sim_call.h"
#include "sim_probe.h"
#include "vob.h"
#include "world_vob.h"

namespace vob_call {

// A handle as the recorder shows it.
inline std::string hv(const void* h) { return sim_probe::arg(h); }

// The event's comment as the recorder shows it.
inline std::string comment_of(const vob_event_info_s* ev) {
  return sim_probe::arg(ev ? ev->comment : nullptr);
}

inline int bad_argument(const char* call) {
  imsg_print(IMSG_ERROR, "VOB: %s: a missing or bad argument.\n", -1, call);
  return VOB_E_BAD_ARGUMENT;
}

// The "not found" failure with the call's message.
inline int none(const char* call, const char* what) {
  imsg_print(IMSG_ERROR, "VOB: %s: %s.\n", -1, call, what);
  return VOB_E_NOT_FOUND;
}

// Any failure: code with the call's message.
inline int fail(const char* call, int code, const char* what) {
  imsg_print(IMSG_ERROR, "VOB: %s: %s.\n", -1, call, what);
  return code;
}

// The object, which must be of meta-type mtype (0: any).
inline int object_of(sim::SimVob& v, uint32_t dbid, vob_mtype_t mtype, const char* call) {
  sim::SimVobObject* o = sim::vobs().object(v, dbid, call);
  if (!o) return VOB_E_NO_DBID;
  if (mtype && o->mtype != mtype) {
    imsg_print(IMSG_ERROR, "VOB: %s: object %u is a %s.\n", -1, call, dbid,
               vob_utl_mtype_to_str(o->mtype));
    return VOB_E_MTYPE;
  }
  return 0;
}

}  // namespace vob_call

// The opening of a call on a VOB handle h, recorded as its first argument
// before the others given; then the live VOB of h as v, or the call's failure.
#define VOB_CALL_ON(h, ...)               \
  SIM_CALL(vob_call::hv(h), __VA_ARGS__); \
  VOB_OR_FAIL(__func__, h)

// The same, then the object dbid of v, of meta-type mtype (0: any), or the
// call's failure.
#define VOB_CALL_ON_OBJECT(h, dbid, mtype, ...) \
  VOB_CALL_ON(h, __VA_ARGS__);                  \
  OBJECT_OR_FAIL(__func__, dbid, mtype)

// The live VOB of a handle as v, or the call's failure (message printed).
#define VOB_OR_FAIL(name, h)                     \
  sim::SimVob* v = sim::vobs().vob((h), (name)); \
  if (!v) return VOB_E_BAD_HANDLE;

// The object dbid of v, of meta-type mtype (0: any), or the call's failure.
#define OBJECT_OR_FAIL(name, dbid, mtype) \
  if (int code_ = vob_call::object_of(*v, (dbid), (mtype), (name))) return code_;
