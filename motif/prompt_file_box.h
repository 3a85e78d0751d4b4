// The file dialog's lists and width (private to libvelomotif): every name
// its directory holds, shown readably and chosen byte for byte, and a
// dialog as wide as its names and paths ask, refitted after every listing.
#pragma once

#include <Xm/Xm.h>

#pragma GCC visibility push(hidden)

namespace motif_prompt {

// Makes the file dialog's box (XmCreateFileSelectionDialog with `args`)
// with the listings of this unit in place of its own, which drop the
// names the locale cannot show; its lists split evenly, and the dialog
// refitted after each listing once it shows. It lists nothing as it is
// made: each question lists its directory once (SetFileBoxQuestion).
Widget CreateFileBox(Widget parent, const char *name, ArgList args, Cardinal count);

// Sets a question's `label`, `directory` and `pattern` on the box in one
// call, which lists that directory once; where it cannot be read, the
// box lists the working directory instead, else the one it showed last.
void SetFileBoxQuestion(Widget box, XmString label, XmString directory, XmString pattern);

// The width the file dialog asks for now: its texts and buttons, its
// lists wide enough for the longest name each shows (past the directory
// they share), its fields for the paths they hold, each of these up to
// about two thirds of the screen.
Dimension FileBoxWidth(Widget box);

// The box's lists scrolled to show the names (their ends, where names
// too long for a list start alike); after each listing and layout.
void ShowFileBoxNameEnds(Widget box);

// The file dialog is up from here on: each later listing refits it, and
// its lists split the row evenly whenever the box lays them out.
void FileBoxShown(Widget box, Widget area);

// It is down: listings no longer refit it.
void FileBoxHidden();

}  // namespace motif_prompt

#pragma GCC visibility pop
