// querant's Motif front end (the module querant_motif.so): the toolkit
// started with an invisible top-level shell, and the Motif dialogs installed
// to answer the prompt. open_gui loads it once it has chosen Motif.
#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <Xm/Display.h>
#include <Xm/VirtKeys.h>
#include <Xm/Xm.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "imsg.h"
#include "motif_front.h"
#include "motif_prompt.h"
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

// The instance name XtOpenDisplay would give: RESOURCE_NAME, else the
// program's file name.
const char *ApplicationName(int argc, char **argv) {
  const char *name = std::getenv("RESOURCE_NAME");
  if (name != nullptr) return name;
  if (argc < 1 || argv[0] == nullptr || *argv[0] == '\0') return "main";
  const char *slash = std::strrchr(argv[0], '/');
  return slash != nullptr ? slash + 1 : argv[0];
}

// The toolkit's start, as XtVaAppInitialize does it, on the display that
// was opened to test it. Closing that test connection first would leave a
// server with no other client to reset, dropping the toolkit's own
// connection as it is made.
Widget StartToolkit(Display *display, int *argc_pointer, char **argv) {
  XtToolkitInitialize();
  XtAppContext app = XtCreateApplicationContext();
  XtAppSetFallbackResources(app, kFallbackResources);
  // Before the first resource value (the shell's fonts) reaches the server.
  prompt_catch_x_errors(app);
  XtDisplayInitialize(app, display, ApplicationName(*argc_pointer, argv), "querant", kOptions,
                      XtNumber(kOptions), argc_pointer, argv);
  return XtAppCreateShell(nullptr, "querant", applicationShellWidgetClass, display, nullptr, 0);
}

// The input method of the top-level shell: a server name that none has,
// so that none opens as the toolkit starts (the names "", "local" and
// "none" open the built-in one, with its Compose table, which in a UTF-8
// locale costs more than the rest of a dialog's start). The dialogs that
// take typing open the locale's own once they show.
char kNoInputMethod[] = "querant-no-input-method";

// Motif's key translator reads its table of keys at the keycode without
// looking whether the keycode is one: the event by which an input method
// hands over a composed character has keycode 0, read before the table.
// Such a keycode is no key of the keyboard, as Xt's own translator says.
void TranslateKey(Display *display, KeyCode keycode, Modifiers modifiers,
                  Modifiers *modifiers_return, KeySym *keysym_return) {
  int min = 0, max = 0;
  XDisplayKeycodes(display, &min, &max);
  if (keycode < min || keycode > max)
    XtTranslateKey(display, keycode, modifiers, modifiers_return, keysym_return);
  else
    XmTranslateKey(display, keycode, modifiers, modifiers_return, keysym_return);
}

// The default display, or null. A server that refuses the connection has
// its reason written straight to standard error by the X library: querant
// says in its own one line that the display cannot be opened, or asks on
// the terminal without a word.
Display *OpenDisplay() {
  int saved = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  int null = saved >= 0 ? open("/dev/null", O_WRONLY | O_CLOEXEC) : -1;
  bool quiet = null >= 0 && dup2(null, STDERR_FILENO) >= 0;
  if (null >= 0) close(null);
  Display *display = XOpenDisplay(nullptr);
  if (quiet) dup2(saved, STDERR_FILENO);
  if (saved >= 0) close(saved);
  return display;
}

// 1 with the dialogs installed; 0 when the display cannot be opened.
int Start(int *argc_pointer, char **argv) {
  XtSetLanguageProc(nullptr, uiUtlLanguageProc, nullptr);
  Display *display = OpenDisplay();
  if (display == nullptr) return 0;

  Widget top = StartToolkit(display, argc_pointer, argv);
  XmGetXmDisplay(display);  // which sets Motif's translator, to be wrapped
  XtSetKeyTranslator(display, TranslateKey);
  uiUtlLoadScheme(display);

  int screen = DefaultScreen(display);
  XtSetMappedWhenManaged(top, False);
  XtVaSetValues(top, XtNwidth, 1, XtNheight, 1, XtNx, DisplayWidth(display, screen) / 2, XtNy,
                DisplayHeight(display, screen) / 2, nullptr);
  // The first shell realised opens the display's one input method.
  XtVaSetValues(top, XmNinputMethod, kNoInputMethod, nullptr);
  XtRealizeWidget(top);

  imsg_use_window(&kOutput);
  imsg_use_prompt_procs(imsg_xm_prompt_procs, top);
  return 1;
}

}  // namespace

extern "C" int send_out(void *, const char *text) { return std::fprintf(stderr, "%s", text); }

// The one name the module exports.
extern "C" __attribute__((visibility("default"))) const querant_motif_front_t querant_motif_front =
    {Start, set_password_flag};
