// querant: the Motif front end's module, <libdir>/velo/querant_motif.so
// beside the libraries the program runs with, loaded only as its owner left
// it, since its code runs as the caller: the module and every directory on
// the way to it belong to root, the caller or the libraries' owner, and no
// other account may write them (anybody, or through a group with another
// member); and it is a whole shared object for this machine. Anything else
// is refused in one line that names the file and what to change.
#pragma once

#include "motif_front.h"

namespace front_module {

// The module's front end; null, with one line said, when it cannot be had.
const querant_motif_front_t *load();

}  // namespace front_module
