// RPO_ListBaseActiveIterator<T>: walks an RPO_ListBase<T> from index 0,
// reading the length at every step, so items appended during a walk are
// reached and a list shortened during a walk ends it early.
#ifndef VELO_RPO_LIST_BASE_ACTIVE_ITERATOR_H
#define VELO_RPO_LIST_BASE_ACTIVE_ITERATOR_H

#include <cstdint>

#include "rpo_list_base.h"

template <class T>
class RPO_ListBaseActiveIterator {
 public:
  explicit RPO_ListBaseActiveIterator(const RPO_ListBase<T>& list) : m_list(&list), m_index(0) {
    Reset();
  }
  ~RPO_ListBaseActiveIterator() {}

  void Reset() { m_index = m_list->Length() != 0 ? 0 : -1; }
  bool IsDone() const { return m_index < 0 || static_cast<unsigned>(m_index) >= m_list->Length(); }
  bool Next() {
    ++m_index;
    return !IsDone();
  }
  T* CurrentItem() { return IsDone() ? nullptr : &const_cast<RPO_ListBase<T>*>(m_list)->operator[](m_index); }
  const T* CurrentItem() const { return IsDone() ? nullptr : &(*m_list)[static_cast<unsigned>(m_index)]; }

 private:
  const RPO_ListBase<T>* m_list;
  int32_t m_index;
};

#endif
