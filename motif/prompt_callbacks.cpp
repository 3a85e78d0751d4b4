// Callbacks of the prompt dialogs: each records the answer of the one
// prompt that runs and sets Responded, which ends its modal loop.
#include <X11/Xutil.h>
#include <Xm/DragC.h>
#include <Xm/DropSMgr.h>
#include <Xm/FileSB.h>
#include <Xm/List.h>
#include <Xm/SelectioB.h>
#include <Xm/Text.h>
#include <Xm/Transfer.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "answer_text.h"
#include "au_xmstring.h"
#include "imsg.h"
#include "prompt_state.h"
#include "motif_reset_internal.h"
#include "stg.h"

namespace motif_prompt {

PromptState g_prompt;

void ResetForTests() { g_prompt = PromptState(); }

void simpleCallback(Widget, XtPointer, XtPointer call) {
  auto *cbs = static_cast<XmAnyCallbackStruct *>(call);
  if (cbs->reason == XmCR_OK) {
    g_prompt.Response = g_prompt.SimpleOkCode;
  } else if (cbs->reason == XmCR_CANCEL) {
    // Escape cancels even when the No button is hidden: it answers only
    // with a button the dialog shows, else the dialog keeps waiting.
    if (g_prompt.SimpleCancelCode == 0) return;
    g_prompt.Response = g_prompt.SimpleCancelCode;
  } else if (cbs->reason == XmCR_HELP && !g_prompt.SimpleAbortShown) {
    // F1 (Help) answers Abort only where the dialog shows that button.
    return;
  } else {
    g_prompt.Response = IMSG_PROMPT_ABORT;
  }
  g_prompt.Responded = 1;
}

namespace {

// Byte offset of the character at `position` of `text` (`length` bytes),
// clamped to the text.
size_t ByteOffset(const char *text, size_t length, long position) {
  size_t offset = 0;
  mblen(nullptr, 0);
  for (long i = 0; i < position && offset < length; ++i) {
    int n = mblen(text + offset, length - offset);
    offset += n > 0 ? static_cast<size_t>(n) : 1;
  }
  return offset < length ? offset : length;
}

// Frees a kept password after wiping it, so the typed text does not linger
// in freed memory.
void WipeAndFree(char *text) {
  if (text == nullptr) return;
  volatile char *p = text;
  while (*p != '\0') *p++ = '\0';
  std::free(text);
}

// Whether a change to a field of the file box is the box's own: what it
// shows of a name chosen from its lists, a directory it turned to, or a
// setting of the question. Those stand as the box made them (a file name
// may hold any byte); whatever else reaches the field is the user's.
bool FileBoxOwnChange(Widget field) {
  if (g_prompt.FileBoxSetting) return true;
  Widget acting = g_prompt.ActingWidget;
  if (acting == nullptr) return false;
  // Return in a field puts nothing of the user's in: the box rewrites the
  // field with the directory and pattern it turned to.
  if (acting == field)
    return g_prompt.ActingAction != nullptr && std::strcmp(g_prompt.ActingAction, "activate") == 0;
  for (Widget w = acting; w != nullptr; w = XtParent(w))
    if (w == g_prompt.Dialogs.file_box) return true;
  return false;
}

// The password field shows a '*' for each character; the characters
// themselves are kept in its XmNuserData, changed exactly as the field is:
// the range the change replaces goes, the one character it inserts comes.
void KeepPassword(Widget widget, XmTextVerifyCallbackStruct *cbs, size_t characters) {
  // Stars cannot show which characters of a paste were meant.
  if (characters > 1) {
    cbs->doit = False;
    return;
  }
  int inserted = characters == 1 ? cbs->text->length : 0;
  XtPointer data = nullptr;
  XtVaGetValues(widget, XmNuserData, &data, nullptr);
  char *kept = static_cast<char *>(data);
  size_t kept_length = kept != nullptr ? std::strlen(kept) : 0;
  size_t start = ByteOffset(kept ? kept : "", kept_length, cbs->startPos);
  size_t end = start;
  if (cbs->startPos < cbs->endPos) end = ByteOffset(kept ? kept : "", kept_length, cbs->endPos);
  if (start == end && inserted == 0) return;

  size_t size = kept_length - (end - start) + static_cast<size_t>(inserted);
  char *fresh = static_cast<char *>(std::malloc(size + 1));
  if (fresh == nullptr) {
    cbs->doit = False;
    return;
  }
  if (start > 0) std::memcpy(fresh, kept, start);
  if (inserted > 0) std::memcpy(fresh + start, cbs->text->ptr, static_cast<size_t>(inserted));
  if (kept_length > end) std::memcpy(fresh + start + inserted, kept + end, kept_length - end);
  fresh[size] = '\0';
  WipeAndFree(kept);
  XtVaSetValues(widget, XmNuserData, static_cast<XtPointer>(fresh), nullptr);
  if (inserted > 0) {
    // The field shows one '*' for the character, whatever its width.
    cbs->text->ptr[0] = '*';
    cbs->text->length = 1;
  }
}

}  // namespace

void verifyAnswerText(Widget widget, XtPointer field, XtPointer call) {
  auto kind = static_cast<AnswerField>(reinterpret_cast<intptr_t>(field));
  auto *cbs = static_cast<XmTextVerifyCallbackStruct *>(call);
  if (kind == AnswerField::kFileBox && FileBoxOwnChange(widget)) return;
  size_t characters = 0;
  if (cbs->text != nullptr && cbs->text->ptr != nullptr && cbs->text->length > 0) {
    size_t kept = KeepAnswerCharacters(cbs->text->ptr, static_cast<size_t>(cbs->text->length),
                                       kind == AnswerField::kMultiLine, &characters);
    cbs->text->length = static_cast<int>(kept);
    // Nothing left: the change is refused whole, so that Ctrl+A or a
    // pasted control character does not replace a selection with nothing.
    if (kept == 0) {
      cbs->doit = False;
      return;
    }
  }
  if (kind == AnswerField::kPassword) KeepPassword(widget, cbs, characters);
}

namespace {

// Whether what a transfer into `widget` brings comes from this process:
// a drop dragged from one of its widgets, or a selection one of them owns.
bool FromThisProcess(Widget widget, const XmDestinationCallbackStruct *cbs) {
  Display *display = XtDisplay(widget);
  if (cbs->selection == XInternAtom(display, "_MOTIF_DROP", False)) {
    // A drop: the drag says where it started.
    auto *drop = static_cast<XmDropProcCallbackStruct *>(cbs->destination_data);
    Boolean external = True;
    if (drop != nullptr && drop->dragContext != nullptr)
      XtVaGetValues(drop->dragContext, XmNsourceIsExternal, &external, nullptr);
    return !external;
  }
  Window owner = XGetSelectionOwner(display, cbs->selection);
  return owner != None && XtWindowToWidget(display, owner) != nullptr;
}

// A paste into a field of the file box, from its first answer on: the
// range of the field it replaces, and the text types still to ask for.
struct NamePaste {
  XmTextPosition from, to;
  std::vector<Atom> targets;  // the next first
};

// The owner's answer for the first of the paste's types: its bytes go in
// as the name they are, shown as the lists show names; else the next type.
void insertPastedName(Widget field, XtPointer client, XtPointer call) {
  auto *paste = static_cast<NamePaste *>(client);
  auto *answer = static_cast<XmSelectionCallbackStruct *>(call);
  std::string bytes;
  if (answer->value != nullptr && answer->format == 8 && answer->length > 0)
    bytes.assign(static_cast<const char *>(answer->value), answer->length);
  // The value is ours however the transfer ends.
  XtFree(static_cast<char *>(answer->value));
  answer->value = nullptr;
  Display *display = XtDisplay(field);
  // No file's name holds a NUL: a paste with one is refused whole (the
  // bell), never shown as an escape nor cut there (compound text would
  // part its lines at it and join them as another name).
  if (bytes.find('\0') != std::string::npos) {
    XBell(display, 0);
    XmTransferDone(answer->transfer_id, XmTRANSFER_DONE_FAIL);
    delete paste;
    return;
  }
  // Compound text (asked for, or what an owner answers TEXT with) holds
  // escape sequences that switch its character sets: its characters are
  // the name, as UTF8_STRING would have given them.
  if (!bytes.empty() && answer->type == XInternAtom(display, "COMPOUND_TEXT", False)) {
    XTextProperty property = {reinterpret_cast<unsigned char *>(bytes.data()), answer->type, 8,
                              bytes.size()};
    char **list = nullptr;
    int count = 0;
    const bool converted = Xutf8TextPropertyToTextList(display, &property, &list, &count) ==
                           Success && count > 0;
    bytes.clear();
    for (int i = 0; converted && i < count; ++i) bytes += list[i];
    if (list != nullptr) XFreeStringList(list);
  }
  if (!bytes.empty()) {
    const std::string shown = ShownFileName(bytes);
    const XmTextPosition before = XmTextGetLastPosition(field);
    XmTextReplace(field, paste->from, paste->to, const_cast<char *>(shown.c_str()));
    // What is typed next follows the paste, as after the field's own.
    XmTextSetInsertionPosition(field, paste->to + XmTextGetLastPosition(field) - before);
    XmTransferDone(answer->transfer_id, XmTRANSFER_DONE_SUCCEED);
    delete paste;
    return;
  }
  paste->targets.erase(paste->targets.begin());
  if (paste->targets.empty()) {
    XmTransferDone(answer->transfer_id, XmTRANSFER_DONE_FAIL);
    delete paste;
    return;
  }
  XmTransferValue(answer->transfer_id, paste->targets.front(), insertPastedName, paste,
                  XtLastTimestampProcessed(display));
}

}  // namespace

void refuseOwnStars(Widget widget, XtPointer, XtPointer call) {
  auto *cbs = static_cast<XmDestinationCallbackStruct *>(call);
  if (FromThisProcess(widget, cbs)) XmTransferDone(cbs->transfer_id, XmTRANSFER_DONE_FAIL);
}

void pasteAsName(Widget field, XtPointer, XtPointer call) {
  auto *cbs = static_cast<XmDestinationCallbackStruct *>(call);
  // What the dialog itself shows (a name copied from its field) is a
  // shown name already.
  if (FromThisProcess(field, cbs)) return;
  Display *display = XtDisplay(field);
  auto *paste = new NamePaste{0, 0, {}};
  for (const char *type : {"UTF8_STRING", "STRING", "TEXT", "COMPOUND_TEXT"})
    paste->targets.push_back(XInternAtom(display, type, False));
  XmTextPosition at = XmTextGetInsertionPosition(field);
  if (cbs->selection == XInternAtom(display, "_MOTIF_DROP", False)) {
    auto *drop = static_cast<XmDropProcCallbackStruct *>(cbs->destination_data);
    if (drop != nullptr) at = XmTextXYToPos(field, drop->x, drop->y);
  } else if (cbs->selection != XInternAtom(display, "CLIPBOARD", False)) {
    // The middle button's text goes where it was clicked.
    XEvent *click = XtLastEventProcessed(display);
    if (click != nullptr && (click->type == ButtonPress || click->type == ButtonRelease) &&
        click->xbutton.window == XtWindow(field))
      at = XmTextXYToPos(field, static_cast<Position>(click->xbutton.x),
                         static_cast<Position>(click->xbutton.y));
  }
  paste->from = paste->to = at;
  XmTextPosition left = 0, right = 0;
  Boolean pending = False;
  XtVaGetValues(field, XmNpendingDelete, &pending, nullptr);
  if (pending && XmTextGetSelectionPosition(field, &left, &right) && left < right && left <= at &&
      at <= right) {
    paste->from = left;
    paste->to = right;
  }
  XmTransferValue(cbs->transfer_id, paste->targets.front(), insertPastedName, paste, cbs->time);
}

void forgetPasswd(Widget widget, XtPointer, XtPointer) {
  XtPointer data = nullptr;
  XtVaGetValues(widget, XmNuserData, &data, nullptr);
  WipeAndFree(static_cast<char *>(data));
}

void textCallback(Widget widget, XtPointer, XtPointer) {
  if (widget == g_prompt.Dialogs.text_abort) {
    g_prompt.ResponseText = nullptr;
    g_prompt.Response = IMSG_PROMPT_ABORT;
  } else {
    char *taken = nullptr;
    const char *text = "";
    if (g_prompt.prompting_for_password) {
      XtPointer data = nullptr;
      XtVaGetValues(g_prompt.Dialogs.text_field, XmNuserData, &data, nullptr);
      if (data != nullptr) text = static_cast<const char *>(data);
    } else {
      taken = XmTextGetString(g_prompt.Dialogs.text_field);
      if (taken != nullptr) text = taken;
    }
    size_t size = std::strlen(text) + 1;
    g_prompt.ResponseText = static_cast<char *>(stg_malloc(size));
    if (g_prompt.ResponseText != nullptr) std::memcpy(g_prompt.ResponseText, text, size);
    XtFree(taken);
    g_prompt.Response = IMSG_PROMPT_ACCEPT;
  }
  g_prompt.Responded = 1;
}

void listCallback(Widget widget, XtPointer, XtPointer call) {
  auto *cbs = static_cast<XmAnyCallbackStruct *>(call);
  g_prompt.ResponseChoices = nullptr;
  if (cbs->reason != XmCR_OK) {  // Abort, or Escape's cancel
    g_prompt.Response = IMSG_PROMPT_ABORT;
  } else {
    Widget list = XmSelectionBoxGetChild(widget, XmDIALOG_LIST);
    int *positions = nullptr;
    int count = 0;
    if (XmListGetSelectedPos(list, &positions, &count) && count > 0) {
      g_prompt.ResponseChoices =
          static_cast<int *>(std::malloc((static_cast<size_t>(count) + 1) * sizeof(int)));
      if (g_prompt.ResponseChoices != nullptr) {
        std::memcpy(g_prompt.ResponseChoices, positions, static_cast<size_t>(count) * sizeof(int));
        g_prompt.ResponseChoices[count] = -1;
      }
    }
    XtFree(reinterpret_cast<char *>(positions));
    g_prompt.Response = IMSG_PROMPT_ACCEPT;
  }
  g_prompt.Responded = 1;
}

void fileCallback(Widget widget, XtPointer, XtPointer call) {
  auto *cbs = static_cast<XmFileSelectionBoxCallbackStruct *>(call);
  if (cbs->reason == XmCR_OK) {
    // The name the field shows stands for the bytes of the file's name.
    // Text that stands for none (a backslash of no escape), or for a name
    // with a NUL, which the answer would end at, answers nothing: the
    // bell, and the dialog waits.
    char *shown = au_XmStringToString(cbs->value);
    std::string chosen;
    const bool named = ChosenFileName(shown != nullptr ? shown : "", &chosen) &&
                       chosen.find('\0') == std::string::npos;
    std::free(shown);
    if (!named) {
      XBell(XtDisplay(widget), 0);
      return;
    }
    g_prompt.ResponseText = static_cast<char *>(std::malloc(chosen.size() + 1));
    if (g_prompt.ResponseText != nullptr)
      std::memcpy(g_prompt.ResponseText, chosen.c_str(), chosen.size() + 1);
    g_prompt.Response = IMSG_PROMPT_ACCEPT;
  } else {
    g_prompt.ResponseText = nullptr;
    g_prompt.Response = IMSG_PROMPT_ABORT;
  }
  g_prompt.Responded = 1;
}

void closeCallback(Widget, XtPointer, XtPointer) {
  g_prompt.ResponseText = nullptr;
  g_prompt.ResponseChoices = nullptr;
  g_prompt.Response = IMSG_PROMPT_ABORT;
  g_prompt.Responded = 1;
}

}  // namespace motif_prompt

