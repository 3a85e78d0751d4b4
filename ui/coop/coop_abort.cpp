// Coop: the abort popup's Cancel callback. The answer reaches the waiting
// loop through a flag: nothing may unwind out of a toolkit callback.
#include <dlfcn.h>

#include <X11/Intrinsic.h>

#include "coop_internal.h"


CoopAbortPopupProc CoopAbortPopupMaker() {
  // libvelomotif is not a needed library of ours; the program that loads
  // both supplies the popup maker. The lookup searches our own scope: the
  // program's global names and the group we were loaded with, so a module
  // that brings both privately (querant's Motif front end) supplies it too.
  return reinterpret_cast<CoopAbortPopupProc>(dlsym(RTLD_DEFAULT, "CoopGetAbortPopup"));
}

void abortCallback(Widget w, XtPointer client, XtPointer call) {
  (void)w;
  (void)client;
  (void)call;
  CoopTraceScope scope("abortCallback");
  if (g_coop.AbortPopup) XtPopdown(g_coop.AbortPopup);
  if (g_coop.WaitingFor == 1) g_coop.CoopAbortRequested = 1;
}
