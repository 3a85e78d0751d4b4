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

struct RPO_RgyUnreadable;

class VELORPO_API RPO_RgyFactory {
 public:
  RPO_RgyFactory(long kind, rgy_key_t key);
  // A copy starts fresh (flag set, nothing read); an assignment takes the
  // other's flag and what its fill could not read.
  RPO_RgyFactory(const RPO_RgyFactory& other);
  RPO_RgyFactory& operator=(const RPO_RgyFactory& other);

  // A listing of the kind, 32 entries per call, every entry that could be
  // read offered to the cache: RPO_E_BAD_OBJECT for one that could not be
  // made, RPO_E_NOT_CACHED for one the cache refused. Those two are kept
  // aside under their key text (unreadable()), never cached as if read. A
  // failed listing leaves the cache empty and the flag set.
  void build_cache(GCL_Status& st);
  // One lookup by the factory's key: none RPO_E_NOT_FOUND, two or more
  // RPO_E_DUPLICATE and nothing cached, one made and cached (ok); one that
  // cannot be made is kept aside as in a fill (RPO_E_BAD_OBJECT).
  void find_entry(GCL_Status& st, const GCL_String& name, RPO_RegistryEntry& out);
  // The entry kept aside under key text, as far as it was read, and the
  // failure it is answered with; null when that key read whole or was never
  // met.
  const RPO_RegistryEntry* unreadable(const GCL_String& key_text, int& code) const;
  // Whether the last fill read every entry it listed (and the ones it could
  // not have not been read whole since).
  bool fill_whole() const { return m_unreadable == nullptr; }
  // Looks up again, one by one, the entries kept aside, so that a mended
  // one is cached and one gone is let go: the status is then the failure of
  // one still kept, else left as it was. False, with nothing to go by, when
  // that cannot answer for them (one kept without a key text, a lookup that
  // failed or found two): the caller fills the cache again.
  bool reread_unreadable(GCL_Status& st);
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
  ~RPO_RgyFactory();
  // Lets go of the entry kept aside under key text (its entry was removed),
  // or of every one (the cache was emptied).
  void forget_unreadable(const GCL_String& key_text);
  void forget_unreadable();
  bool m_rebuild_cache;
  long m_kind;
  rgy_key_t m_key;

 private:
  // False with the status set when a lookup failed or found the key taken.
  bool key_free(GCL_Status& st, rgy_key_t key, const GCL_String& value);
  // Keeps entry aside, answered with code, under the text of its key field
  // as the record holds it (the entry's body may have been cleared).
  void keep_unreadable(rgy_entry_h_t_struct* record, const RPO_RegistryEntry& entry, int code);
  void keep_unreadable(const GCL_String& key_text, const RPO_RegistryEntry& entry, int code);
  // Null while nothing is kept aside.
  RPO_RgyUnreadable* m_unreadable;
};

#endif
