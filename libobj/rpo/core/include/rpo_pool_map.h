// RPO_PoolMap: a map from storage-pool name to pool name, parsed once from
// a pool-map text that it keeps, so that mount options write back exactly
// what they read.
#ifndef VELO_RPO_POOL_MAP_H
#define VELO_RPO_POOL_MAP_H

#include "gcl_status.h"
#include "gcl_string.h"
#include "kt_cunmanaged.h"
#include "kt_tmap.h"
#include "velorpo_export.h"

class VELORPO_API RPO_PoolMap : public KT_TDynamicMap<GCL_String, GCL_String, 8u, KT_CUnmanaged> {
 public:
  typedef KT_TDynamicMap<GCL_String, GCL_String, 8u, KT_CUnmanaged> Base;

  // An empty map with no text.
  explicit RPO_PoolMap(int chunk);
  // Parses text; a text the parser refuses leaves its code in st and the
  // map empty, the text still kept.
  RPO_PoolMap(GCL_Status& st, const GCL_String& text, int chunk);
  RPO_PoolMap(const RPO_PoolMap& other);
  ~RPO_PoolMap() override;

  // From a plain map: the bindings only; the text stays.
  RPO_PoolMap& operator=(const KT_TMap<GCL_String, GCL_String>& other) override;
  RPO_PoolMap& operator=(const Base& other) override;
  // The bindings and the text.
  virtual RPO_PoolMap& operator=(const RPO_PoolMap& other);

  // The kept text (not the current bindings); st becomes 0.
  void scribe(GCL_Status& st, GCL_String& out) const;

  // Trades bindings and texts with another map; throws nothing.
  void Swap(RPO_PoolMap& other) noexcept;

  // 0 for a string without a body, else the body's hash.
  static unsigned int hash(const GCL_String& key);

 private:
  GCL_String m_map_text;
};

#endif
