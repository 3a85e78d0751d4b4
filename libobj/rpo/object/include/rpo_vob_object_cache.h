// RPO_VobObjectCache: a scope during which the VOB library keeps its object
// cache on and information stamped with the current token stays valid. The
// first scope switches the cache on, the last to end switches it off and
// raises the token.
#ifndef VELO_RPO_VOB_OBJECT_CACHE_H
#define VELO_RPO_VOB_OBJECT_CACHE_H

#include "gcl_handle_base.h"
#include "rpo_vob_object_cache_rep.h"
#include "velorpo_export.h"

class VELORPO_API RPO_VobObjectCache : public GCL_HandleBase {
 public:
  RPO_VobObjectCache();
  ~RPO_VobObjectCache();
  RPO_VobObjectCache(const RPO_VobObjectCache&) = delete;
  RPO_VobObjectCache& operator=(const RPO_VobObjectCache&) = delete;

  static bool is_enabled();
  // The current token inside a scope, 0 outside.
  static unsigned int token();
  static bool object_is_valid(unsigned int token);
};

#endif
