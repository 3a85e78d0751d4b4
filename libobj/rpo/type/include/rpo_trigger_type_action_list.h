// RPO_TriggerTypeActionList: a dynamic collection of trigger-type actions,
// with an empty list nil shared by the whole process.
#ifndef VELO_RPO_TRIGGER_TYPE_ACTION_LIST_H
#define VELO_RPO_TRIGGER_TYPE_ACTION_LIST_H

#include "kt_cunmanaged.h"
#include "kt_tcollection.h"
#include "rpo_trigger_type_action.h"
#include "velorpo_export.h"

class VELORPO_API RPO_TriggerTypeActionList
    : public KT_TDynamicCollection<RPO_TriggerTypeAction, KT_CUnmanaged> {
  typedef KT_TDynamicCollection<RPO_TriggerTypeAction, KT_CUnmanaged> Base;

 public:
  explicit RPO_TriggerTypeActionList(int chunk) : Base(KT_TChunkFromInt(chunk)) {}
  RPO_TriggerTypeActionList(const RPO_TriggerTypeActionList& other) : Base(other) {}
  ~RPO_TriggerTypeActionList() override {}

  RPO_TriggerTypeActionList& operator=(const KT_TCollection<RPO_TriggerTypeAction>& other) override {
    Base::operator=(other);
    return *this;
  }
  RPO_TriggerTypeActionList& operator=(const Base& other) override {
    Base::operator=(other);
    return *this;
  }
  virtual RPO_TriggerTypeActionList& operator=(const RPO_TriggerTypeActionList& other) {
    Base::operator=(other);
    return *this;
  }

  // An empty list of chunk size 32.
  static RPO_TriggerTypeActionList nil;
};

#endif
