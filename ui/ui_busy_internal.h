// The busy pointers' reset, for tests (private to libveloui).
#pragma once

// Frees every busy record and forgets the cursors, as at start.
void uiBusyResetForTests();
