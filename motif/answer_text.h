// What an answer field takes of the text put into it, however it arrives
// (typed, pasted, dropped). Private to libvelomotif.
#pragma once

#include <cstddef>

#pragma GCC visibility push(hidden)

namespace motif_prompt {

// Keeps of text[0, length) the characters of the current locale that are
// not control characters; a tab and a newline stay when `multi_line`. In a
// multibyte locale a byte that starts no character is dropped, so that the
// answer is text of the locale; in a single-byte one every byte is a
// character, the C1 range 0x80-0x9f counting as control where the locale
// does not say. Rewrites the text in place and returns its new length;
// *characters receives how many characters remain.
size_t KeepAnswerCharacters(char *text, size_t length, bool multi_line, size_t *characters);

}  // namespace motif_prompt

#pragma GCC visibility pop
