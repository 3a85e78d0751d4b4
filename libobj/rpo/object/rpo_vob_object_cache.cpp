// RPO_VobObjectCache: the scope over the one cache body.
#include "rpo_vob_object_cache.h"

// Opens a scope on the one cache body when constructed and closes it when destroyed, so nested
// objects only move its depth; the static queries ask that same body.
RPO_VobObjectCache::RPO_VobObjectCache() {
  RPO_VobObjectCacheRep* rep = RPO_VobObjectCacheRep::instance();
  GCL_HandleBase::operator=(rep);
  rep->open_scope();
}

RPO_VobObjectCache::~RPO_VobObjectCache() { RPO_VobObjectCacheRep::instance()->close_scope(); }

bool RPO_VobObjectCache::is_enabled() { return RPO_VobObjectCacheRep::instance()->is_enabled(); }

unsigned int RPO_VobObjectCache::token() { return RPO_VobObjectCacheRep::instance()->token(); }

bool RPO_VobObjectCache::object_is_valid(unsigned int token) {
  return RPO_VobObjectCacheRep::instance()->object_is_valid(token);
}
