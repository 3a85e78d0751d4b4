// Telling the observers of a list, in the order of attachment (private to
// the registry units). The addresses are taken first, so an observer that
// detaches itself while being told does not upset the walk. Lists hold the
// addresses as given to attach (const); the callbacks may change the
// observer, which belongs to the caller that attached it.
#ifndef VELO_RPO_NOTIFY_H
#define VELO_RPO_NOTIFY_H

#include <vector>

#include "rpo_observer_list.h"

template <class O, class Tell>
void rpo_notify(const RPO_ObserverList<const O>* list, Tell tell) {
  if (!list) return;
  std::vector<O*> observers;
  for (unsigned i = 0; i < list->Length(); ++i) observers.push_back(const_cast<O*>((*list)[i]));
  for (O* observer : observers) tell(*observer);
}

#endif
