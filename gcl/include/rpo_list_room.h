// RPO_ListRoom: sizes a list ahead of a listing that appends item by item.
// A list grows by one chunk when it is full and copies every item it holds
// into the new storage, so appending n items one by one costs about
// n * n / (2 * chunk) copies. Asking for room before each append or batch
// keeps the storage at least doubling instead, through the list's own
// Preallocate: each item is then copied a bounded number of times, and the
// list's items and their order are what the appends alone would give.
#ifndef VELO_RPO_LIST_ROOM_H
#define VELO_RPO_LIST_ROOM_H

template <class List>
class RPO_ListRoom {
 public:
  // Counts from what the list holds now.
  explicit RPO_ListRoom(List& list) : m_list(list), m_room(list.Length()) {}

  // Room for `more` items after the ones the list holds.
  void ahead(unsigned more) {
    const unsigned want = m_list.Length() + more;
    if (want <= m_room) return;
    m_room = want > 2 * m_room ? want : 2 * m_room;
    m_list.Preallocate(m_room);
  }

 private:
  List& m_list;
  unsigned m_room;
};

#endif
