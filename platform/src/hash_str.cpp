// String hash tables of the stand-in: string keys, one pointer cell per key.
#include "hash.h"

#include <string>
#include <unordered_map>

struct hash_str_table {
  // Nodes of an unordered_map never move, so cell and key addresses handed
  // out stay valid while the table lives.
  std::unordered_map<std::string, void *> cells;
};

extern "C" {

hash_table_t hash_str_create(int size, int value_size, int copy_keys) {
  (void)value_size;
  (void)copy_keys;  // keys are always copied: no caller relies on sharing them
  auto *t = new hash_str_table;
  if (size > 0) t->cells.reserve(size_t(size));
  return t;
}

static int fill(std::unordered_map<std::string, void *>::iterator it, const char **key_slot,
                void ***value_slot) {
  if (key_slot) *key_slot = it->first.c_str();
  if (value_slot) *value_slot = &it->second;
  return 1;
}

int hash_str_enter(hash_table_t table, const char *key, const char **key_slot, void ***value_slot) {
  if (!table || !key) return 0;
  auto res = table->cells.emplace(key, nullptr);
  fill(res.first, key_slot, value_slot);
  return res.second ? 0 : 1;
}

int hash_str_lookup(hash_table_t table, const char *key, const char **key_slot, void ***value_slot) {
  if (!table || !key) return 0;
  auto it = table->cells.find(key);
  if (it == table->cells.end()) return 0;
  return fill(it, key_slot, value_slot);
}

void hash_delete_ht(hash_table_t *table) {
  if (!table) return;
  delete *table;
  *table = nullptr;
}

}  // extern "C"
