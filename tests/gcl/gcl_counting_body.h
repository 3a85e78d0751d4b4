// CountingBody: a body that counts its deletions (reset `destroyed` before
// counting) and is null when its value is 0.
#pragma once

#include "gcl_handle.h"

struct CountingBody : GCL_Body {
  inline static int destroyed = 0;
  explicit CountingBody(int v) : value(v) {}
  ~CountingBody() override { ++destroyed; }
  bool is_null() const override { return value == 0; }
  bool operator==(const GCL_Body* other) const override {
    const CountingBody* b = static_cast<const CountingBody*>(other);
    return (b ? b->value : 0) == value;
  }
  int value;
};
