// Every exported function of libveloui and libvelomotif that takes a text,
// or a pointer to data it reads or fills, given a null one: each answers
// the failure value its interface already has (a status, 0, null, or the
// exit its interface makes), never a signal. The table is checked against
// what the two shared libraries export.
#include <gtest/gtest.h>
#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <Xm/Form.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/Text.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "au_widget.h"
#include "au_xmstring.h"
#include "coop.h"
#include "libvelomotif.h"
#include "libveloui.h"
#include "pad.h"
#include "sel.h"
#include "snapin.h"
#include "support/null_table.h"
#include "support/tempdir.h"
#include "support/xvfb.h"
#include "tlist.h"
#include "ui_exec.h"
#include "ui_icon.h"
#include "ui_scheme.h"
#include "ui_tree.h"
#include "ui_uid.h"
#include "ui_util.h"
#include "ui_wd.h"

namespace {

using velo_test::NullExempt;
using velo_test::NullRow;

// The toolkit application a row runs in, made in the row's own child.
struct App {
  XtAppContext context = nullptr;
  Display *display = nullptr;
  Widget top = nullptr;
};
// Rows are functions without arguments, so they find their application here. The pointers are set
// by in_app and are null before it.
App g_app;

// Wraps a row: it starts Xt, opens the display and realizes a small shell before calling the row.
// A row can therefore use g_app at once, and its toolkit state ends with its child process.
void in_app(const std::function<void()> &row) {
  XtToolkitInitialize();
  g_app.context = XtCreateApplicationContext();
  int argc = 1;
  char name[] = "tool";
  char *argv[] = {name, nullptr};
  // The null display name makes Xt read DISPLAY. Xt may remove options it knows from argc and
  // argv, so both are writable locals.
  g_app.display = XtOpenDisplay(g_app.context, nullptr, name, "Tool", nullptr, 0, &argc, argv);
  // A fatal assertion returns from in_app, so the row is not run without a display.
  ASSERT_NE(g_app.display, nullptr);
  // The size is given because Xt refuses to realize a shell of zero width or height, and this one
  // has no child yet to take a size from. Unmapped, it has a window that is not shown.
  g_app.top = XtVaAppCreateShell(name, "Tool", applicationShellWidgetClass, g_app.display,
                                 XtNmappedWhenManaged, False, XtNwidth, 10, XtNheight, 10, nullptr);
  XtRealizeWidget(g_app.top);
  row();
}

// Gives a row a parent for its widgets. It needs the shell made by in_app, and a row calls it at
// most once, as a shell manages a single child.
Widget form() { return XtVaCreateManagedWidget("form", xmFormWidgetClass, g_app.top, nullptr); }

// Calls of both libraries that take only toolkit handles (Widget, Display,
// XtAppContext, Drawable, GC, X window), procedures, plain numbers or
// nothing: the toolkit's convention holds for its handles, as it does for
// Xt's own calls, and the rest have no pointer to be null.
const std::vector<NullExempt> kNoTextNoData = {
    {{"CoopBreak", "CoopGetAbortClass", "CoopGetAttributes", "CoopStrError",
      "libveloui_copyright_array", "libveloui_print_verid", "tbs_product_arch", "uiIconInitialize",
      "uiWdGet"},
     "no pointer argument"},
    {{"CoopBlockTillReceived", "CoopRegisterAbortWindow", "uiUtlDrawLogo", "uiUtlFullClassName",
      "uiUtlFullWidgetName", "uiUtlLoadScheme", "uiUtlRefresh", "uiUtlSetDisplayEV", "uiUtlWindow",
      "uiWdMod"},
     "toolkit handles only (uiWdMod: a callback that reads neither data word)"},
};
const std::vector<NullExempt> kMotifNoTextNoData = {
    {{"libvelomotif_copyright_array", "libvelomotif_print_verid", "set_password_flag",
      "tlist_create"},
     "no pointer argument"},
    {{"CoopGetAbortPopup", "au_getLabel", "au_realizeSizeShell", "au_traceMenu", "pad_init",
      "sel_ownSelect", "snapinGetAbortPopup", "uiUtlHelpOnContext"},
     "toolkit handles and procedures only (sel_ownSelect's second word is not read)"},
};

// The X server is a member, so it lives until the test body has returned and serves the children
// of all the rows.
class UiNullArgs : public ::testing::Test {
 protected:
  velo_test::Xvfb x_;
};

// A fill routine for sel_getSelection: it adds one string, so the list that comes back must count
// 1.
void fill_one(Widget) { sel_addString("a"); }

TEST_F(UiNullArgs, EveryExportAnswersANullWithItsFailure) {
  ASSERT_TRUE(x_.ok());
  // A row names the exports it covers, a title and the calls to make. Rows for functions that exit
  // also give the text expected on standard error and the exit status. The names matter as much as
  // the calls: they are what is compared with the libraries' exports below.
  const std::vector<NullRow> rows = {
      // libveloui
      {{"CoopJoin", "CoopJoinExec", "CoopJoinSendOnly"},
       "Coop joins with a null class",
       [] {
         Widget comm = nullptr;
         EXPECT_EQ(CoopJoin(g_app.top, &comm, nullptr, nullptr), CoopBadClass);
         EXPECT_EQ(CoopJoinSendOnly(g_app.top, &comm, nullptr, nullptr), CoopBadClass);
         EXPECT_EQ(CoopJoinExec(g_app.top, &comm, nullptr, nullptr, nullptr, 1), CoopBadClass);
         EXPECT_EQ(comm, nullptr) << "no comm shell made";
         // A proper join still works after the three refusals, so they left no half-joined state
         // behind.
         EXPECT_EQ(CoopJoin(g_app.top, &comm, "Tool", nullptr), CoopSuccess);
         CoopBreak();
       }},
      {{"CoopSend", "CoopSendMessage", "CoopBroadcast", "CoopGetWin"},
       "Coop sends with a null receiver, receiver class or kind",
       [] {
         // Joined first, so that the failures below come from the null arguments and not from the
         // state: a call made without joining can answer CoopBadState, as a later row shows.
         ASSERT_EQ(CoopJoin(g_app.top, nullptr, "Tool", nullptr), CoopSuccess);
         CoopMember classless = {None, nullptr};
         CoopMember tool = {None, "Tool"};
         EXPECT_EQ(CoopSend(nullptr, "OPEN", "a", 0, nullptr), CoopBadClass);
         EXPECT_EQ(CoopSendMessage(nullptr, "OPEN", "a", 0, nullptr, 0), CoopBadClass);
         EXPECT_EQ(CoopSendMessage(&classless, "OPEN", "a", 0, nullptr, 0), CoopBadClass);
         // The receiver is complete here, so the missing kind is what is refused, with
         // CoopBadMessage in place of CoopBadClass.
         EXPECT_EQ(CoopSendMessage(&tool, nullptr, "a", 0, nullptr, 0), CoopBadMessage);
         EXPECT_EQ(CoopBroadcast(nullptr, "a", 0), CoopBadMessage);
         EXPECT_EQ(CoopGetWin(nullptr, 0), CoopBadClass);
         EXPECT_EQ(CoopGetWin(&classless, 0), CoopBadClass);
         // A message without arguments is one.
         EXPECT_EQ(CoopSendMessage(&tool, "OPEN", nullptr, 0, nullptr, 0), CoopSuccess);
         CoopBreak();
       }},
      {{"CoopDispatchMessage", "CoopCatchMessage", "CoopFreeProp"},
       "Coop receipt of a null event",
       [] {
         EXPECT_EQ(CoopDispatchMessage(nullptr), CoopBadMessage);
         // This call and the next return no status; the row passes if they come back.
         CoopCatchMessage(g_app.top, nullptr, nullptr, nullptr);
         CoopFreeProp(g_app.top, nullptr, nullptr, nullptr);
       }},
      {{"CoopRegisterClasses", "CoopRegisterMessages", "CoopRegisterExecWindow",
        "CoopHelpMessage"},
       "Coop registrations and help with null tables and texts",
       [] {
         CoopRegisterClasses(nullptr);
         CoopRegisterMessages(nullptr);
         // Not joined: the request is refused, not made of the nulls.
         EXPECT_EQ(CoopRegisterExecWindow(42, nullptr, 1, nullptr, nullptr), CoopBadState);
         CoopHelpMessage(nullptr, 0, nullptr);
       }},
      {{"VOVLoadNamedScheme", "VOVGetSchemeDatabase"},
       "schemes with null application names and scheme",
       [] {
         // The two calls report failure differently: the database lookup with a null pointer, the
         // load with 0.
         EXPECT_EQ(VOVGetSchemeDatabase(g_app.display, nullptr, nullptr, nullptr), nullptr);
         EXPECT_EQ(VOVLoadNamedScheme(g_app.display, nullptr, nullptr, nullptr), 0);
       }},
      {{"check_internal_bitmap_cache", "uiIcon", "uiIconBitmap", "uiIconBitmapFile",
        "uiIconTypeBitmapFiles", "uiIconFindFile", "uiIconGetBitmap"},
       "icon lookups with null names, type lists, buffers and entries",
       [] {
         // A type whose icon is compiled in, so that a lookup has a file to copy.
         velo_test::TempDir icons;
         // Describes the type "compiled" with the icon name "c", the name expected in `path` at
         // the end of the lookups below.
         icons.write("t.icon", "compiled: -icon c -selected c;\n");
         setenv("BITMAP_PATH", "INTERNAL_CACHE", 1);
         setenv("ICON_PATH", icons.path().c_str(), 1);
         Pixmap pixmap = None;
         EXPECT_EQ(check_internal_bitmap_cache(g_app.top, nullptr, 48, 0, 0, &pixmap), 0);
         // An entry taken from the compiled-in table itself is sure to be found. The answer is 1
         // even with nowhere to put the pixmap: a null out is not a miss.
         const UiIconInternalBitmap *known = g_internal_bitmaps[0];
         EXPECT_EQ(
             check_internal_bitmap_cache(g_app.top, known->name, known->height, 0, 0, nullptr), 1);
         EXPECT_EQ(pixmap, None);
         UiIconResult result{};
         EXPECT_EQ(uiIcon(g_app.top, nullptr, 48, nullptr, nullptr, &result), -1);
         EXPECT_EQ(uiIconBitmap(g_app.top, nullptr, 48, &result), -1);
         // Filled beforehand, so that a failed lookup that wrote to the buffer would show.
         char path[UI_ICON_PATH_MAX] = "untouched";
         EXPECT_EQ(uiIconBitmapFile(g_app.top, nullptr, 48, path), -1);
         EXPECT_STREQ(path, "untouched");
         const char *const types[] = {"compiled", nullptr};
         // The type list is good in this call and the next, so each fails for its one null buffer;
         // the third has both buffers and no list.
         EXPECT_EQ(uiIconTypeBitmapFiles(g_app.top, types, 32, nullptr, nullptr, nullptr, path),
                   -1);
         EXPECT_EQ(uiIconTypeBitmapFiles(g_app.top, types, 32, nullptr, nullptr, path, nullptr),
                   -1);
         EXPECT_EQ(uiIconTypeBitmapFiles(g_app.top, nullptr, 32, nullptr, nullptr, path, path),
                   -1);
         EXPECT_STREQ(path, "untouched");
         char selected[UI_ICON_PATH_MAX];
         // The counterpart of the failures above: the same types with both buffers succeed, so the
         // earlier -1 answers are due to the nulls and not to an icon that cannot be found.
         EXPECT_EQ(uiIconTypeBitmapFiles(g_app.top, types, 32, nullptr, nullptr, path, selected),
                   0);
         EXPECT_STREQ(path, "c") << "the type is found";
         UiIconBitmap *entry = nullptr;
         EXPECT_EQ(uiIconFindFile(nullptr, 48, &entry), -1);
         EXPECT_EQ(entry, nullptr);
         EXPECT_EQ(uiIconGetBitmap(g_app.top, nullptr), UI_ICON_LOAD_FAILED);
       }},
      {{"fileutl_type", "ui_icon"},
       "file kinds and bitmap files with null paths and outs",
       [] {
         char *name = nullptr;
         // A null path is treated as a file of no known kind: the answer is 0 and the name is the
         // default icon's. The name is allocated and the caller frees it.
         EXPECT_EQ(fileutl_type(nullptr, 0, nullptr, &name), 0);
         EXPECT_STREQ(name, "/usr/include/X11/bitmaps/velo_icon") << "anything else";
         std::free(name);
         EXPECT_EQ(fileutl_type("/", 0, nullptr, nullptr), 0);
         // An arbitrary value that must still be there after the call: a bitmap that cannot be
         // opened leaves the width alone.
         unsigned int width = 7;
         Window root = DefaultRootWindow(g_app.display);
         EXPECT_EQ(ui_icon(g_app.display, root, 24, nullptr, 0, 0, &width, nullptr, nullptr,
                           nullptr, nullptr, nullptr),
                   BitmapOpenFailed);
         EXPECT_EQ(width, 7u);
       }},
      {{"libveloui_sprintf_verid"},
       "libveloui_sprintf_verid(null): the length, nothing written",
       [] {
         char line[1024];
         // The call with a real buffer supplies the length to compare with, so the test does not
         // depend on the version text.
         EXPECT_EQ(libveloui_sprintf_verid(nullptr), libveloui_sprintf_verid(line));
       }},
      {{"uiEditFiles", "uiExecMakeNewArgv"},
       "launch helpers with null file lists, vectors and outs",
       [] {
         // With both settings gone the answer is 1 whatever the environment of the test run holds.
         // This has to come before the call, as the editor choice is made once per process.
         unsetenv("WINEDITOR");
         unsetenv("EDITOR");
         EXPECT_EQ(uiEditFiles(nullptr), 1) << "no editor: its failure";
         // Starts at 5 so that the 0 below must have been written. The null vector counts as empty
         // although the call announces 2 words, and the result is still an allocated vector
         // holding just its closing null.
         int count = 5;
         char **argv = nullptr;
         uiExecMakeNewArgv(2, nullptr, &count, &argv);
         EXPECT_EQ(count, 0);
         ASSERT_NE(argv, nullptr);
         EXPECT_EQ(argv[0], nullptr);
         std::free(argv);
         char word[] = "ls";
         char *words[] = {word, nullptr};
         // With both outs null there is nothing to look at; the call only has to return.
         uiExecMakeNewArgv(1, words, nullptr, nullptr);
       }},
      // uiExec never returns: the empty command cannot be run.
      {{"uiExec"}, "uiExec(null): exits -1 as for any command that cannot run",
       [] { uiExec(nullptr, 0, nullptr); }, ":  No such file or directory\n", 255},
      {{"uiUtlAncestor", "uiUtlAncestorClass", "uiUtlWidget", "uiUtlDescendant"},
       "tree lookups with a null mode, name or path",
       [] {
         // The button sits in a form inside the shell, so the two ancestor lookups have different
         // answers: the shell for the first, the form for the second.
         Widget button = XtVaCreateManagedWidget("ok", xmPushButtonWidgetClass, form(), nullptr);
         // A null mode is mode 0 and a null name asks for none: both by design.
         EXPECT_EQ(uiUtlAncestor(button, nullptr), g_app.top);
         EXPECT_EQ(uiUtlAncestorClass(button, xmFormWidgetClass, nullptr), XtParent(button));
         EXPECT_EQ(uiUtlWidget(g_app.top, nullptr), nullptr);
         EXPECT_EQ(uiUtlDescendant(g_app.top, nullptr), nullptr);
       }},
      {{"uiUtlBusy", "uiUtlBusyCursor"},
       "busy pointers over null lists",
       [] {
         // A count of 1 promises an entry that the null list does not have; the calls with 0 cover
         // the list that is empty as well as null.
         uiUtlBusyCursor(nullptr, 1);
         uiUtlBusy(nullptr, 1);
         uiUtlBusyCursor(nullptr, 0);
         uiUtlBusy(nullptr, 0);
       }},
      {{"uiUtlInitAppStruct", "uiUtlInitialize"},
       "application records: null record, argument count or vector",
       [] {
         int argc = 1;
         char name[] = "tool";
         char *argv[] = {name, nullptr};
         EXPECT_EQ(uiUtlInitAppStruct(nullptr, "Tool", &argc, argv), nullptr);
         EXPECT_EQ(uiUtlInitialize(nullptr), nullptr);
         uiUtlAppStruct record;
         // Each pass leaves out one of the pair: the first has a vector and no count, the second a
         // count and no vector.
         for (bool count : {false, true}) {
           // Filling the record accepts either null and returns the record; the refusal comes from
           // uiUtlInitialize.
           ASSERT_EQ(uiUtlInitAppStruct(&record, "Tool", count ? &argc : nullptr,
                                        count ? nullptr : argv),
                     &record);
           // Cleared so that the check after the call shows whether a shell was stored.
           record.top_level = nullptr;
           EXPECT_EQ(uiUtlInitialize(&record), nullptr) << (count ? "no vector" : "no count");
           EXPECT_EQ(record.top_level, nullptr) << "the toolkit is not started";
         }
       }},
      // The three calls below report a failure only by exiting with status 1.
      {{"uiUtlRegisterCallbacks"}, "uiUtlRegisterCallbacks(null, 2): refused as Mrm refuses",
       [] { uiUtlRegisterCallbacks(nullptr, 2); }, "Couldn't register callbacks with Mrm", 1},
      {{"uiUtlOpenHierarchy"}, "uiUtlOpenHierarchy(null, 2): no file to open",
       [] { uiUtlOpenHierarchy(nullptr, 2); }, "Couldn't find UID file(s)", 1},
      {{"uiUtlFetchUnmanagedWidget", "uiUtlFetchWidget"},
       "uiUtlFetchWidget(hierarchy, null, ...): refused as a failed fetch",
       [] {
         // Mrm has to be initialized before a hierarchy is opened or a widget fetched.
         MrmInitialize();
         // The directory with the test's compiled UID file, so that the open succeeds and the null
         // widget name is the argument under test.
         setenv("UI_DEVIL", VELO_TEST_UID_DIR, 1);
         char file[] = "tree_tool.uid";
         char *files[] = {file};
         MrmHierarchy hierarchy = uiUtlOpenHierarchy(files, 1);
         ASSERT_NE(hierarchy, nullptr);
         uiUtlFetchWidget(hierarchy, nullptr, g_app.top, nullptr);
       },
       "", 1},
      {{"uiUtlLanguageProc"}, "uiUtlLanguageProc(display, null): the locale in force",
       [] {
         // Copied into a string because the text setlocale returns may be overwritten by a later
         // setlocale call.
         const std::string before = setlocale(LC_ALL, nullptr);
         EXPECT_EQ(std::string(uiUtlLanguageProc(g_app.display, nullptr, nullptr)), before);
       }},
      {{"uiUtlXPrintError"}, "uiUtlXPrintError(display, null): nothing printed",
       [] { EXPECT_EQ(uiUtlXPrintError(g_app.display, nullptr), 0); }},
      {{"uiUtlXErrorHandler"}, "uiUtlXErrorHandler(display, null): its exit, nothing printed",
       [] {
         // Removed so that a value set by whoever runs the tests has no part in the result.
         unsetenv("ZEP_DUMP");
         uiUtlXErrorHandler(g_app.display, nullptr);
       },
       "", 1},
      {{"uiWdInit", "uiWdSet"},
       "the working-directory field: no dependents, a null path",
       [] {
         char before[4096];
         ASSERT_NE(getcwd(before, sizeof before), nullptr);
         Widget field = XtVaCreateManagedWidget("wd", xmTextWidgetClass, form(), nullptr);
         // A null list of dependents is accepted: the field is set up all the same and shows the
         // working directory.
         uiWdInit(field, nullptr);
         // XmTextGetString returns a copy that the caller releases with XtFree, so each reading is
         // freed before the next.
         char *shown = XmTextGetString(field);
         EXPECT_STREQ(shown, before);
         XtFree(shown);
         uiWdSet(nullptr);
         shown = XmTextGetString(field);
         EXPECT_STREQ(shown, before) << "the field stays";
         XtFree(shown);
         char after[4096];
         // The field and the process directory are checked separately, because a null path must
         // change neither of them.
         ASSERT_NE(getcwd(after, sizeof after), nullptr);
         EXPECT_STREQ(after, before);
       }},
      // libvelomotif
      {{"au_get_resource", "au_resource_missing"},
       "resources with a null name, class or value",
       [] {
         XrmDatabase db = XtDatabase(g_app.display);
         // The leading "*" lets the entry match for any widget, so the lookup from the shell finds
         // it.
         XrmPutLineResource(&db, "*motto: kept");
         XrmValue value{};
         // Shows that the resource can be found, so that the zeros below are due to the one
         // argument left out of each call.
         ASSERT_NE(au_get_resource(g_app.top, "motto", "Motto", &value), 0) << "found by name";
         EXPECT_EQ(au_get_resource(g_app.top, nullptr, "Motto", &value), 0);
         EXPECT_EQ(au_get_resource(g_app.top, "motto", nullptr, &value), 0);
         EXPECT_EQ(au_get_resource(g_app.top, "motto", "Motto", nullptr), 0);
         EXPECT_EQ(au_resource_missing(g_app.top, nullptr, nullptr), 1);
         // The name is in the database, yet without a class the resource counts as missing.
         EXPECT_EQ(au_resource_missing(g_app.top, "motto", nullptr), 1);
       }},
      {{"au_stringToXmString", "au_XmStringToString"},
       "compound strings from a null text and of a null string",
       [] {
         // The two directions differ: a null text gives a null compound string, while a null
         // compound string gives an allocated empty text that the caller frees.
         EXPECT_EQ(au_stringToXmString(nullptr), nullptr);
         char *text = au_XmStringToString(nullptr);
         EXPECT_STREQ(text, "") << "a null string reads as the empty text";
         std::free(text);
       }},
      {{"au_setLabel", "au_getDefSize", "au_popupMenu"},
       "labels, sizes and pop-ups with a null text, outs and event",
       [] {
         Widget parent = form();
         Widget list = XtVaCreateManagedWidget("list", xmPushButtonWidgetClass, parent, nullptr);
         au_setLabel(list, "kept");
         // A null text leaves the label as it was; it does not clear it.
         au_setLabel(list, nullptr);
         char *label = au_getLabel(list);
         EXPECT_STREQ(label, "kept");
         std::free(label);
         // Passed as each of the two outs in turn while the other is null. It must still be 7
         // afterwards, so one missing out means that neither is written.
         int width = 7;
         au_getDefSize(parent, &width, nullptr);
         au_getDefSize(parent, nullptr, &width);
         EXPECT_EQ(width, 7);
         // A Motif pop-up menu is created unmanaged and is posted by managing it, so the check
         // below tells whether it was posted.
         Widget menu = XmCreatePopupMenu(list, const_cast<char *>("listPopup"), nullptr, 0);
         XtVaCreateManagedWidget("copy", xmPushButtonWidgetClass, menu, nullptr);
         au_popupMenu(list, nullptr);
         EXPECT_FALSE(XtIsManaged(menu)) << "nowhere to post it";
       }},
      {{"libvelomotif_sprintf_verid"},
       "libvelomotif_sprintf_verid(null): the length, nothing written",
       [] {
         char line[1024];
         EXPECT_EQ(libvelomotif_sprintf_verid(nullptr), libvelomotif_sprintf_verid(line));
       }},
      {{"pad_usePad", "pad_clear"}, "a null pad",
       [] {
         pad_usePad(nullptr);
         pad_clear(nullptr);
       }},
      {{"sel_addString", "sel_getSelection", "sel_convert"},
       "the selection with a null text, fill routine and outs",
       [] {
         sel_addString(nullptr);
         // Without a fill routine the result is still a list, with no entries, and the caller has
         // to free it as usual.
         char **empty = sel_getSelection(g_app.top, nullptr);
         ASSERT_NE(empty, nullptr);
         EXPECT_EQ(tlist_count(empty), 0);
         tlist_free(empty);
         char **one = sel_getSelection(g_app.top, fill_one);
         EXPECT_EQ(tlist_count(one), 1);
         tlist_free(one);
         // The five calls below leave out the target and the four outs, one at a time, with
         // everything else in place. The value must still be null after them, so no refused call
         // handed out data.
         Atom target = XA_STRING, type = None;
         XtPointer value = nullptr;
         unsigned long length = 0;
         int format = 0;
         EXPECT_FALSE(sel_convert(g_app.top, nullptr, nullptr, &type, &value, &length, &format));
         EXPECT_FALSE(sel_convert(g_app.top, nullptr, &target, nullptr, &value, &length, &format));
         EXPECT_FALSE(sel_convert(g_app.top, nullptr, &target, &type, nullptr, &length, &format));
         EXPECT_FALSE(sel_convert(g_app.top, nullptr, &target, &type, &value, nullptr, &format));
         EXPECT_FALSE(sel_convert(g_app.top, nullptr, &target, &type, &value, &length, nullptr));
         EXPECT_EQ(value, nullptr);
       }},
      {{"snapinMotifCreate"}, "snap-ins: a null record and an entry without a name",
       [] {
         snapinMotifCreate(nullptr, nullptr);
         Widget bar = XmCreateMenuBar(form(), const_cast<char *>("bar"), nullptr, 0);
         SnapinTreeNode leaf = {nullptr, nullptr, "open", nullptr, nullptr, nullptr};
         // The nameless entry comes first and links to the leaf, so the walk has to step past it
         // to reach the named one. A walk that stopped there would leave leaf.button null.
         SnapinTreeNode nameless = {&leaf, nullptr, nullptr, nullptr, nullptr, nullptr};
         SnapinMenuRoot root = {nullptr, &nameless, nullptr, nullptr, bar};
         SnapinRecord snapin = {nullptr, &root};
         snapinMotifCreate(&snapin, nullptr);
         EXPECT_EQ(nameless.button, nullptr) << "no widget for it";
         EXPECT_NE(leaf.button, nullptr) << "its siblings are made";
       }},
      {{"tlist_add", "tlist_to_buff", "tlist_count", "tlist_capacity", "tlist_free"},
       "text lists: a null text, handle and list",
       [] {
         char **list = tlist_create();
         ASSERT_NE(list, nullptr);
         EXPECT_EQ(tlist_add(&list, nullptr), nullptr);
         EXPECT_EQ(tlist_count(list), 0) << "nothing added";
         // Two different nulls: here there is no handle at all, while below the handle is good but
         // the list it points to is null. The second must not create a list in its place.
         EXPECT_EQ(tlist_add(nullptr, "a"), nullptr);
         char **none = nullptr;
         EXPECT_EQ(tlist_add(&none, "a"), nullptr);
         EXPECT_EQ(none, nullptr);
         EXPECT_EQ(tlist_to_buff(nullptr, ','), nullptr);
         EXPECT_EQ(tlist_count(nullptr), 0);
         EXPECT_EQ(tlist_capacity(nullptr), 0);
         tlist_free(nullptr);
         tlist_free(list);
       }},
  };
  // Both exemption lists are joined because the export check takes the two libraries together.
  std::vector<NullExempt> exempt = kNoTextNoData;
  exempt.insert(exempt.end(), kMotifNoTextNoData.begin(), kMotifNoTextNoData.end());
  // Done before any row runs: an export that is in neither the rows nor the exemptions is reported
  // here, so a new function cannot be added without deciding how it treats a null.
  velo_test::expect_rows_cover_exports({VELO_LIBVELOUI_PATH, VELO_LIBVELOMOTIF_PATH}, rows, exempt);
  velo_test::run_null_rows(rows, in_app);
}

}  // namespace
