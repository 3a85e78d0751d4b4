// The input method of the prompt dialogs (private to libvelomotif). Opened,
// it has read the locale's Compose table, which in a UTF-8 locale costs
// more than all the rest of a dialog's start: a dialog that takes typing
// opens it once it shows, before the first key typed into it is handled.
#pragma once

#include <X11/Intrinsic.h>

#pragma GCC visibility push(hidden)

namespace motif_prompt {

// Watches for the dialog shell `shell` to map: DialogShown then runs, and
// opens the input method for the text fields at or below `typing` (null:
// the dialog takes no typing). Call before the dialog is shown.
void WhenShown(Widget shell, Widget typing);

// Opens the display's input method where none is open, and gives it to
// every editable text field at or below `root`: composing works in the
// field that has the focus from its next key on, and keys that wait in the
// queue meanwhile go through it too.
void OpenInputMethod(Widget root);

}  // namespace motif_prompt

#pragma GCC visibility pop
