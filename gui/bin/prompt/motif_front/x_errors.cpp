// querant: what X and toolkit errors do to a question asked in Motif. A lost
// server or a fatal error abandons the question with PROMPT_EXIT_ABORT, never
// PROMPT_EXIT_NO, which scripts read as "no". An error that a resource value
// can cause (a font or colour that cannot be had) is shown and the question
// goes on, since the toolkit falls back to its defaults.
#include <X11/Intrinsic.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <signal.h>

#include "imsg.h"
#include "pfm.h"
#include "querant.h"
#include "ui_util.h"

namespace {

const char *request_name(int code) { return UiUtlRequestCodes[code >= 0 && code <= 120 ? code : 0]; }

int on_io_error(Display *display) {
  imsg_print(IMSG_ERROR, "Lost the connection to the X display \"%s\"; the question is abandoned.\n",
             -1, DisplayString(display));
  pfm_exit(PROMPT_EXIT_ABORT);
}

int on_error(Display *display, XErrorEvent *event) {
  if (!prompt_x_error_is_fatal(event->request_code, event->error_code)) {
    uiUtlXPrintError(display, event);
    return 0;
  }
  char text[80];
  XGetErrorText(display, event->error_code, text, sizeof text);
  imsg_print(IMSG_ERROR, "X error %s in request %s; the question is abandoned.\n", -1, text,
             request_name(event->request_code));
  pfm_exit(PROMPT_EXIT_ABORT);
}

__attribute__((noreturn)) void on_toolkit_error(String message) {
  imsg_print(IMSG_ERROR, "%s; the question is abandoned.\n", -1, message);
  pfm_exit(PROMPT_EXIT_ABORT);
}

}  // namespace

extern "C" {

int prompt_x_error_is_fatal(int request_code, int error_code) {
  if (error_code == BadFont) return 0;  // a font that failed to open, used later
  switch (request_code) {
    case X_OpenFont:
    case X_CloseFont:
    case X_QueryFont:
    case X_QueryTextExtents:
    case X_ListFonts:
    case X_ListFontsWithInfo:
    case X_AllocColor:
    case X_AllocNamedColor:
    case X_AllocColorCells:
    case X_AllocColorPlanes:
    case X_FreeColors:
    case X_LookupColor:
    case X_CreateGlyphCursor:
      return 0;
    default:
      return 1;
  }
}

void prompt_catch_x_errors(XtAppContext app) {
  // A request written to a server that has gone would end the process by
  // SIGPIPE without a word; ignored, the write fails and Xlib reports the
  // lost display to the handler below, as it does a read.
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
  XSetIOErrorHandler(on_io_error);
  XSetErrorHandler(on_error);
  XtAppSetErrorHandler(app, on_toolkit_error);
}

}  // extern "C"
