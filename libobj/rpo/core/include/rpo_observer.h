// RPO_Observer: the base of the object library's observer classes. An
// observer is known by its own uuid, held on the heap; a copy carries a copy
// of that uuid, so it equals the observer it was copied from. Derived
// observers add their (pure) notification operations after the destructor.
#ifndef VELO_RPO_OBSERVER_H
#define VELO_RPO_OBSERVER_H

#include "rpo_uuid.h"
#include "velorpo_export.h"

class VELORPO_API RPO_Observer {
 public:
  RPO_Observer();
  RPO_Observer(const RPO_Observer& other);
  RPO_Observer& operator=(const RPO_Observer& other);
  virtual ~RPO_Observer();

  bool operator==(const RPO_Observer& other) const { return *m_id == *other.m_id; }
  bool operator!=(const RPO_Observer& other) const { return !(*this == other); }
  const RPO_Uuid& id() const { return *m_id; }

 private:
  RPO_Uuid* m_id;
};

#endif
