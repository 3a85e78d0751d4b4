// X error printing and the fatal X error handler of the X tools.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ui_util.h"

// Reports an X protocol error on stderr and then ends the process. Xlib's error event goes to the
// handler, which has it printed and then aborts or exits, so control never returns to Xlib. The
// printer can also be called alone, and then its caller goes on. Its request names come from this
// table, indexed by major opcode: 8 gives "X_MapWindow". Entry 0 is the fallback text, so entries
// must keep their positions.
const char *const UiUtlRequestCodes[121] = {
    "Oops, invalid request code!", "X_CreateWindow", "X_ChangeWindowAttributes",
    "X_GetWindowAttributes", "X_DestroyWindow", "X_DestroySubwindows", "X_ChangeSaveSet",
    "X_ReparentWindow", "X_MapWindow", "X_MapSubwindows", "X_UnmapWindow", "X_UnmapSubwindows",
    "X_ConfigureWindow", "X_CirculateWindow", "X_GetGeometry", "X_QueryTree", "X_InternAtom",
    "X_GetAtomName", "X_ChangeProperty", "X_DeleteProperty", "X_GetProperty", "X_ListProperties",
    "X_SetSelectionOwner", "X_GetSelectionOwner", "X_ConvertSelection", "X_SendEvent",
    "X_GrabPointer", "X_UngrabPointer", "X_GrabButton", "X_UngrabButton",
    "X_ChangeActivePointerGrab", "X_GrabKeyboard", "X_UngrabKeyboard", "X_GrabKey", "X_UngrabKey",
    "X_AllowEvents", "X_GrabServer", "X_UngrabServer", "X_QueryPointer", "X_GetMotionEvents",
    "X_TranslateCoords", "X_WarpPointer", "X_SetInputFocus", "X_GetInputFocus", "X_QueryKeymap",
    "X_OpenFont", "X_CloseFont", "X_QueryFont", "X_QueryTextExtents", "X_ListFonts",
    "X_ListFontsWithInfo", "X_SetFontPath", "X_GetFontPath", "X_CreatePixmap", "X_FreePixmap",
    "X_CreateGC", "X_ChangeGC", "X_CopyGC", "X_SetDashes", "X_SetClipRectangles", "X_FreeGC",
    "X_ClearArea", "X_CopyArea", "X_CopyPlane", "X_PolyPoint", "X_PolyLine", "X_PolySegment",
    "X_PolyRectangle", "X_PolyArc", "X_FillPoly", "X_PolyFillRectangle", "X_PolyFillArc",
    "X_PutImage", "X_GetImage", "X_PolyText", "X_PolyText", "X_ImageText", "X_ImageText",
    "X_CreateColormap", "X_FreeColormap", "X_CopyColormapAndFree", "X_InstallColormap",
    "X_UninstallColormap", "X_ListInstalledColormaps", "X_AllocColor", "X_AllocNamedColor",
    "X_AllocColorCells", "X_AllocColorPlanes", "X_FreeColors", "X_StoreColors",
    "X_StoreNamedColor", "X_QueryColors", "X_LookupColor", "X_CreateCursor", "X_CreateGlyphCursor",
    "X_FreeCursor", "X_RecolorCursor", "X_QueryBestSize", "X_QueryExtension", "X_ListExtensions",
    "X_ChangeKeyboardMapping", "X_GetKeyboardMapping", "X_ChangeKeyboardControl",
    "X_GetKeyboardControl", "X_Bell", "X_ChangePointerControl", "X_GetPointerControl",
    "X_SetScreenSaver", "X_GetScreenSaver", "X_ChangeHosts", "X_ListHosts", "X_SetAccessControl",
    "X_SetCloseDownMode", "X_KillClient", "X_RotateProperties", "X_ForceScreenSaver",
    "X_SetPointerMapping", "X_GetPointerMapping", "X_SetModifierMapping", "X_GetModifierMapping",
    "X_NoOperation",
};

// Returns 0 for a null event, otherwise the result of the last fprintf, not a total. The display
// must be valid whenever there is an event, since NextRequest reads from it.
int uiUtlXPrintError(Display *display, XErrorEvent *event) {
  if (event == nullptr) return 0;  // nothing to print
  // XGetErrorText cuts a longer message to fit these 80 bytes.
  char text[80];
  XGetErrorText(display, event->error_code, text, sizeof text);
  int code = event->request_code;
  // request_code is an unsigned char, so only the upper bound needs a check. An extension's opcode
  // such as 130 is past the table and takes entry 0; the number itself is still printed below.
  const char *request = UiUtlRequestCodes[code <= 120 ? code : 0];
  // Ids and serials are unsigned long here; the text keeps its int form.
  std::fprintf(stderr, "X Error of failed request:  ");
  std::fprintf(stderr, "%s\n", text);
  std::fprintf(stderr, "Major opcode of failed request:  %d", code);
  std::fprintf(stderr, "  %s\n", request);
  std::fprintf(stderr, "Minor opcode of failed request:  %d\n", static_cast<int>(event->minor_code));
  std::fprintf(stderr, "Resource id in failed request:  %d\n", static_cast<int>(event->resourceid));
  std::fprintf(stderr, "Serial number of failed request:  %d\n", static_cast<int>(event->serial));
  // NextRequest: the display's last request serial plus 1.
  return std::fprintf(stderr, "Next serial number to be used:  %d\n",
                      static_cast<int>(NextRequest(display)));
}

// Has the signature XSetErrorHandler expects, but never returns its int. A null event prints
// nothing and still ends the process.
int uiUtlXErrorHandler(Display *display, XErrorEvent *event) {
  uiUtlXPrintError(display, event);
  // ZEP_DUMP set and made only of "0" characters (or empty) asks for a core.
  const char *dump = std::getenv("ZEP_DUMP");
  // "" gives 0 == 0 and "00" gives 2 == 2, so both abort; "01" gives 1 against 2 and falls through
  // to the exit. abort runs no atexit handlers.
  if (dump != nullptr && std::strspn(dump, "0") == std::strlen(dump)) std::abort();
  std::exit(1);
}
