// What an answer field takes of the text put into it (typed, pasted,
// dropped), and how the file dialog shows the names it lists. Private to
// libvelomotif.
#pragma once

#include <cstddef>
#include <string>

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

// A file name (or path) as the file dialog shows it: characters of the
// locale as they are, but a backslash doubled and each byte of a control
// character, or of no character of the locale, as a backslash and three
// octal digits. The result is text of the locale without control
// characters, which every field and list shows, and ChosenFileName turns
// it back into the same bytes. Pasted text comes into the dialog's fields
// this way too: it is a name's own bytes.
std::string ShownFileName(const std::string &name);

// The bytes a name the file dialog shows stands for, into *name: each
// doubled backslash one backslash, each backslash with three octal digits
// (up to 377) that byte, NUL included; everything else as it stands. False
// where a backslash starts neither: the text is no name the dialog shows,
// and read as typed it would stand for the name shown with that backslash
// doubled. A name holding a NUL is no file's: the caller refuses it.
// Read a character of the locale at a time: a backslash byte inside a
// character (GB18030's second bytes) is that character's.
bool ChosenFileName(const std::string &shown, std::string *name);

// The pattern of the file dialog's filter, as typed or shown, for
// fnmatch over the bytes of names: each escape that ChosenFileName reads
// as a byte stands for that byte (itself escaped where fnmatch would read
// it as a pattern character); the rest as it stands, a doubled backslash
// one literal backslash to fnmatch too. An escaped NUL stays a NUL in the
// result, which no name holds: such a pattern matches nothing.
std::string FilterPattern(const std::string &shown);

}  // namespace motif_prompt

#pragma GCC visibility pop
