// Report of a broken contract in a checked build.
#include "kt_contract.h"

#include <cstdio>
#include <cstdlib>

void KT_ContractBroken(const char* condition, const char* who, const char* what,
                       const char* file, int line) {
  std::fprintf(stderr, "contract broken in %s: %s (%s) at %s:%d\n", who ? who : "?",
               what ? what : "?", condition ? condition : "?", file ? file : "?", line);
  std::abort();
}
