// Whether this program was built with AddressSanitizer (the test command's
// sanitizer build): a check that only its reports can make runs there.
#pragma once

namespace velo_test {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
constexpr bool kSanitized = __has_feature(address_sanitizer);
#else
constexpr bool kSanitized = false;
#endif

}  // namespace velo_test
