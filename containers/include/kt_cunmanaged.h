// Storage-manager tag of the container templates: plain global allocation,
// no pooling. It has no members; the templates take it only as a parameter.
#ifndef KT_CUNMANAGED_H
#define KT_CUNMANAGED_H

class KT_CUnmanaged {};

#endif
