// RPO_VobObjectCache: a scope during which the object cache is on. The
// first open scope switches it on, the last one to end switches it off.
// Here only the count is kept; switching the VOB library's cache is added
// with the object classes.
#ifndef VELO_RPO_VOB_OBJECT_CACHE_H
#define VELO_RPO_VOB_OBJECT_CACHE_H

#include "velorpo_export.h"

class VELORPO_API RPO_VobObjectCache {
 public:
  RPO_VobObjectCache();
  ~RPO_VobObjectCache();
  RPO_VobObjectCache(const RPO_VobObjectCache&) = delete;
  RPO_VobObjectCache& operator=(const RPO_VobObjectCache&) = delete;

  // True while some scope is open.
  static bool is_enabled();
  // The token of the current caching period while enabled, else 0.
  static unsigned int token();
  static bool object_is_valid(unsigned int token);

 private:
  static int m_depth;
  static unsigned int m_token;
};

#endif
