// Message-layer internals shared by the stand-in's own sources.
#pragma once

#include <cstdarg>
#include <string>

namespace velo_imsg {

// The text of (table, position) formatted with ap; an error line when the
// position is out of range.
std::string format_row(const void *table, int position, va_list ap);

// Sends text to the kind's redirect procedure, else to the window or standard
// error; `prefixed` adds the kind's "<app>: Warning: " / "<app>: Error: ".
void deliver(int kind, std::string text, bool prefixed);

// Sends text straight to the window or standard error, past any redirect
// procedure.
void deliver_default(const std::string &text);

}  // namespace velo_imsg
