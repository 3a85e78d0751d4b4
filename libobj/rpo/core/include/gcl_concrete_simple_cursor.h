// GCL_ConcreteSimpleCursor<T>: the simple cursor over nothing: done at once,
// with cursor status 0.
#ifndef VELO_GCL_CONCRETE_SIMPLE_CURSOR_H
#define VELO_GCL_CONCRETE_SIMPLE_CURSOR_H

#include "gcl_simple_cursor.h"

template <class T>
class GCL_ConcreteSimpleCursor : public GCL_SimpleCursor<T> {
 public:
  GCL_ConcreteSimpleCursor() : GCL_SimpleCursor<T>(32) {}

  void ResetDerived() override {}
  bool NextChunk(GCL_Status&) override { return false; }
};

#endif
