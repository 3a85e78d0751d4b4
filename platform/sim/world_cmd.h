// What name resolution asks of the VOB store (cmd_resolve_general,
// vob_resolve_general, vob_resolve_vob): the VOB a name lies in and the
// object a name or selector denotes.
#pragma once

#include <string>

#include "vob.h"

namespace sim {

struct SimVob;

struct ResolvedObject {
  vob_vob_h_t_struct* vob = nullptr;
  unsigned dbid = 0;
  int mtype = 0;
};

// The answer of the resolutions below for a name that denotes nothing
// (nothing printed); each family gives its own code for it.
constexpr int kNameNotFound = -1;

// The live VOB whose tag (of the default region, mounted here) name is or
// lies below, the longest such tag becoming its mount directory; null, after
// a message unless quiet, when there is none.
SimVob* mounted_vob(const std::string& name, bool quiet = false);

// The object a selector names (text read with start_kind as vob.h tells):
// 0 with the object; the parser's code (printed) for a text it refuses;
// kNameNotFound when it names nothing.
int resolve_selector(const std::string& text, vob_objsel_kind_t start_kind, ResolvedObject* out);

// Any name a user may type: a selector of a kind other than a pathname
// names what resolve_selector finds; a pathname in a view (or, outside every
// view, the name itself) names the object of a live VOB at that pathname
// below the views' directories. 0 with the object, the parser's code
// (printed), or kNameNotFound.
int resolve_name(const std::string& name, ResolvedObject* out);

}  // namespace sim
