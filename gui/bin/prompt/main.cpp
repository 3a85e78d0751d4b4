// querant: asks the user one question; the answer goes to the output file and
// the exit status.
#include "querant.h"

int main(int argc, char **argv) { return common_main(argc, argv, nullptr); }
