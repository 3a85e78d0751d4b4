// RPO_VobRegionObserver: told of the region changes made through one registry
// (create, modify, remove) and of the flushes of its region cache, after they
// succeeded, in the order of attachment. The registry keeps only the
// address: detach an observer before destroying it.
#ifndef VELO_RPO_VOB_REGION_OBSERVER_H
#define VELO_RPO_VOB_REGION_OBSERVER_H

#include "rpo_observer.h"
#include "rpo_observer_list.h"

class RPO_VobRegion;

class VELORPO_API RPO_VobRegionObserver : public RPO_Observer {
 public:
  RPO_VobRegionObserver() {}
  RPO_VobRegionObserver(const RPO_VobRegionObserver& other) : RPO_Observer(other) {}
  RPO_VobRegionObserver& operator=(const RPO_VobRegionObserver& other) {
    RPO_Observer::operator=(other);
    return *this;
  }
  ~RPO_VobRegionObserver() override;

  virtual void created(const RPO_VobRegion& region) = 0;
  virtual void modified(const RPO_VobRegion& region) = 0;
  virtual void removed(const RPO_VobRegion& region) = 0;
  virtual void flushed() = 0;
};

// The attached observers' addresses; owns none.
typedef RPO_ObserverList<const RPO_VobRegionObserver> RPO_VobRegionObserverList;

#endif
