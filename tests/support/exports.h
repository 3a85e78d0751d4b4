// What a shared library exports, as its users' dynamic linker sees it.
#pragma once

#include <set>
#include <string>

namespace velo_test {

// The functions a shared library exports: its defined dynamic text symbols,
// without the reserved names of the tool chain (a leading "_").
std::set<std::string> exported_functions(const std::string &library);

// The C++ functions a shared library defines itself (its strong text
// symbols), demangled as nm shows them: "GCL_Indent::GCL_Indent(char
// const*)". Weak ones are left out: they are template and inline code of
// its headers, which each caller's own build makes as well, and which one
// build of the library exports and another inlines.
std::set<std::string> exported_members(const std::string &library);

// Whether a demangled function takes a pointer (a text, an array, a body,
// an outside library's handle, a procedure): a parameter with a '*' outside
// its template arguments, a reference to a pointer included.
bool takes_pointer(const std::string &signature);

}  // namespace velo_test
