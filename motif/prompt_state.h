// Module state and callbacks shared by the prompt dialogs and their
// callbacks. Internal to libvelomotif.
#pragma once

#include <Xm/FileSB.h>
#include <Xm/Xm.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "imsg.h"

#pragma GCC visibility push(hidden)

namespace motif_prompt {

// The dialogs' widgets. The proceed/yes_no box and the file box each fill
// two slots, as the record always had.
struct DialogWidgets {
  Widget simple_box;     // message box of the current proceed or yes_no dialog
  Widget simple_box_2;   // the same widget
  Widget file_box;       // file selection box (made once)
  Widget file_box_2;     // the same widget
  Widget list_shell;     // dialog shell of the list dialog (made once)
  Widget list_box;       // selection box of the list dialog
  Widget text_shell;     // dialog shell of the current text dialog
  Widget text_form;      // form of the text dialog
  Widget text_label;     // label of the text dialog
  Widget text_field;     // text field of the text dialog
  Widget text_abort;     // Abort push button of the text dialog
};

// The prompt dialogs' process-wide state: one record. Its widgets and atoms
// belong to one X server; ResetForTests forgets them, as at start.
struct PromptState {
  int prompting_for_password = 0;  // text prompts hide the typed text
  int Responded = 0;               // the current prompt has its answer
  int Response = 0;                // result code of the current prompt
  char *ResponseText = nullptr;    // answer of the text and file prompts
  int *ResponseChoices = nullptr;  // answer of the list prompt
  DialogWidgets Dialogs = {};
  int SimpleOkCode = IMSG_PROMPT_YES;  // what OK answers in the current simple dialog
  int SimpleCancelCode = 0;            // what a cancel (Escape) answers there; 0: nothing
  bool SimpleAbortShown = false;       // it shows Abort, which Help (F1) then answers
  Atom OlDecorResize = 0;              // "_OL_DECOR_RESIZE"
  Atom OlDecorAdd = 0;                 // "_OL_DECOR_ADD"
  // Font sets made for fonts the locale's text needs, by the locale and
  // the font's name (a null set: none could be made).
  struct LocaleFontSet {
    XFontSet set;
    std::string base_names;             // what it was made from
    std::string font_name;              // the font it stands for
    std::vector<std::string> left_out;  // charsets of ideographs it has no stand-ins for yet
    XFontSet outgrown;                  // the set it held before, still drawn with
  };
  std::map<std::string, LocaleFontSet> FontSets;
  std::map<std::string, std::string> FontFullNames;  // by the names renditions give
  // The charsets a font set of the locale draws through, by locale.
  std::map<std::string, std::vector<std::string>> LocaleCharsets;
  // What the file box lists: its directory, read once for both lists, and
  // the names each list shows, each measured once.
  struct ListedNames {
    std::vector<std::string> shown;  // the items as the list shows them (paths)
    std::vector<int> widths;         // each item's width in the list's fonts
    int widest = 0;
  };
  struct FileListing {
    std::string directory;        // the bytes of the directory read, ending in '/'
    std::string shown_directory;  // as the lists show it
    int directory_width = 0;      // of shown_directory, in the lists' fonts
    struct Entry {
      std::string name;
      bool is_directory;
      bool is_regular;
    };
    std::vector<Entry> entries;   // by name, "." and ".." left out
    ListedNames dirs, files;
    bool held = false;  // the box is being made: its searches list nothing
    int listings = 0;   // directories read for the lists so far
  };
  FileListing Listing;
  // The dialog being sized and centred by its frame, as the window
  // manager has framed it, until it is right.
  struct Placement {
    Widget shell = nullptr;            // null: none
    Widget area = nullptr;             // its scrolled prompt, or null
    Dimension width = 0;               // the size it is to have; 0: as laid out
    Dimension height = 0;
    int requests = 0;                  // made for this size so far
    bool waiting = false;              // the last request awaits its answer
    bool answered = false;             // an answer came and is yet to be read
    unsigned long asked_serial = 0;    // the last request's: older events answer nothing
    XWindowChanges asked = {};         // the last request
    unsigned asked_mask = 0;
    int shift_x = 0, shift_y = 0;      // where the manager puts the window, less where asked
    bool keep_place = false;           // it stays where it is rather than centred
    bool kept = false;                 // and that place is known:
    int kept_x = 0, kept_y = 0;        // its frame's corner as the change began
  };
  Placement Placing;
  bool FileBoxSetting = false;             // the question is setting up the file box
  bool FileBoxUp = false;                  // the file dialog shows: listings refit it
  Widget FileBoxArea = nullptr;            // its scrolled prompt, or null
  bool FileBoxRefitPending = false;        // a listing is to be shown and refitted
  Widget ActingWidget = nullptr;           // whose action the event being dispatched ran
  const char *ActingAction = nullptr;      // and that action's name
  XtAppContext ActionsApp = nullptr;       // the application that has our action hook
};
extern PromptState g_prompt;

void simpleCallback(Widget widget, XtPointer client, XtPointer call);
void textCallback(Widget widget, XtPointer client, XtPointer call);
void forgetPasswd(Widget widget, XtPointer client, XtPointer call);
// Destination callback of the password field: what it would take from a
// selection of this process is its own stars, never typed characters.
void refuseOwnStars(Widget widget, XtPointer client, XtPointer call);
// Destination callback of the file box's fields: text pasted or dropped
// from another client is a name's own bytes, and goes in as the lists
// show names (escapes for what the field cannot show); what comes from
// the dialog itself is shown text already.
void pasteAsName(Widget widget, XtPointer client, XtPointer call);
// The fields an answer is typed into, as their modify-verify callback
// tells them apart (its client data).
enum class AnswerField : intptr_t { kOneLine, kMultiLine, kPassword, kFileBox };
inline XtPointer FieldData(AnswerField kind) {
  return reinterpret_cast<XtPointer>(static_cast<intptr_t>(kind));
}
// Modify-verify of every answer field: whatever reaches it (typed,
// pasted, dropped) loses its control characters first, and a password
// field's kept text then follows exactly the change the field makes.
void verifyAnswerText(Widget widget, XtPointer field, XtPointer call);
void listCallback(Widget widget, XtPointer client, XtPointer call);
void fileCallback(Widget widget, XtPointer client, XtPointer call);
// The window manager's close of the text, list or file dialog: abort.
void closeCallback(Widget widget, XtPointer client, XtPointer call);

}  // namespace motif_prompt

#pragma GCC visibility pop
