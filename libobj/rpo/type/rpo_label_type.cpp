/*
 * Instantiates the shared type handle template over the label type rep.
 */
#include "rpo_label_type.h"

template class RPO_TypeFamily<RPO_LabelTypeRep>;
