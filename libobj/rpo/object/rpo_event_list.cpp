// RPO_EventList: a dynamic collection of events.
#include "rpo_event_list.h"

// The int is converted to the collection's own chunk type first.
RPO_EventList::RPO_EventList(int chunk) : Base(KT_TChunkFromInt(chunk)) {}

RPO_EventList::~RPO_EventList() {}

// The assignments forward to the base but return the derived type, so chained assignments keep it.
RPO_EventList& RPO_EventList::operator=(const KT_TCollection<RPO_Event>& other) {
  Base::operator=(other);
  return *this;
}

RPO_EventList& RPO_EventList::operator=(const Base& other) {
  Base::operator=(other);
  return *this;
}

RPO_EventList& RPO_EventList::operator=(const RPO_EventList& other) {
  Base::operator=(other);
  return *this;
}
