// RPO_VobObjectCacheRep: switching the VOB library's object cache.
#include "rpo_vob_object_cache_rep.h"

#include <cstdlib>
#include <cstring>
#include <iostream>

#include "gcl_imsg_redirect.h"
#include "rpo_info_stg.h"

// Switches the VOB library's object cache on with the first open scope and off with the last.
// open_scope and close_scope count nesting in m_depth and call enable and disable only at the
// outer ends, both of which go through control. The variable libobj_cache or the LIBOBJ_CACHE
// environment variable can keep the cache from being switched on or make the switching verbose. A
// single body, made on first use, holds the depth and the token.
int libobj_cache = 0;

RPO_VobObjectCacheRep* RPO_VobObjectCacheRep::m_cache = nullptr;

namespace {
// While the cache is on it bounds the shared information area, so the
// area's periodic emptying waits for it.
bool cache_holds_info_area() { return RPO_VobObjectCacheRep::instance()->is_enabled(); }

struct Hooks {
  Hooks() { RPO_InfoStgArea::set_hold_test(&cache_holds_info_area); }
} g_hooks;
}  // namespace

RPO_VobObjectCacheRep* RPO_VobObjectCacheRep::instance() {
  if (!m_cache) {
    m_cache = new RPO_VobObjectCacheRep();
    m_cache->reference();
  }
  return m_cache;
}

// Never runs (the one body is never released); kept sound all the same.
RPO_VobObjectCacheRep::~RPO_VobObjectCacheRep() {
  if (m_depth > 0) {
    GCL_Status st;
    m_depth = 0;
    disable(st);
  }
}

namespace {
bool env_is(const char* word) {
  const char* v = std::getenv("LIBOBJ_CACHE");
  return v && std::strcmp(v, word) == 0;
}
}  // namespace

bool RPO_VobObjectCacheRep::dont_cache() const {
  if (libobj_cache == 1) return true;
  return env_is("off");
}

bool RPO_VobObjectCacheRep::verbose() const {
  if (libobj_cache == 2) return true;
  return env_is("verbose");
}

void RPO_VobObjectCacheRep::control(GCL_Status& st, vob_cache_actn_t action) const {
  GCL_ImsgRedirect redirect(st);
  st.set(vob_ob_all_cache_action(0, action, 1));
}

void RPO_VobObjectCacheRep::enable(GCL_Status& st) {
  if (dont_cache()) {
    st.set_ok();
    return;
  }
  if (verbose()) std::cout << "======================= enabling vob object cache" << std::endl;
  control(st, VOB_CACHE_ACTN_ON);
  if (!st.is_ok()) {
    // The failed ON is followed by an OFF with its own status, so st keeps the first error.
    GCL_Status ignored;
    control(ignored, VOB_CACHE_ACTN_OFF);
    return;
  }
  st.set_ok();
}

void RPO_VobObjectCacheRep::disable(GCL_Status& st) {
  // Moves on even if switching off then fails, so tokens taken before differ from the current one.
  ++m_token;
  if (verbose()) {
    std::cout << "======================= disabling vob object cache" << std::endl;
    std::cout << "======================= vob object cache stats:" << std::endl;
    dump(st);
  }
  control(st, VOB_CACHE_ACTN_OFF);
  if (st.is_ok()) st.set_ok();
}

void RPO_VobObjectCacheRep::open_scope() {
  if (m_depth > 0) {
    ++m_depth;
    return;
  }
  GCL_Status st;
  enable(st);
  // Depth stays 0 after a failed enable, so the matching close does nothing and the next open
  // tries again.
  if (st.is_ok()) m_depth = 1;
}

void RPO_VobObjectCacheRep::close_scope() {
  GCL_Status st;
  if (m_depth == 1) {
    m_depth = 0;
    disable(st);
  } else if (m_depth > 1) {
    --m_depth;
  }
  st.set_ok();
}
