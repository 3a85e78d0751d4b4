// The stand-in's object-selector grammar (vob.h describes it), kept in
// vob_utl_objsel.cpp: vob_utl_parse_objsel reads texts with it, and so does
// the world when it resolves the names a user types. Private to the
// simulated library.
#pragma once

#include <cstddef>
#include <string>

#include "vob.h"

namespace sim {

// vob_utl_parse_objsel without the recorder and the fault plan.
int parse_objsel(const char* text, vob_objsel_kind_t start_kind, vob_objsel_kind_t* kind,
                 size_t spec_len, char* spec, size_t context_len, char* context);

struct ParsedSelector {
  vob_objsel_kind_t kind = 0;
  std::string spec, context;
};
// The same into strings, so that no piece is too long: 0 with the pieces,
// else the code of the refusal (printed).
int parse_objsel(const std::string& text, vob_objsel_kind_t start_kind, ParsedSelector* out);

}  // namespace sim
