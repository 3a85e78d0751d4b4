// Fonts that draw the locale's text in the prompt dialogs (private to
// libvelomotif). A font named by a scheme or a resource holds one charset;
// where the locale's encoding is another (UTF-8, say), the dialogs draw
// with a font set of the same family, size and style instead.
#pragma once

#include <X11/Intrinsic.h>

#include <string>
#include <vector>

#pragma GCC visibility push(hidden)

namespace motif_prompt {

// Whether a font of `font_charset` ("iso8859-1": the last two fields of
// its name) draws text of the locale's `codeset` as it is: ASCII in any
// font, and a one-byte encoding in a font of that same charset.
bool FontDrawsLocale(const std::string &font_charset, const char *codeset, int mb_cur_max);

// The charset of a font name (its last two fields, lower case), or the
// empty text when the name has no such fields.
std::string FontCharset(const std::string &font_name);

// Which names of a font's family a font set takes its charsets from, in
// order: the family at the font's own average width (the font itself for
// its own charset); then at any width, for charsets the family has at
// other widths only; or the font itself, then the family at any width,
// where the server would scale a font to the font's own width for a
// charset (found by name, a scaled font costs the server a tenth of a
// second).
enum class FamilyNames { kOwnWidth, kOwnThenAnyWidth, kFontThenAnyWidth };

// The base names of the font set that stands for the font `font_name` (a
// full name, as the server reports it), as `names` says. A name that is
// not a full one is the only base name. (Fonts of other families are
// added for the charsets the family lacks.)
std::string FontSetBaseNames(const std::string &font_name, FamilyNames names);

// What the widgets at or below a root draw: the texts they are given, and
// what the user types in them (any character of the locale) unless they
// show the texts only.
enum class Drawn { kTextsAndTyping, kTextsOnly };

// Gives every widget and gadget at or below `root` whose render table
// holds a font that cannot draw the current locale a font set in its
// place, one that draws every character of `texts` (all that the dialog
// shows) that some font has. Fonts of ideographs, slow to load, join a
// set where the locale's language writes with them or where a text has a
// character the set cannot draw without them; called again with other
// texts, it gives such widgets the fuller set. In a locale every font
// draws nothing changes, nor where the widgets show `texts` only and
// these are ASCII: a font set would cost the question for nothing.
void UseLocaleFonts(Widget root, const std::vector<std::string> &texts,
                    Drawn drawn = Drawn::kTextsAndTyping);

}  // namespace motif_prompt

#pragma GCC visibility pop
