// RPO_VobObjectCacheRep: the one body behind every cache scope: how many
// scopes are active and the token of the current caching period, and the
// switches (libobj_cache, LIBOBJ_CACHE) that keep the library's cache off or
// make the scopes say what they do.
#ifndef VELO_RPO_VOB_OBJECT_CACHE_REP_H
#define VELO_RPO_VOB_OBJECT_CACHE_REP_H

#include <cstdint>

#include "gcl_body.h"
#include "gcl_status.h"
#include "velorpo_export.h"
#include "vob_obj.h"

// 0 at load; 1 keeps the library's cache off, 2 makes the scopes verbose,
// any other value leaves both to LIBOBJ_CACHE ("off", "verbose").
extern "C" VELORPO_API int libobj_cache;

class VELORPO_API RPO_VobObjectCacheRep : public GCL_Body {
 public:
  // The one body, made on first use with a reference that is never dropped.
  static RPO_VobObjectCacheRep* instance();

  bool is_null() const override { return false; }
  bool operator==(const GCL_Body*) const override { return false; }

  void enable(GCL_Status& st);
  void disable(GCL_Status& st);
  void control(GCL_Status& st, vob_cache_actn_t action) const;
  void dump(GCL_Status& st) const { control(st, VOB_CACHE_ACTN_PRINT_STATS); }

  bool verbose() const;
  bool dont_cache() const;
  unsigned int token() const { return m_depth > 0 ? unsigned(m_token) : 0; }
  bool object_is_valid(unsigned int token) const {
    return m_depth > 0 && token == unsigned(m_token);
  }
  bool is_enabled() const { return m_depth > 0; }

  // Scope bookkeeping of RPO_VobObjectCache.
  void open_scope();
  void close_scope();

 private:
  RPO_VobObjectCacheRep() : m_depth(0), m_token(100) {}
  ~RPO_VobObjectCacheRep() override;

  int32_t m_depth;
  int32_t m_token;

  static RPO_VobObjectCacheRep* m_cache;
};

#endif
