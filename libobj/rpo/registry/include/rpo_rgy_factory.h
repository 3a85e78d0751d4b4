// RPO_RgyFactory: the base of the registry factories, one per entry kind. It
// fills the derived factory's cache from a listing, finds one entry by its
// key text, and adds new entries after proving their keys unique; the
// derived factory owns the cache and supplies the typed steps.
#ifndef VELO_RPO_RGY_FACTORY_H
#define VELO_RPO_RGY_FACTORY_H

#include "gcl_status.h"
#include "gcl_string.h"
#include "rgy.h"
#include "rpo_registry_entry.h"
#include "velorpo_export.h"

class VELORPO_API RPO_RgyFactory {
 public:
  RPO_RgyFactory(long kind, rgy_key_t key);

  // A listing of the kind, 32 entries per call, every entry offered to the
  // cache: RPO_E_BAD_OBJECT for one that could not be made, RPO_E_NOT_CACHED
  // for one the cache refused; a failed listing leaves the cache empty and the
  // flag set, and a fill with such an entry keeps what it made but sets the
  // flag, so the next use lists again.
  void build_cache(GCL_Status& st);
  // One lookup by the factory's key: none RPO_E_NOT_FOUND, two or more
  // RPO_E_DUPLICATE and nothing cached, one made and cached (ok).
  void find_entry(GCL_Status& st, const GCL_String& name, RPO_RegistryEntry& out);
  // Adds the entry when neither of its keys is taken (RPO_E_DUPLICATE); retries
  // while the registry answers RGY_E_TRY_AGAIN, at most 10 attempts.
  void add_registry_entry(GCL_Status& st, const RPO_RegistryEntry& entry);

  virtual void clear_cache() = 0;
  virtual void construct_entry(GCL_Status& st, rgy_entry_h_t_struct* const& entry,
                               RPO_RegistryEntry& out) = 0;
  virtual void add_cache_entry(GCL_Status& st, const RPO_RegistryEntry& entry) = 0;
  virtual void remove_cache_entry(GCL_Status& st, const RPO_RegistryEntry& entry) = 0;
  // The region the factory lists and searches, or null for none.
  virtual const char* region_name() const;

  bool rebuild_cache() const { return m_rebuild_cache; }
  long kind() const { return m_kind; }
  rgy_key_t key() const { return m_key; }

  enum { CHUNK = 32, MAX_ADD_ATTEMPTS = 10 };

 protected:
  // Not deleted through the base.
  ~RPO_RgyFactory() {}
  bool m_rebuild_cache;
  long m_kind;
  rgy_key_t m_key;

 private:
  // False with the status set when a lookup failed or found the key taken.
  bool key_free(GCL_Status& st, rgy_key_t key, const GCL_String& value);
};

#endif
