// Number utilities. Integer arithmetic that the callers expect to wrap is
// done in uint32_t and converted once; digits are produced and read in
// single linear passes, with the float sums kept in their defined order.
#include "kt_number.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "kt_text.h"
#include "kt_xexception.h"

namespace {

// NaN gives 0; values beyond the int range saturate.
int ToInt(float x) {
  if (std::isnan(x)) return 0;
  if (x >= 2147483648.0f) return INT_MAX;
  if (x < -2147483648.0f) return INT_MIN;
  return static_cast<int>(x);
}

// Digits of an unsigned value, most significant first, into `out` (room
// for 32 digits); answers the count.
size_t Digits(std::uint32_t value, unsigned base, char* out) {
  char reversed[32];
  size_t n = 0;
  do {
    reversed[n++] = KT_DigitImage(static_cast<int>(value % base));
    value /= base;
  } while (value != 0);
  for (size_t i = 0; i < n; ++i) out[i] = reversed[n - 1 - i];
  return n;
}

char* NewNumberText(const char* body, size_t n) {
  char* text = new char[n + 1];
  std::memcpy(text, body, n);
  text[n] = '\0';
  return text;
}

// Sign and digits of an integer image into `out` (room for 33).
size_t IntImage(int value, unsigned base, int plus, char* out) {
  size_t n = 0;
  std::uint32_t magnitude = static_cast<std::uint32_t>(value);
  if (value < 0) {
    out[n++] = '-';
    magnitude = 0u - magnitude;  // the most negative int too
  } else if (plus) {
    out[n++] = '+';
  }
  return n + Digits(magnitude, base, out + n);
}

template <typename T>
T Extreme(const T* values, unsigned count, bool wantMin) {
  if (!values || count == 0) return T(0);
  T best = values[0];
  for (unsigned i = 1; i < count; ++i)
    if (wantMin ? values[i] < best : values[i] > best) best = values[i];
  return best;
}

}  // namespace

int KT_Min(int a, int b) { return a <= b ? a : b; }
int KT_Max(int a, int b) { return a >= b ? a : b; }
int KT_Min(const int* values, unsigned count) { return Extreme(values, count, true); }
int KT_Max(const int* values, unsigned count) { return Extreme(values, count, false); }
float KT_Min(float a, float b) { return a <= b ? a : b; }
float KT_Max(float a, float b) { return a >= b ? a : b; }
float KT_Min(const float* values, unsigned count) { return Extreme(values, count, true); }
float KT_Max(const float* values, unsigned count) { return Extreme(values, count, false); }

int KT_IsPositive(int x) { return x > 0; }
int KT_IsNatural(int x) { return x >= 0; }
int KT_IsNegative(int x) { return x < 0; }
int KT_IsZero(int x) { return x == 0; }
int KT_IsOdd(int x) { return static_cast<unsigned>(x) & 1u; }
int KT_IsEven(int x) { return !(static_cast<unsigned>(x) & 1u); }
int KT_IsPositive(float x) { return x > 0.0f; }
int KT_IsNatural(float x) { return x >= 0.0f; }
int KT_IsNegative(float x) { return x < 0.0f; }
int KT_IsZero(float x) { return x == 0.0f; }

// By squaring: the same product modulo 2^32 as n multiplications.
int KT_Exponent(unsigned base, unsigned n) {
  std::uint32_t result = 1, factor = base;
  for (; n; n >>= 1) {
    if (n & 1u) result *= factor;
    factor *= factor;
  }
  return static_cast<int>(result);
}

char KT_DigitImage(int d) {
  if (d >= 0 && d <= 9) return static_cast<char>('0' + d);
  if (d >= 10 && d <= 16) return static_cast<char>('A' + (d - 10));
  return static_cast<char>(static_cast<unsigned>(d) & 0xFFu);
}

int KT_DigitValue(char c, unsigned base) {
  KT_XException invalid("Lexical_Error", "KT_DigitValue", KT_kInvalidNumber);
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return static_cast<int>(base);
}

int KT_Ceiling(float x) { return ToInt(std::ceil(x)); }
int KT_Floor(float x) { return ToInt(std::floor(x)); }
int KT_IntegerPart(float x) { return x < 0.0f ? KT_Ceiling(x) : KT_Floor(x); }

float KT_RealPart(float x) {
  const float a = std::fabs(x);
  if (!std::isfinite(a) || a >= 2147483648.0f) return 0.0f;  // every such float is whole
  return a - static_cast<float>(KT_IntegerPart(a));
}

