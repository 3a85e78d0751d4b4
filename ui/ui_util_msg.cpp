// Message table of the uiUtl services; positions never move.
#include "ui_util_msg.h"

namespace {

const char *const kTexts[] = {
    "Couldn't register callbacks with Mrm\n",
    "Couldn't find UID file(s)\n",
    "Mrm failed in MrmOpenHierarchy()\n",
    "uiExec() callback unable to construct exec string\n\tsource string was \"%s\"\n",
    "Unable to create editor process: %s\n",
    "Unable to find a terminal emulator in which to run the editor.\n\tCheck your PATH "
    "environment variable.",
};
const uint16_t kNumbers[] = {1, 2, 3, 4, 5, 6};

}  // namespace

extern "C" const MessageTableRecord _uiUtl_ui_msg_table = {
    "ui_lib", "ui/uiUtl", 112, 6, kTexts, kNumbers};
