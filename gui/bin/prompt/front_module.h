// querant: the Motif front end's module, <libdir>/velo/querant_motif.so
// beside the libraries the program runs with, loaded only as its owner left
// it, since its code runs as the caller: the module (and each library of
// ours it brings from beside libveloplatform) and every directory
// and link on the way to it belong to root, the caller or the libraries'
// owner, and no other account may write them (anybody, through a group
// with another member, or by an access control list's entry); and it is a
// whole shared object for this machine. Anything else is refused in one
// line that names the file and what to change.
#pragma once

#include <string>

#include "motif_front.h"

namespace front_module {

// The module's front end; null, with one line said, when it cannot be had.
const querant_motif_front_t *load();

// Whether an nsswitch.conf of this text reads the databases that give an
// account a group (passwd, group, initgroups) only from sources that list
// their every entry: local files. Others (a directory service) may hold
// members that no listing shows.
bool lists_every_account(const std::string &nsswitch);

}  // namespace front_module
