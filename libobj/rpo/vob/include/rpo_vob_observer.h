// RPO_VobObserver: told of every successful lock, unlock and access-rights
// change of any VOB of the process, once attached with
// RPO_Vob::attach_observer. The VOB keeps only its address.
#ifndef VELO_RPO_VOB_OBSERVER_H
#define VELO_RPO_VOB_OBSERVER_H

#include "rpo_observer.h"

class GCL_Credentials;
class RPO_Vob;

class VELORPO_API RPO_VobObserver : public RPO_Observer {
 public:
  RPO_VobObserver() {}
  RPO_VobObserver(const RPO_VobObserver& other) : RPO_Observer(other) {}
  RPO_VobObserver& operator=(const RPO_VobObserver& other) {
    RPO_Observer::operator=(other);
    return *this;
  }
  ~RPO_VobObserver() override {}

  virtual void locked(const RPO_Vob& vob) const = 0;
  virtual void unlocked(const RPO_Vob& vob) const = 0;
  // Called by no operation of the library.
  virtual void reserved_notification() = 0;
  virtual void access_rights_changed(const RPO_Vob& vob, const GCL_Credentials& credentials) const = 0;
};

#endif
