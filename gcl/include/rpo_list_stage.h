// RPO_ListStage: a list's next contents, built aside (from the list's own
// items, or another list's as an assignment copies them) and taken whole by
// a commit that cannot fail. An owner that changes several lists, or a list
// beside other fields, stages each list first and commits once nothing can
// fail any more: a failure on the way leaves the owner as it was.
#ifndef VELO_RPO_LIST_STAGE_H
#define VELO_RPO_LIST_STAGE_H

template <class List>
class RPO_ListStage {
 public:
  // The list's own items, for additions.
  explicit RPO_ListStage(List& list) : RPO_ListStage(list, list) {}
  // Another list's items, under the list's own chunk size where the list's
  // assignment keeps it.
  RPO_ListStage(List& list, const List& from) : m_list(list), m_next(int(list.ChunkSize())) {
    m_next = from;
  }

  List& next() { return m_next; }

  // Takes the staged items; throws nothing.
  void commit() noexcept { m_list.Swap(m_next); }

 private:
  RPO_ListStage(const RPO_ListStage&) = delete;
  RPO_ListStage& operator=(const RPO_ListStage&) = delete;

  List& m_list;
  List m_next;
};

#endif
