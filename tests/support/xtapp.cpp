/*
 * Starts the server, opens a display on it, then realises a shell; a failure in either of the
 * first two returns early with top still null, so ok() is false.
 */
#include "support/xtapp.h"

#include <X11/Shell.h>
#include <X11/StringDefs.h>

namespace velo_test {

XtTestApp::XtTestApp(const std::string &app_class, const std::string &screen) : xvfb_(screen) {
  if (!xvfb_.ok()) return;
  XtToolkitInitialize();
  app = XtCreateApplicationContext();
  int argc = 1;
  char name[] = "velo_test";
  char *argv[] = {name, nullptr};
  display = XtOpenDisplay(app, nullptr, name, app_class.c_str(), nullptr, 0, &argc, argv);
  if (display == nullptr) return;
  // Xt stops with an error on realising a shell of zero width or height, hence 1 by 1.
  top = XtVaAppCreateShell(name, app_class.c_str(), applicationShellWidgetClass, display,
                           XtNmappedWhenManaged, False, XtNwidth, 1, XtNheight, 1, nullptr);
  XtRealizeWidget(top);
}

}  // namespace velo_test
