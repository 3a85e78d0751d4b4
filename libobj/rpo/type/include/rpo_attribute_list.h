// RPO_AttributeList: the attributes a VOB object hands to its caller.
#ifndef VELO_RPO_ATTRIBUTE_LIST_H
#define VELO_RPO_ATTRIBUTE_LIST_H

#include "kt_cunmanaged.h"
#include "kt_tcollection.h"
#include "rpo_attribute.h"
#include "velorpo_export.h"

class VELORPO_API RPO_AttributeList : public KT_TDynamicCollection<RPO_Attribute, KT_CUnmanaged> {
  typedef KT_TDynamicCollection<RPO_Attribute, KT_CUnmanaged> Base;

 public:
  explicit RPO_AttributeList(int chunk) : Base(KT_TChunkFromInt(chunk)) {}
  RPO_AttributeList(const RPO_AttributeList& other) : Base(other) {}
  ~RPO_AttributeList() override;

  RPO_AttributeList& operator=(const KT_TCollection<RPO_Attribute>& other) override {
    Base::operator=(other);
    return *this;
  }
  RPO_AttributeList& operator=(const Base& other) override {
    Base::operator=(other);
    return *this;
  }
  virtual RPO_AttributeList& operator=(const RPO_AttributeList& other) {
    Base::operator=(other);
    return *this;
  }

  // The position of the first attribute of the same type as attribute
  // (values are not compared), or -1.
  int FindType(const RPO_Attribute& attribute) const;
};

#endif
