// A Motif front end that lacks a name it uses, as one built against other
// libraries would: querant refuses it as it loads, before any question.
#include "motif_front.h"

extern "C" int querant_front_missing_name(int *argc_pointer);  // defined nowhere

namespace {

int Start(int *argc_pointer, char **) { return querant_front_missing_name(argc_pointer); }
void SetPassword() {}

}  // namespace

extern "C" __attribute__((visibility("default"))) const querant_motif_front_t querant_motif_front =
    {Start, SetPassword};
