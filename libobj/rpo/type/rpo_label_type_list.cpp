/*
 * Instantiates the shared list template for label type handles.
 */
#include "rpo_label_type_list.h"

template class RPO_ListBase<RPO_LabelType>;
