// State the scheme loader and the scheme-file reader share (private).
#pragma once

#include <X11/Xresource.h>

#include <string>
#include <vector>

namespace ui_scheme {

// Where a scheme database is dumped unless a test points elsewhere.
constexpr char kDumpPath[] = "/usr/tmp/scheme.db";

// A #define; a null value answers #ifdef but never replaces text.
struct Symbol {
  char *name;
  char *value;
};

// The scheme loader's process-wide state: one record. uiSchemeResetForTests
// frees what it holds and puts it back as at start.
struct SchemeState {
  // The preprocessor switch: one for the process, kept across files and loads.
  int turnedOn = 1;
  // Symbols that describe the display, built once; they answer #ifdef only.
  const char *const *predefSymbolTable = nullptr;
  int numPredefSymbols = 0;
  std::vector<const char *> predefSymbols;  // grows past 10 when useSchemes repeats words

  int firstTime = 1;                     // the first load decides whether schemes are on
  unsigned char disableSchemes = 0;
  const char *vendorForTests = nullptr;  // stands for the server's vendor string
  std::string dumpPath = kDumpPath;

  // The load under way: its #define symbols, database and line buffer.
  Symbol *symbolTable = nullptr;
  int numSymbols = 0;
  int maxSymbols = 0;
  XrmDatabase db = nullptr;
  char *inBuffer = nullptr;
};
extern SchemeState g_scheme;

// Words of text between runs of separators (no empty words).
std::vector<std::string> split_words(const char *text, const char *separators);

}  // namespace ui_scheme
