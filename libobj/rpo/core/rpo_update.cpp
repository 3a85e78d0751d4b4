// RPO_Update: its destructor is the class's one out-of-line member, so that
// the virtual table lives in this library.
#include "rpo_update.h"

RPO_Update::~RPO_Update() {}
