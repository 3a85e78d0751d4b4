// RPO_TriggerTypeRestrictionList: a dynamic collection of trigger-type restrictions,
// with an empty list nil shared by the whole process.
#ifndef VELO_RPO_TRIGGER_TYPE_RESTRICTION_LIST_H
#define VELO_RPO_TRIGGER_TYPE_RESTRICTION_LIST_H

#include "kt_cunmanaged.h"
#include "kt_tcollection.h"
#include "rpo_trigger_type_restriction.h"
#include "velorpo_export.h"

// Holds trigger-type restrictions by value in a growable collection, adding only construction and
// assignment to the base. Whichever form the source takes, assignment ends in the base's operator,
// and the result is typed as this list.
class VELORPO_API RPO_TriggerTypeRestrictionList
    : public KT_TDynamicCollection<RPO_TriggerTypeRestriction, KT_CUnmanaged> {
  typedef KT_TDynamicCollection<RPO_TriggerTypeRestriction, KT_CUnmanaged> Base;

 public:
  explicit RPO_TriggerTypeRestrictionList(int chunk) : Base(KT_TChunkFromInt(chunk)) {}
  RPO_TriggerTypeRestrictionList(const RPO_TriggerTypeRestrictionList& other) : Base(other) {}
  ~RPO_TriggerTypeRestrictionList() override {}

  RPO_TriggerTypeRestrictionList& operator=(const KT_TCollection<RPO_TriggerTypeRestriction>& other) override {
    // The qualified name turns off virtual dispatch; a plain call through the base would come back
    // to this override and recurse without end.
    Base::operator=(other);
    return *this;
  }
  RPO_TriggerTypeRestrictionList& operator=(const Base& other) override {
    Base::operator=(other);
    return *this;
  }
  // Declared by hand since the compiler would otherwise supply a non-virtual copy assignment; the
  // argument then binds to the base's overload for its own type, the closest match.
  virtual RPO_TriggerTypeRestrictionList& operator=(const RPO_TriggerTypeRestrictionList& other) {
    Base::operator=(other);
    return *this;
  }

  // An empty list of chunk size 32.
  static RPO_TriggerTypeRestrictionList nil;
};

#endif
