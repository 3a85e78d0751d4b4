/*
 * Switches two file-access capabilities in the calling thread's effective set by reading its sets,
 * changing those bits and writing them back.
 */
#include "support/file_modes.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace velo_test {

bool honour_file_modes(bool honour) {
  __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
  if (syscall(SYS_capget, &header, data) != 0) return false;
  const unsigned overrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
  if (honour)
    data[0].effective &= ~overrides;
  else
    data[0].effective |= data[0].permitted & overrides;
  return syscall(SYS_capset, &header, data) == 0;
}

}  // namespace velo_test
