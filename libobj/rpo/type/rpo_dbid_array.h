// RPO_DbidArray: the database ids of a list of object handles in list
// order, as the VOB library takes them (only the ids; not their VOBs).
#ifndef VELO_RPO_DBID_ARRAY_H
#define VELO_RPO_DBID_ARRAY_H

#include <cstdint>

class RPO_DbidArray {
 public:
  template <class List>
  explicit RPO_DbidArray(const List& list)
      : m_count(int(list.Length())), m_ids(new uint32_t[list.Length() + 1]) {
    for (unsigned i = 0; i < list.Length(); ++i) m_ids[i] = list[i].dbid();
  }
  ~RPO_DbidArray() { delete[] m_ids; }
  RPO_DbidArray(const RPO_DbidArray&) = delete;
  RPO_DbidArray& operator=(const RPO_DbidArray&) = delete;

  const uint32_t* ids() const { return m_ids; }
  int count() const { return m_count; }

 private:
  int m_count;
  uint32_t* m_ids;
};

#endif