char* KT_Image(int value, unsigned base, int plus) {
  KT_XException tooSmall("Math_Error", "KT_Image", KT_kTooSmall);
  KT_XException tooLarge("Math_Error", "KT_Image", KT_kTooLarge);
  if (base < 2) return KT_Copy("");
  char image[34];
  return NewNumberText(image, IntImage(value, base, plus, image));
}

char* KT_Image(float value, unsigned base, unsigned digits, int plus) {
  KT_XException baseTooSmall("Math_Error", "KT_Image", KT_kTooSmall);
  KT_XException tooLarge("Math_Error", "KT_Image", KT_kTooLarge);
  KT_XException digitsTooSmall("Math_Error", "KT_Image", KT_kTooSmall);
  if (base < 2 || !(value >= -2147483648.0f && value < 2147483648.0f)) return KT_Copy("");

  char integer[34];
  const int whole = KT_IntegerPart(value);
  size_t n;
  if (value < 0.0f && whole == 0) {
    std::memcpy(integer, "-0", 2);
    n = 2;
  } else {
    n = IntImage(whole, base, plus, integer);
  }

  char* image = new char[n + 1 + static_cast<size_t>(digits) + 1];
  std::memcpy(image, integer, n);
  image[n++] = '.';
  const float b = static_cast<float>(base);
  float fraction = KT_RealPart(value);
  for (unsigned i = 0; i < digits; ++i) {
    const float scaled = b * fraction;
    image[n++] = KT_DigitImage(KT_IntegerPart(scaled));
    fraction = KT_RealPart(scaled);
  }
  image[n] = '\0';
  return image;
}

// Horner's rule modulo 2^32 gives the same sum as adding digit * base^k
// for every k, in one pass.
int KT_IntValue(const char* text, unsigned base) {
  KT_XException tooSmall("Math_Error", "KT_IntValue", KT_kTooSmall);
  KT_XException tooLarge("Math_Error", "KT_IntValue", KT_kTooLarge);
  if (!text || base < 2 || !*text) return 0;
  const char first = text[0];
  const bool signOrBlank = first == ' ' || first == '+' || first == '-';
  std::uint32_t sum = 0;
  for (const char* p = signOrBlank ? text + 1 : text; *p; ++p)
    sum = sum * base + static_cast<std::uint32_t>(KT_DigitValue(*p, base));
  if (first == '-') sum = 0u - sum;
  return static_cast<int>(sum);
}

// The terms are added in their defined order (integer digits from the
// point leftward, then fraction digits, then a leading digit), each power
// carried from the previous one instead of recomputed.
float KT_FloatValue(const char* text, unsigned base) {
  KT_XException tooSmall("Math_Error", "KT_FloatValue", KT_kTooSmall);
  KT_XException tooLarge("Math_Error", "KT_FloatValue", KT_kTooLarge);
  if (!text || base < 2) return 0.0f;
  const size_t n = std::strlen(text);
  if (n == 0) return 0.0f;
  // A text that starts with the point has an empty integer part.
  const bool leadingPoint = text[0] == '.';
  size_t p = leadingPoint ? 0 : n;
  for (size_t i = 1; !leadingPoint && i < n; ++i)
    if (text[i] == '.') {
      p = i;
      break;
    }
  KT_XException missing("Lexical_Error", "KT_FloatValue", KT_kMissing);

  float sum = 0.0f;
  std::uint32_t power = 1;
  for (size_t i = p; i > 1; --i) {  // indexes p-1 down to 1
    const std::uint32_t term = static_cast<std::uint32_t>(KT_DigitValue(text[i - 1], base)) * power;
    sum += static_cast<float>(static_cast<int>(term));
    power *= base;
  }
  std::uint32_t divisor = base;
  for (size_t i = p + 1; i < n; ++i) {
    sum += static_cast<float>(KT_DigitValue(text[i], base)) /
           static_cast<float>(static_cast<int>(divisor));
    divisor *= base;
  }
  if (leadingPoint) return sum;
  const char first = text[0];
  if (first == ' ' || first == '+') return sum;
  if (first == '-') return -sum;
  // power now holds base^(p-1).
  const std::uint32_t lead = static_cast<std::uint32_t>(KT_DigitValue(first, base)) * power;
  return sum + static_cast<float>(static_cast<int>(lead));
}
