// Any text through both id parsers and the typed-value parser. An accepted
// id must give back its own text forms and parse from them to an equal id;
// an accepted value must unparse to a text that parses to an equal value.
// The first byte picks the value type (0 to 6: 0 and 6 are no types).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "gcl_status.h"
#include "imsg.h"
#include "rpo_object_id.h"
#include "rpo_status_codes.h"
#include "rpo_uuid.h"
#include "rpo_value.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

// The stand-ins print what they refuse; a fuzz run does not need to see it.
void quiet(void*, char*) {}

template <class Id>
void round_trip(const GCL_String& text) {
  GCL_Status st;
  Id id(st, text);
  if (!st.is_ok()) {
    check(id.is_null() && st.value() == RPO_E_FAILED);
    return;
  }
  for (const GCL_String& form : {id.str(), id.dstr()}) {
    GCL_Status again;
    Id back(again, form);
    check(again.is_ok() && back == id);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 4096) return 0;
  imsg_redirect_proc_t procs[IMSG_KIND_COUNT];
  for (auto& p : procs) p = quiet;
  imsg_set_redirect_procs(procs, IMSG_KIND_COUNT, nullptr);

  vob_vtype_t type = data[0] % 7;
  std::string raw(reinterpret_cast<const char*>(data + 1), size - 1);
  GCL_String text(raw.c_str());  // the calls take zero-terminated text
  round_trip<RPO_Uuid>(text);
  round_trip<RPO_ObjectId>(text);

  GCL_Status st;
  RPO_Value value(st, text, type);
  if (st.is_ok()) {
    GCL_String form = value.unparse();
    GCL_Status again;
    RPO_Value back(again, form, type);
    check(again.is_ok() && back == value);
    check(back.unparse() == form);
  } else {
    check(value.value().type == VOB_VTYPE_NONE);
  }
  RPO_Value copy(value);
  copy = value;

  imsg_set_redirect_procs(nullptr, 0, nullptr);
  return 0;
}
