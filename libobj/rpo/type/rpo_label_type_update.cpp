/*
 * Label type update record; converting from another update is left wholly to the family base.
 */
#include "rpo_label_type_update.h"

template class RPO_TypeFamilyUpdate<RPO_Update::LabelTypeUpdate>;

RPO_LabelTypeUpdate::RPO_LabelTypeUpdate() {}

RPO_LabelTypeUpdate::RPO_LabelTypeUpdate(const RPO_Update& other) : RPO_TypeFamilyUpdate(other) {}

RPO_LabelTypeUpdate::~RPO_LabelTypeUpdate() {}
