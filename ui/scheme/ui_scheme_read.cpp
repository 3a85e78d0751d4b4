// Reading scheme files: the line preprocessor (#define, #ifdef, #ifndef,
// #else, #endif) and the resource lines it lets through into one database.
#include <ctype.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include <X11/Intrinsic.h>
#include <X11/Xresource.h>

#include "ui_scheme_internal.h"
#include "ui_scheme_state.h"

namespace ui_scheme {

int turnedOn = 1;
const char *const *predefSymbolTable = nullptr;
int numPredefSymbols = 0;

namespace {

// A #define; a null value answers #ifdef but never replaces text.
struct Symbol {
  char *name;
  char *value;
};

const int kLineBuffer = 500;  // a line longer than 499 characters reads on as the next line
const char kDirectiveSeparators[] = " \t\n";
const char kResourceSeparators[] = ": \t\n";

Symbol *symbolTable = nullptr;
int numSymbols = 0;
int maxSymbols = 0;
XrmDatabase db = nullptr;
char *inBuffer = nullptr;

// The value of the first defined symbol of this name that has one.
const char *defined_value(const std::string &name) {
  for (int i = 0; i < numSymbols; i++)
    if (symbolTable[i].value != nullptr && name == symbolTable[i].name) return symbolTable[i].value;
  return nullptr;
}

bool is_symbol(const std::string &name) {
  for (int i = 0; i < numPredefSymbols; i++)
    if (name == predefSymbolTable[i]) return true;
  for (int i = 0; i < numSymbols; i++)
    if (name == symbolTable[i].name) return true;
  return false;
}

std::string printable(const std::string &text) {
  std::string out;
  for (char c : text)
    if (isprint(static_cast<unsigned char>(c))) out += c;
  return out;
}

void define_symbol(const std::vector<std::string> &words) {
  std::string name = printable(words[1]);
  if (name.empty()) return;  // nothing could ever test for it
  char *value = nullptr;
  if (words.size() > 2) {
    std::string joined = words[2];
    for (size_t i = 3; i < words.size(); i++) joined += " " + words[i];
    const char *alias = defined_value(joined);
    value = XtNewString(printable(alias != nullptr ? alias : joined).c_str());
  }
  if (numSymbols == maxSymbols) {
    maxSymbols += 10;
    symbolTable = reinterpret_cast<Symbol *>(XtRealloc(reinterpret_cast<char *>(symbolTable),
                                                       maxSymbols * sizeof(Symbol)));
  }
  symbolTable[numSymbols++] = {XtNewString(name.c_str()), value};
}

// Conditions do not nest: each directive sets the one switch outright.
void handle_directive(const char *line) {
  std::vector<std::string> words = split_words(line, kDirectiveSeparators);
  if (words.empty()) return;
  const std::string &directive = words[0];
  const std::string name = words.size() > 1 ? words[1] : std::string();
  if (directive == "#define") {
    if (turnedOn && words.size() > 1) define_symbol(words);
  } else if (directive == "#ifdef") {
    turnedOn = is_symbol(name);
  } else if (directive == "#ifndef") {
    turnedOn = !is_symbol(name);
  } else if (directive == "#else") {
    turnedOn = !turnedOn;
  } else if (directive == "#endif") {
    turnedOn = 1;
  }
}

void stuffit(const char *line) { XrmPutLineResource(&db, line); }

// "key: value": the value ends at its first blank or colon; a key that begins
// with "*" gets the prefix in front of it.
void handle_resource(const char *line, const char *prefix) {
  const char *key = line + strspn(line, kResourceSeparators);
  size_t key_len = strcspn(key, kResourceSeparators);
  if (key_len == 0) return;
  const char *value = key + key_len;
  value += strspn(value, kResourceSeparators);
  size_t value_len = strcspn(value, kResourceSeparators);
  if (value_len == 0) return;
  std::string outBuffer;
  if (prefix != nullptr && key[0] == '*') outBuffer = prefix;
  outBuffer.append(key, key_len);
  outBuffer += ':';
  std::string word(value, value_len);
  const char *symbol_value = defined_value(word);
  outBuffer += symbol_value != nullptr ? symbol_value : word;
  stuffit(outBuffer.c_str());
}

}  // namespace

std::vector<std::string> split_words(const char *text, const char *separators) {
  std::vector<std::string> words;
  if (text == nullptr) return words;
  for (;;) {
    text += strspn(text, separators);
    size_t n = strcspn(text, separators);
    if (n == 0) return words;
    words.emplace_back(text, n);
    text += n;
  }
}

}  // namespace ui_scheme

using namespace ui_scheme;

extern "C" void uiSchemeBeginLoad(void) {
  if (db != nullptr) XrmDestroyDatabase(db);
  db = XrmGetStringDatabase("");
  if (inBuffer == nullptr) inBuffer = XtMalloc(kLineBuffer);
}

extern "C" void uiSchemeReadFile(FILE *file, const char *prefix) {
  if (inBuffer == nullptr) uiSchemeBeginLoad();
  while (fgets(inBuffer, kLineBuffer, file) != nullptr) {
    switch (inBuffer[0]) {
      case '\t':
      case '\n':
      case ' ':
      case '!':
        break;  // comments, empty and indented lines
      case '#':
        handle_directive(inBuffer);
        break;
      default:
        if (turnedOn) handle_resource(inBuffer, prefix);
        break;
    }
  }
}

// Definitions live for one load; the switch deliberately does not reset.
extern "C" XrmDatabase uiSchemeEndLoad(void) {
  XtFree(inBuffer);
  inBuffer = nullptr;
  for (int i = 0; i < numSymbols; i++) {
    XtFree(symbolTable[i].name);
    XtFree(symbolTable[i].value);
  }
  XtFree(reinterpret_cast<char *>(symbolTable));
  symbolTable = nullptr;
  numSymbols = maxSymbols = 0;
  XrmDatabase result = db;
  db = nullptr;
  return result;
}
