// The steps the registry factories share (private to the registry units):
// a lookup answered from the factory's cache, the listing of that cache, and
// the replacement of an entry that never loses it.
#ifndef VELO_RPO_RGY_REPLACE_H
#define VELO_RPO_RGY_REPLACE_H

#include <memory>

#include "gcl_status.h"
#include "rpo_rgy_factory.h"
#include "rpo_status_codes.h"
#include "rpo_uuid.h"

namespace rpo_rgy {

// A cache key as the registry is searched by; made only when a find has to
// ask the registry, never for a hit.
inline const GCL_String& registry_text(const GCL_String& name) { return name; }
inline GCL_String registry_text(const RPO_Uuid& uuid) { return uuid.str(); }

// The cached entry of key, asking the registry only when ask_registry is
// true. The cache is filled first when it waits for that, judged by the fill
// alone: a failure the caller's status held does not count, and
// RPO_E_BAD_OBJECT (an entry that could not be read) lets the lookup go on
// with what was read. A key whose entry could not be read is answered with
// that failure and the entry as far as it was read, or asked again when
// the caller lets it ask the registry, so that a mended entry is found.
template <class Cache, class Key, class Handle>
GCL_Status& find(RPO_RgyFactory& factory, const Cache& cache, GCL_Status& st, const Key& key,
                 Handle& out, bool ask_registry) {
  if (factory.rebuild_cache()) {
    GCL_Status fill;
    factory.build_cache(fill);
    if (!fill.is_ok()) {
      st = fill;
      if (fill.value() != RPO_E_BAD_OBJECT) return st;
    }
  }
  if (const auto* cached = cache.Lookup(key)) {
    out = *cached;
    // A run of finds keeps a status that is already ok and empty.
    if (!st.is_ok() || st.get_message_stack()) st.set_ok();
    return st;
  }
  if (ask_registry) {
    factory.find_entry(st, registry_text(key), out);
    return st;
  }
  int code = 0;
  if (const RPO_RegistryEntry* kept = factory.unreadable(registry_text(key), code)) {
    GCL_Status same_kind;
    out = Handle(same_kind, *kept);
    st.reset(code);
    return st;
  }
  st.set(RPO_E_NOT_FOUND);
  return st;
}

// Every cached entry, after filling the cache when it waits for that. The
// entries the last fill could not read are looked up again by their key,
// so that a mended one is listed and one still bad gives its failure (a
// list is never answered whole without it), while the good ones cost
// nothing; the whole kind is listed again only when such a lookup fails.
template <class Cache, class List>
GCL_Status& list(RPO_RgyFactory& factory, const Cache& cache, GCL_Status& st, List& out) {
  out.Clear();
  st.set_ok();
  if (factory.rebuild_cache() || !factory.reread_unreadable(st)) {
    factory.build_cache(st);
    if (!st.is_ok() && st.value() != RPO_E_BAD_OBJECT) return st;
  }
  out.Preallocate(cache.Extent());
  for (unsigned b = 0; b < cache.NumberOfBuckets(); ++b)
    for (unsigned i = 0; i < cache.Length(b); ++i) out.Append(cache.ValueAt(b, i));
  return st;
}

// A copy of the other's cache, or an empty one when it has none.
template <class Cache>
Cache* copy_cache(const Cache* other) {
  return other ? new Cache(*other) : new Cache;
}

// A factory's assignment: the other's cache copied aside, then the rest
// (assign_rest: the base factory's part, whole or not at all), then the
// copy taken in place of the cache held, so that a failure leaves the
// factory as it was.
template <class Cache, class AssignRest>
void assign_with_cache(Cache*& cache, const Cache* other, AssignRest assign_rest) {
  std::unique_ptr<Cache> copy(copy_cache(other));
  assign_rest();
  delete cache;
  cache = copy.release();
}

// Removes the entry whose key field holds text (in region, or null) and adds
// changed in its place. When the add fails, original is added back (with
// the usual key checks and retries); the status keeps the add's failure,
// and a line naming the entry (what, then name) when it cannot be put
// back. False with the status set when anything failed.
bool replace(RPO_RgyFactory& factory, GCL_Status& st, const char* region, rgy_key_t key,
             const GCL_String& text, const RPO_RegistryEntry& changed,
             const RPO_RegistryEntry& original, const char* what, const GCL_String& name);

}  // namespace rpo_rgy

#endif
