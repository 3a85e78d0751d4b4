// Internal: how the library reports misuse it survives (a position out of
// range, scopes ended out of order).
#ifndef VELO_GCL_INTERNAL_ERROR_H
#define VELO_GCL_INTERNAL_ERROR_H

// Logs "Unexpected error." of the library's table in the internal-error log.
void gcl_internal_error(const char* file, int line);

#define GCL_INTERNAL_ERROR() gcl_internal_error(__FILE__, __LINE__)

#endif
