// querant's message table: catalogue "prompt_bin", set 113, catalogue number
// = position + 1. Rows that nothing prints keep their places.
#include "querant.h"

namespace {

const char *const kTexts[] = {
    /* 0 */
    "Usage:\n"
    "%s { text -outfile pname [-multi_line]\n"
    "\t      [ -default string | -dfile pathname ]\n"
    "\t    | file -outfile pname [-pattern match_pattern]\n"
    "\t      [ -default string | -dfile pathname ] [-directory dir_path] }\n"
    "\t    | list -outfile pname [ -items choice[,choice] [-choices] |\n"
    "\t      -dfile pname ]\n"
    "\t    | proceed [-type type] [-default choice] [-mask choice[,choice]]\n"
    "\t    | yes_no [-type type] [-default choice] [-mask choice[,choice]]\n"
    "\t}\n"
    "\t -prompt prompt_string [-prefer_gui] [-newline]\n"
    " 'choice' = \"proceed\", \"yes\", \"no\", \"abort\"\n"
    " 'type' = \"ok\", \"warning\", \"error\"\n",
    /* 1 */ "Unknown command: \"%s\"\n",
    /* 2 */ "Illegal prompt kind \"%d\"\n",
    /* 3 */ "\"%s\" does not use the \"%s\" flag\n",
    /* 4 */ "The \"%s\" flag requires an argument.\n",
    /* 5 */ "Unknown argument \"%s\" to \"%s\".\n",
    /* 6 */ "Unknown option: \"%s\".\n",
    /* 7 */ "Prompt string must be supplied.\n",
    /* 8 */ "Outfile name must be supplied with the \"%s\" prompt kind.\n",
    /* 9 */ "Improper mask value supplied for the \"%s\" prompt kind.\n",
    /* 10 */ "Unknown mask value \"%s\" supplied with \"%s%s\".\n",
    /* 11 */ "Improper default value supplied for the \"%s\" prompt kind.\n",
    /* 12 */ "Unable to open output file \"%s\": %s\n",
    /* 13 */ "Unable to open default string file \"%s\": %s\n",
    /* 14 */ "Unable to stat default string file \"%s\": %s\n",
    /* 15 */ "Out of swap space.\n",
    /* 16 */ "Failure while reading file \"%s\".\n",
    /* 17 */ "Only one of { -default | -dfile } may be supplied.\n",
    /* 18 */ "Illegal duplicate use of flag \"%s%s\"\n",
    /* 19 */ "Unable to encode querant for remote display.\n",
    /* 20 */ "Unable to connect to address %s (port %u) for remote prompting: %s\n",
    /* 21 */ "Unable to encode length of prompt.\n",
    /* 22 */ "Unable to encode remote prompting protocol version.\n",
    /* 23 */ "Unable to send encoded prompt to address %s (port %u): %s (%lu)\n",
    /* 24 */ "Unable to receive encoded response from address %s (port %u): %s (%lu)\n",
    /* 25 */ "Unable to decode remote querant response.\n",
    /* 26 */
    "Received incorrect amount of response data from address %s (port %u).  Expected %lu bytes "
    "but received %lu bytes.\n",
    /* 27 */ "Only one of { -items | -dfile } may be supplied.\n",
    /* 28 */ "querant is not supported in the Web interface.\n",
    /* 29 */ "Either -items or -dfile has to be supplied.\n",
    /* 30 */ "Remote web client doesn't support %s mode\n",
    /* 31 */ "Remote web client response parsing error [%s]\n",
};

const uint16_t kNumbers[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                             17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};

static_assert(sizeof kTexts / sizeof kTexts[0] == 32, "32 texts");
static_assert(sizeof kNumbers / sizeof kNumbers[0] == 32, "32 numbers");

}  // namespace

extern "C" const MessageTableRecord _prompt_prompt_msg_table = {
    "prompt_bin", "querant", 113, 32, kTexts, kNumbers};
