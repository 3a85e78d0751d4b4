// mntrpc_: mounting VOB tags over the world's mount table.
#include "mntrpc.h"

#include "imsg.h"
#include "sim_call.h"
#include "sim_probe.h"
#include "world_registry.h"

using sim_probe::arg;

extern "C" {

// Keeps the world's set of mounted VOB tags: mounting adds a tag that the default region knows,
// and unmounting removes one that is mounted. A null tag is treated as an empty name in both
// calls.
int mntrpc_mount_tag(const char* tag, const char* options, const char* spare) {
  SIM_CALL(arg(tag), arg(options), arg(spare));
  sim::registry().delay();
  std::string name = tag ? tag : "";
  if (!sim::registry().has_tag_in_default_region(name)) {
    imsg_print(IMSG_ERROR, "Cannot mount \"%s\": no such VOB tag in this region.\n", -1,
               name.c_str());
    return MNTRPC_E_NO_TAG;
  }
  sim::registry().mounts.insert(name);
  return 0;
}

int mntrpc_umount_tag(const char* tag, const char* spare) {
  SIM_CALL(arg(tag), arg(spare));
  sim::registry().delay();
  std::string name = tag ? tag : "";
  // The erase count doubles as the mounted test, so unmounting does not ask whether the region
  // still knows the tag.
  if (sim::registry().mounts.erase(name) == 0) {
    imsg_print(IMSG_ERROR, "Cannot unmount \"%s\": not mounted.\n", -1, name.c_str());
    return MNTRPC_E_NOT_MOUNTED;
  }
  return 0;
}

}  // extern "C"
