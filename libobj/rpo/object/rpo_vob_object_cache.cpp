// RPO_VobObjectCache: the count of open object-cache scopes.
#include "rpo_vob_object_cache.h"

int RPO_VobObjectCache::m_depth = 0;
unsigned int RPO_VobObjectCache::m_token = 100;

RPO_VobObjectCache::RPO_VobObjectCache() { ++m_depth; }

// Every switch-off starts a new caching period.
RPO_VobObjectCache::~RPO_VobObjectCache() {
  if (--m_depth == 0) ++m_token;
}

bool RPO_VobObjectCache::is_enabled() { return m_depth > 0; }

unsigned int RPO_VobObjectCache::token() { return m_depth > 0 ? m_token : 0; }

bool RPO_VobObjectCache::object_is_valid(unsigned int token) {
  return m_depth > 0 && token == m_token;
}
