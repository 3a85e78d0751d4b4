// querant: the choice of front end. With a display and -prefer_gui (or a
// forced GUI) the toolkit starts with an invisible top-level shell and the
// Motif dialogs answer the prompt; otherwise nothing is installed and the
// message layer asks on the terminal.
#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <X11/StringDefs.h>

#include <cstdio>
#include <cstdlib>

#include "imsg.h"
#include "ks.h"
#include "motif_prompt.h"
#include "pfm.h"
#include "querant.h"
#include "ui_scheme.h"
#include "ui_util.h"

extern "C" int send_out(void *context, const char *text);

namespace {

XrmOptionDescRec kOptions[] = {
    {const_cast<char *>("-fontset"), const_cast<char *>("*xtDefaultFontSet"), XrmoptionSepArg,
     nullptr}};

String kFallbackResources[] = {const_cast<char *>("*schemeFileList: Tarsel"),
                               const_cast<char *>("*paletteFileList: TarselPalette"),
                               const_cast<char *>("*baseScheme: Base"), nullptr};

// Stays valid for the rest of the process.
const imsg_window_t kOutput = {send_out, nullptr};

// The toolkit's start, as XtVaAppInitialize does it, but reporting a display
// that cannot be opened instead of ending the process.
Widget StartToolkit(int *argc_pointer, char **argv) {
  XtToolkitInitialize();
  XtAppContext app = XtCreateApplicationContext();
  XtAppSetFallbackResources(app, kFallbackResources);
  // Before the first resource value (the shell's fonts) reaches the server.
  prompt_catch_x_errors(app);
  Display *display = XtOpenDisplay(app, nullptr, nullptr, "querant", kOptions,
                                   XtNumber(kOptions), argc_pointer, argv);
  if (display == nullptr) return nullptr;
  return XtAppCreateShell(nullptr, "querant", applicationShellWidgetClass, display, nullptr, 0);
}

}  // namespace

extern "C" int send_out(void *, const char *text) { return std::fprintf(stderr, "%s", text); }

extern "C" int open_gui(int *argc_pointer, char **argv, cmd_args *record) {
  XtSetLanguageProc(nullptr, uiUtlLanguageProc, nullptr);

  const char *display_name = std::getenv("DISPLAY");
  bool motif = ks_force_gui(display_name) ||
               (display_name != nullptr && *display_name != '\0' && record->prefer_gui);
  if (!motif) return 0;

  Widget top = nullptr;
  if (Display *probe = XOpenDisplay(nullptr)) {
    XCloseDisplay(probe);
    top = StartToolkit(argc_pointer, argv);
  }
  if (top == nullptr) {
    if (ks_force_gui(nullptr)) pfm_exit(13);
    return 0;
  }

  Display *display = XtDisplay(top);
  uiUtlLoadScheme(display);

  int screen = DefaultScreen(display);
  XtSetMappedWhenManaged(top, False);
  XtVaSetValues(top, XtNwidth, 1, XtNheight, 1, XtNx, DisplayWidth(display, screen) / 2, XtNy,
                DisplayHeight(display, screen) / 2, nullptr);
  XtRealizeWidget(top);

  imsg_use_window(&kOutput);
  imsg_use_prompt_procs(imsg_xm_prompt_procs, top);
  return 1;
}
