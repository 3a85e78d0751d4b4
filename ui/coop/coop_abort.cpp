// Coop: the abort popup's Cancel callback. The answer reaches the waiting
// loop through a flag: nothing may unwind out of a toolkit callback.
#include <dlfcn.h>

#include <X11/Intrinsic.h>

#include "coop_internal.h"

Widget AbortPopup = nullptr;
int CoopAbortRequested = 0;

CoopAbortPopupProc CoopAbortPopupMaker() {
  // libvelomotif is not a needed library of ours; the program that loads
  // both supplies the popup maker.
  return reinterpret_cast<CoopAbortPopupProc>(dlsym(RTLD_DEFAULT, "CoopGetAbortPopup"));
}

void abortCallback(Widget w, XtPointer client, XtPointer call) {
  (void)w;
  (void)client;
  (void)call;
  CoopTraceScope scope("abortCallback");
  if (AbortPopup) XtPopdown(AbortPopup);
  if (WaitingFor == 1) CoopAbortRequested = 1;
}
