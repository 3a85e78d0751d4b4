// velo::rpo alone: an attribute kind named and a uuid written.
#include <cstdio>

#include "rpo_attribute_type_info.h"
#include "rpo_uuid.h"

int main() {
  std::printf("libvelorpo alone: %s %s\n", RPO_AttributeTypeInfo::TypeToString(2),
              RPO_Uuid().str().c_str());
  return 0;
}
