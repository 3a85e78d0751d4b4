// GCL_ErrMsgStack: the message stack of a GCL_Status, newest on top.
#ifndef VELO_GCL_ERR_MSG_STACK_H
#define VELO_GCL_ERR_MSG_STACK_H

#include "velogcl_export.h"

#include "gcl_string.h"
#include "tmpl_gcl_collections.h"

// Binds the unbounded stack template to GCL_String and adds no data of its own, so every copy and
// assignment is passed to the base.
class VELO_GCL_EXPORT GCL_ErrMsgStack : public KT_TUnboundedStack<GCL_String, KT_CUnmanaged> {
 public:
  typedef KT_TUnboundedStack<GCL_String, KT_CUnmanaged> Stack;

  GCL_ErrMsgStack() {}
  GCL_ErrMsgStack(const GCL_ErrMsgStack& other) : Stack(other) {}
  ~GCL_ErrMsgStack() override {}

  // Overrides with a covariant return type, so assignment through a base reference lands here too.
  GCL_ErrMsgStack& operator=(const KT_TStack<GCL_String>& other) override {
    Stack::operator=(other);
    return *this;
  }
  GCL_ErrMsgStack& operator=(const Stack& other) override {
    Stack::operator=(other);
    return *this;
  }
  virtual GCL_ErrMsgStack& operator=(const GCL_ErrMsgStack& other) {
    Stack::operator=(static_cast<const Stack&>(other));
    return *this;
  }
};

#endif
