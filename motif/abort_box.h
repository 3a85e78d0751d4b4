// The message box shared by the abort popups: an information box holding
// only its Cancel button.
#pragma once

#include <Xm/Xm.h>

// Makes the box "abortMessage" in shell with the given text, managed, its
// OK and Help buttons unmanaged; cancel is its cancel callback.
void au_makeAbortBox(Widget shell, XtCallbackProc cancel, XmString message);
