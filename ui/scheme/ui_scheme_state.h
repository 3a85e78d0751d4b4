// State the scheme loader and the scheme-file reader share (private).
#pragma once

#include <string>
#include <vector>

namespace ui_scheme {

// The preprocessor switch: one for the process, kept across files and loads.
extern int turnedOn;
// Symbols that describe the display, built once; they answer #ifdef only.
extern const char *const *predefSymbolTable;
extern int numPredefSymbols;

// Words of text between runs of separators (no empty words).
std::vector<std::string> split_words(const char *text, const char *separators);

}  // namespace ui_scheme
