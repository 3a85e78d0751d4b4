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

SchemeState g_scheme;

namespace {


const int kLineBuffer = 500;  // a line longer than 499 characters reads on as the next line
const char kDirectiveSeparators[] = " \t\n";
const char kResourceSeparators[] = ": \t\n";


// The value of the first defined symbol of this name that has one.
const char *defined_value(const std::string &name) {
  for (int i = 0; i < g_scheme.numSymbols; i++)
    if (g_scheme.symbolTable[i].value != nullptr && name == g_scheme.symbolTable[i].name)
      return g_scheme.symbolTable[i].value;
  return nullptr;
}

bool is_symbol(const std::string &name) {
  for (int i = 0; i < g_scheme.numPredefSymbols; i++)
    if (name == g_scheme.predefSymbolTable[i]) return true;
  for (int i = 0; i < g_scheme.numSymbols; i++)
    if (name == g_scheme.symbolTable[i].name) return true;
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
  if (g_scheme.numSymbols == g_scheme.maxSymbols) {
    g_scheme.maxSymbols += 10;
    g_scheme.symbolTable = reinterpret_cast<Symbol *>(XtRealloc(
        reinterpret_cast<char *>(g_scheme.symbolTable), g_scheme.maxSymbols * sizeof(Symbol)));
  }
  g_scheme.symbolTable[g_scheme.numSymbols++] = {XtNewString(name.c_str()), value};
}

// Conditions do not nest: each directive sets the one switch outright.
void handle_directive(const char *line) {
  std::vector<std::string> words = split_words(line, kDirectiveSeparators);
  if (words.empty()) return;
  const std::string &directive = words[0];
  const std::string name = words.size() > 1 ? words[1] : std::string();
  if (directive == "#define") {
    if (g_scheme.turnedOn && words.size() > 1) define_symbol(words);
  } else if (directive == "#ifdef") {
    g_scheme.turnedOn = is_symbol(name);
  } else if (directive == "#ifndef") {
    g_scheme.turnedOn = !is_symbol(name);
  } else if (directive == "#else") {
    g_scheme.turnedOn = !g_scheme.turnedOn;
  } else if (directive == "#endif") {
    g_scheme.turnedOn = 1;
  }
}

void stuffit(const char *line) { XrmPutLineResource(&g_scheme.db, line); }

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
  if (g_scheme.db != nullptr) XrmDestroyDatabase(g_scheme.db);
  g_scheme.db = XrmGetStringDatabase("");
  if (g_scheme.inBuffer == nullptr) g_scheme.inBuffer = XtMalloc(kLineBuffer);
}

extern "C" void uiSchemeReadFile(FILE *file, const char *prefix) {
  if (g_scheme.inBuffer == nullptr) uiSchemeBeginLoad();
  while (fgets(g_scheme.inBuffer, kLineBuffer, file) != nullptr) {
    switch (g_scheme.inBuffer[0]) {
      case '\t':
      case '\n':
      case ' ':
      case '!':
        break;  // comments, empty and indented lines
      case '#':
        handle_directive(g_scheme.inBuffer);
        break;
      default:
        if (g_scheme.turnedOn) handle_resource(g_scheme.inBuffer, prefix);
        break;
    }
  }
}

// Definitions live for one load; the switch deliberately does not reset.
extern "C" XrmDatabase uiSchemeEndLoad(void) {
  XtFree(g_scheme.inBuffer);
  g_scheme.inBuffer = nullptr;
  for (int i = 0; i < g_scheme.numSymbols; i++) {
    XtFree(g_scheme.symbolTable[i].name);
    XtFree(g_scheme.symbolTable[i].value);
  }
  XtFree(reinterpret_cast<char *>(g_scheme.symbolTable));
  g_scheme.symbolTable = nullptr;
  g_scheme.numSymbols = g_scheme.maxSymbols = 0;
  XrmDatabase result = g_scheme.db;
  g_scheme.db = nullptr;
  return result;
}
