// Whether this program was built with AddressSanitizer (the test command's
// sanitizer build): a check that only its reports can make runs there.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define VELO_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELO_TEST_SANITIZED 1
#endif
#endif
#ifndef VELO_TEST_SANITIZED
#define VELO_TEST_SANITIZED 0
#endif

namespace velo_test {

constexpr bool kSanitized = VELO_TEST_SANITIZED != 0;

}  // namespace velo_test
