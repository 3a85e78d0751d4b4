// Compound strings of the locale's text made without a parse (private to
// libvelomotif): the file dialog makes one for every name it lists.
#pragma once

#include <Xm/Xm.h>

#include <string_view>

#pragma GCC visibility push(hidden)

namespace motif_prompt {

// The compound string XmStringCreateLocalized makes of `text`, the same
// to the byte; XmStringCreateLocalized reads the text a character at a
// time for its tabs and newlines, about a hundred times the cost of this
// for a path. A text that holds either (or a NUL, where it ends) is left
// to it.
XmString LocalizedXmString(std::string_view text);

}  // namespace motif_prompt

#pragma GCC visibility pop
