// RPO_VobRgyTagObserver: told of the VOB tag changes made through one region
// (create, modify, remove) and of the flushes of its tag cache, after they
// succeeded, in the order of attachment. The region keeps only the address:
// detach an observer before destroying it.
#ifndef VELO_RPO_VOB_RGY_TAG_OBSERVER_H
#define VELO_RPO_VOB_RGY_TAG_OBSERVER_H

#include "rpo_observer.h"
#include "rpo_observer_list.h"

class RPO_VobRegistryTag;

class VELORPO_API RPO_VobRgyTagObserver : public RPO_Observer {
 public:
  RPO_VobRgyTagObserver() {}
  RPO_VobRgyTagObserver(const RPO_VobRgyTagObserver& other) : RPO_Observer(other) {}
  RPO_VobRgyTagObserver& operator=(const RPO_VobRgyTagObserver& other) {
    RPO_Observer::operator=(other);
    return *this;
  }
  ~RPO_VobRgyTagObserver() override;

  virtual void created(const RPO_VobRegistryTag& tag) = 0;
  virtual void modified(const RPO_VobRegistryTag& tag) = 0;
  virtual void removed(const RPO_VobRegistryTag& tag) = 0;
  virtual void flushed() = 0;
};

// The attached observers' addresses; owns none.
typedef RPO_ObserverList<const RPO_VobRgyTagObserver> RPO_VobRgyTagObserverList;

#endif
