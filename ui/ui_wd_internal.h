// The working-directory field's reset, for tests (private to libveloui).
#pragma once

// Forgets the field and its dependents, as at start.
void uiWdResetForTests();
