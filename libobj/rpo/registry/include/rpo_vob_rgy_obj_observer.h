// RPO_VobRgyObjObserver: told of the VOB registry object changes made through
// one registry (create, modify, remove, forced removal) and of the flushes of
// its object cache, after they succeeded, in the order of attachment. The
// registry keeps only the address: detach an observer before destroying it.
#ifndef VELO_RPO_VOB_RGY_OBJ_OBSERVER_H
#define VELO_RPO_VOB_RGY_OBJ_OBSERVER_H

#include "rpo_observer.h"
#include "rpo_observer_list.h"

class RPO_VobRegistryObject;

class VELORPO_API RPO_VobRgyObjObserver : public RPO_Observer {
 public:
  RPO_VobRgyObjObserver() {}
  RPO_VobRgyObjObserver(const RPO_VobRgyObjObserver& other) : RPO_Observer(other) {}
  RPO_VobRgyObjObserver& operator=(const RPO_VobRgyObjObserver& other) {
    RPO_Observer::operator=(other);
    return *this;
  }
  ~RPO_VobRgyObjObserver() override;

  virtual void created(const RPO_VobRegistryObject& object) = 0;
  virtual void modified(const RPO_VobRegistryObject& object) = 0;
  virtual void removed(const RPO_VobRegistryObject& object) = 0;
  virtual void flushed() = 0;
};

// The attached observers' addresses; owns none.
typedef RPO_ObserverList<const RPO_VobRgyObjObserver> RPO_VobRgyObjObserverList;

#endif
