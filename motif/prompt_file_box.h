// The file dialog's lists and width (private to libvelomotif): every name
// its directory holds, shown readably and chosen byte for byte, and a
// dialog as wide as its names and paths ask, refitted after every listing.
#pragma once

#include <Xm/Xm.h>

#pragma GCC visibility push(hidden)

namespace motif_prompt {

// Gives the file box `box` the listings of this unit (they replace the
// box's own, which drop the names the locale cannot show), its lists'
// even split, and a refit of the dialog after each listing once it shows.
void UseFileBoxListings(Widget box);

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
