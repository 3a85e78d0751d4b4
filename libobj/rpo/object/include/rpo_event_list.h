// RPO_EventList: the events an object's listing fills, newest first. The
// caller makes it with the chunk size of its choice.
#ifndef VELO_RPO_EVENT_LIST_H
#define VELO_RPO_EVENT_LIST_H

#include "kt_cunmanaged.h"
#include "kt_tcollection.h"
#include "rpo_event.h"
#include "velorpo_export.h"

class VELORPO_API RPO_EventList : public KT_TDynamicCollection<RPO_Event, KT_CUnmanaged> {
  typedef KT_TDynamicCollection<RPO_Event, KT_CUnmanaged> Base;

 public:
  explicit RPO_EventList(int chunk);
  RPO_EventList(const RPO_EventList& other) : Base(other) {}
  ~RPO_EventList() override;

  RPO_EventList& operator=(const KT_TCollection<RPO_Event>& other) override;
  RPO_EventList& operator=(const Base& other) override;
  virtual RPO_EventList& operator=(const RPO_EventList& other);
};

#endif
