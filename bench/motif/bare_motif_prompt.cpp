// A bare Motif prompt: the least a program does to ask a question in a
// Motif dialog (the toolkit started on the locale, one of Motif's own
// dialogs made, shown and answered), with none of our libraries.
// bench_querant_dialog counts querant's dialogs against it, kind by kind:
//   bare_motif_prompt [-wait] question|prompt|selection|file <text> [directory|item...]
// BarePromptShown marks where the dialog has mapped, for a profiler to
// count to; then it answers itself (status 0), or with -wait waits for OK
// (0) or Cancel (1).
#include <Xm/FileSB.h>
#include <Xm/MessageB.h>
#include <Xm/SelectioB.h>
#include <Xm/Xm.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

bool g_wait = false;
bool g_answered = false;
int g_status = 1;

void Answered(Widget, XtPointer status, XtPointer) {
  g_status = static_cast<int>(reinterpret_cast<intptr_t>(status));
  g_answered = true;
}

}  // namespace

extern "C" [[gnu::noinline]] void BarePromptShown() { asm volatile(""); }

namespace {

void WatchMap(Widget shell, XtPointer, XEvent *event, Boolean *) {
  if (event->type != MapNotify) return;
  XtRemoveEventHandler(shell, StructureNotifyMask, False, WatchMap, nullptr);
  BarePromptShown();
  if (!g_wait) {
    g_status = 0;
    g_answered = true;
  }
}

XmString Text(const char *text) { return XmStringCreateLocalized(const_cast<char *>(text)); }

}  // namespace

int main(int argc, char **argv) {
  XtSetLanguageProc(nullptr, nullptr, nullptr);
  XtAppContext app;
  Widget top = XtVaAppInitialize(&app, "BarePrompt", nullptr, 0, &argc, argv, nullptr, nullptr);
  int next = 1;
  if (next < argc && std::strcmp(argv[next], "-wait") == 0) {
    g_wait = true;
    ++next;
  }
  if (argc - next < 2) return 10;
  const char *kind = argv[next];
  XmString text = Text(argv[next + 1]);
  std::vector<XmString> rest;
  for (int i = next + 2; i < argc; ++i) rest.push_back(Text(argv[i]));
  XtSetMappedWhenManaged(top, False);
  XtRealizeWidget(top);

  std::vector<Arg> args(4);
  Cardinal count = 0;
  XtSetArg(args[count], XmNdialogTitle, Text("Bare prompt")), ++count;
  char name[] = "bare";
  Widget box;
  if (std::strcmp(kind, "question") == 0) {
    XtSetArg(args[count], XmNmessageString, text), ++count;
    box = XmCreateQuestionDialog(top, name, args.data(), count);
  } else if (std::strcmp(kind, "prompt") == 0) {
    XtSetArg(args[count], XmNselectionLabelString, text), ++count;
    box = XmCreatePromptDialog(top, name, args.data(), count);
  } else if (std::strcmp(kind, "selection") == 0) {
    XtSetArg(args[count], XmNselectionLabelString, text), ++count;
    XtSetArg(args[count], XmNlistItems, rest.data()), ++count;
    XtSetArg(args[count], XmNlistItemCount, int(rest.size())), ++count;
    box = XmCreateSelectionDialog(top, name, args.data(), count);
  } else if (std::strcmp(kind, "file") == 0) {
    XtSetArg(args[count], XmNselectionLabelString, text), ++count;
    if (!rest.empty()) XtSetArg(args[count], XmNdirectory, rest[0]), ++count;
    box = XmCreateFileSelectionDialog(top, name, args.data(), count);
  } else {
    return 10;
  }
  XtAddCallback(box, XmNokCallback, Answered, reinterpret_cast<XtPointer>(intptr_t(0)));
  XtAddCallback(box, XmNcancelCallback, Answered, reinterpret_cast<XtPointer>(intptr_t(1)));
  XtAddEventHandler(XtParent(box), StructureNotifyMask, False, WatchMap, nullptr);
  XtManageChild(box);
  while (!g_answered) XtAppProcessEvent(app, XtIMAll);
  return g_status;
}
