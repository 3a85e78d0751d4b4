// Internal: how the library reports a position or count out of range.
#ifndef VELO_GCL_RANGE_CHECK_H
#define VELO_GCL_RANGE_CHECK_H

// Logs "Unexpected error." of the library's table in the internal-error log.
void gcl_range_error(const char* file, int line);

#define GCL_RANGE_ERROR() gcl_range_error(__FILE__, __LINE__)

#endif
