// GCL_ErrMsgStack: the message stack of a GCL_Status, newest on top.
#ifndef VELO_GCL_ERR_MSG_STACK_H
#define VELO_GCL_ERR_MSG_STACK_H

#include <vector>

#include "gcl_string.h"

class GCL_ErrMsgStack {
 public:
  GCL_ErrMsgStack() {}
  GCL_ErrMsgStack(const GCL_ErrMsgStack& other) : m_items(other.m_items) {}
  virtual ~GCL_ErrMsgStack() {}
  virtual GCL_ErrMsgStack& operator=(const GCL_ErrMsgStack& other) {
    if (this != &other) m_items = other.m_items;
    return *this;
  }

  void Push(const GCL_String& text) { m_items.push_back(text); }
  unsigned Cardinality() const { return unsigned(m_items.size()); }
  bool IsEmpty() const { return m_items.empty(); }
  // Index 0 is the top (the newest text).
  const GCL_String& FromTop(unsigned index) const { return m_items[m_items.size() - 1 - index]; }

 private:
  std::vector<GCL_String> m_items;
};

#endif
