// The object library's fixed work buffers: what it reads from the outside
// libraries into a buffer of its own fits in this many bytes, terminator
// included, or the call refuses it.
#ifndef VELO_RPO_BUFFERS_H
#define VELO_RPO_BUFFERS_H

#include <cstddef>

// Pathnames, selectors and their parts, mount paths and view roots.
constexpr size_t kRpoPathBuffer = 1024;
// Object names and view-tag names.
constexpr size_t kRpoNameBuffer = 256;

#endif
