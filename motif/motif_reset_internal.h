// Resets of libvelomotif's module state, for tests (private): widgets,
// cursors and atoms of an earlier X server are forgotten, as at start.
#pragma once

namespace motif_prompt {
void ResetForTests();  // the prompt dialogs' state
}
void auHelpResetForTests();          // the context-help cursor
void coopAbortPopupResetForTests();  // the Coop abort popup
void snapinResetForTests();          // the snap-in callback and abort popup

inline void motifResetForTests() {
  motif_prompt::ResetForTests();
  auHelpResetForTests();
  coopAbortPopupResetForTests();
  snapinResetForTests();
}
