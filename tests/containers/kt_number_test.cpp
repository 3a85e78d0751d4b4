// Guards the number utilities: images and values in each base, 32-bit
// wrapping done without signed overflow, digits cut (not rounded) in
// single precision, and the limits: bases below 2, empty arrays, zero
// fraction digits, NaN, infinity and floats beyond the int range.
#include "kt_number.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <string>

#include "kt_own_text.h"

// Calls the free number functions with fixed inputs and compares the answers, mostly from tables
// of rows walked by a loop that prints the failing input. The tests share no state and can run in
// any order. Image functions hand back a new text that the caller must free, so each result goes
// to Own or into a unique_ptr. The last test joins both directions: it writes random ints as text
// and reads them back.
TEST(KT_Number, MinMaxAndSigns) {
  EXPECT_EQ(KT_Min(3, 7), 3);
  EXPECT_EQ(KT_Max(3, 7), 7);
  // -0.0f compares equal to 0.0f, so only the sign bit shows which argument came back.
  const float nz = -0.0f;
  EXPECT_TRUE(std::signbit(KT_Min(nz, 0.0f)));   // a tie answers the first
  EXPECT_FALSE(std::signbit(KT_Min(0.0f, nz)));
  EXPECT_TRUE(std::signbit(KT_Max(nz, 0.0f)));
  const float values[] = {2.0f, nz, 0.0f, 5.0f, 5.0f};
  EXPECT_TRUE(std::signbit(KT_Min(values, 5)));  // the first of equal extremes
  EXPECT_EQ(KT_Max(values, 5), 5.0f);
  const int ints[] = {4, -1, 9, -1, 9};
  EXPECT_EQ(KT_Min(ints, 5), -1);
  EXPECT_EQ(KT_Max(ints, 5), 9);
  EXPECT_EQ(KT_Max(ints, 1), 4);
  // A count of 0 and a null pointer both answer 0; the null rows pass a count of 3, so the count
  // alone cannot stop the read.
  EXPECT_EQ(KT_Min(ints, 0), 0);
  EXPECT_EQ(KT_Max(static_cast<const int*>(nullptr), 3), 0);
  EXPECT_EQ(KT_Min(static_cast<const float*>(nullptr), 3), 0.0f);
  EXPECT_EQ(KT_IsNatural(0), 1);
  EXPECT_EQ(KT_IsPositive(0), 0);
  EXPECT_EQ(KT_IsNegative(-1), 1);
  EXPECT_EQ(KT_IsZero(-0.0f), 1);
  // Cutting -0.5f to an int first would give 0, which counts as natural.
  EXPECT_EQ(KT_IsNatural(-0.5f), 0);
  EXPECT_EQ(KT_IsOdd(INT_MIN), 0);
  // In C++ -3 % 2 is -1, so comparing the remainder with 1 would miss negative odd numbers.
  EXPECT_EQ(KT_IsOdd(-3), 1);
  EXPECT_EQ(KT_IsEven(-4), 1);
}

TEST(KT_Number, ExponentWrapsIn32Bits) {
  EXPECT_EQ(KT_Exponent(10, 0), 1);
  EXPECT_EQ(KT_Exponent(0, 0), 1);
  // 2^31 is one above INT_MAX and its 32 bits read as INT_MIN; 2^32 leaves only zero bits.
  EXPECT_EQ(KT_Exponent(2, 31), INT_MIN);
  EXPECT_EQ(KT_Exponent(2, 32), 0);
  EXPECT_EQ(KT_Exponent(10, 9), 1000000000);
  EXPECT_EQ(KT_Exponent(10, 10), 1410065408);  // 10^10 mod 2^32
  // Against n plain multiplications modulo 2^32.
  for (unsigned base : {0u, 1u, 3u, 7u, 10u, 16u, 65537u, 4294967295u}) {
    std::uint32_t product = 1;
    // The product is multiplied after the check, so it holds base^n inside the body, starting with
    // 1 even for base 0.
    for (unsigned n = 0; n < 70; ++n, product *= base)
      ASSERT_EQ(KT_Exponent(base, n), static_cast<int>(product)) << base << "^" << n;
  }
}

TEST(KT_Number, Digits) {
  EXPECT_EQ(KT_DigitImage(0), '0');
  EXPECT_EQ(KT_DigitImage(9), '9');
  EXPECT_EQ(KT_DigitImage(10), 'A');
  EXPECT_EQ(KT_DigitImage(16), 'G');
  EXPECT_EQ(KT_DigitImage(0x141), 'A');  // low 8 bits
  // The cast keeps the expected value right whether plain char is signed or not.
  EXPECT_EQ(KT_DigitImage(-1), static_cast<char>(0xFF));
  EXPECT_EQ(KT_DigitValue('7', 10), 7);
  EXPECT_EQ(KT_DigitValue('9', 8), 9);  // not refused
  EXPECT_EQ(KT_DigitValue('f', 16), 15);
  EXPECT_EQ(KT_DigitValue('F', 16), 15);
  EXPECT_EQ(KT_DigitValue('G', 16), 16);
  // Counting letters on from 'a' would give 33; the answer is 10, one past the largest decimal
  // digit.
  EXPECT_EQ(KT_DigitValue('x', 10), 10);
}

TEST(KT_Number, Rounding) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    float x;
    int ceiling, floor, integer;
    // The fraction without its sign: -2.75f gives integer -2 and real 0.75f, so adding the two
    // does not restore a negative input.
    float real;
  } rows[] = {
      {-2.25f, -2, -3, -2, 0.25f},   {-2.75f, -2, -3, -2, 0.75f},
      {2.75f, 3, 2, 2, 0.75f},       {0.0f, 0, 0, 0, 0.0f},
      {1e20f, INT_MAX, INT_MAX, INT_MAX, 0.0f},
      {-1e20f, INT_MIN, INT_MIN, INT_MIN, 0.0f},
      {-2147483648.0f, INT_MIN, INT_MIN, INT_MIN, 0.0f},
      {inf, INT_MAX, INT_MAX, INT_MAX, 0.0f},
      {-inf, INT_MIN, INT_MIN, INT_MIN, 0.0f},
      {nan, 0, 0, 0, 0.0f},
  };
  for (auto r : rows) {
    EXPECT_EQ(KT_Ceiling(r.x), r.ceiling) << r.x;
    EXPECT_EQ(KT_Floor(r.x), r.floor) << r.x;
    EXPECT_EQ(KT_IntegerPart(r.x), r.integer) << r.x;
    EXPECT_EQ(KT_RealPart(r.x), r.real) << r.x;
  }
}

TEST(KT_Number, IntegerImages) {
  const struct {
    int value;
    unsigned base;
    // Nonzero asks for a '+' on values that are not negative, zero included.
    int plus;
    const char* image;
  } rows[] = {
      {255, 16, 0, "FF"},  {-255, 16, 0, "-FF"}, {0, 10, 1, "+0"},   {0, 10, 0, "0"},
      {5, 2, 0, "101"},    {INT_MIN, 10, 0, "-2147483648"},         {INT_MAX, 16, 1, "+7FFFFFFF"},
      {INT_MIN, 2, 0, "-10000000000000000000000000000000"},          {16, 17, 0, "G"},
      {-7, 10, 1, "-7"},   {42, 1, 0, ""},       {42, 0, 1, ""},
  };
  // A base below 2 must answer an empty text, not null, which Own would turn into "<null>".
  for (auto r : rows) EXPECT_EQ(Own(KT_Image(r.value, r.base, r.plus)), r.image) << r.value;
}

TEST(KT_Number, FloatImagesCutTheirDigits) {
  // Cutting shows in 3.14159f, where rounding to four digits would end in 6. For -0.5f the integer
  // part is 0 and carries no sign, so the '-' must come from the value itself.
  const struct {
    float value;
    unsigned base, digits;
    int plus;
    const char* image;
  } rows[] = {
      {3.14159f, 10, 4, 0, "3.1415"}, {2.5f, 10, 3, 0, "2.500"},  {255.5f, 16, 2, 0, "FF.80"},
      {-2.75f, 10, 2, 0, "-2.75"},    {-0.5f, 10, 1, 0, "-0.5"},  {-0.5f, 10, 1, 1, "-0.5"},
      {0.5f, 10, 1, 1, "+0.5"},       {0.75f, 2, 3, 0, "0.110"},  {7.0f, 10, 0, 0, "7."},
      {-2147483648.0f, 10, 1, 0, "-2147483648.0"},
      {2147483648.0f, 10, 1, 0, ""},  {std::numeric_limits<float>::quiet_NaN(), 10, 1, 0, ""},
      {std::numeric_limits<float>::infinity(), 10, 1, 0, ""},    {1.5f, 1, 2, 0, ""},
  };
  for (auto r : rows)
    EXPECT_EQ(Own(KT_Image(r.value, r.base, r.digits, r.plus)), r.image) << r.value;
  // One '0', the point and 30 digits make 32 characters.
  EXPECT_EQ(Own(KT_Image(0.1f, 10, 30, 0)).size(), 32u);  // long digit runs in a loop
}

TEST(KT_Number, IntValues) {
  // An unknown letter counts as the base: "1x" is 1 * 10 + 10 = 20. Large values wrap, so
  // 4294967297, which is 2^32 + 1, reads as 1.
  const struct {
    const char* text;
    unsigned base;
    int value;
  } rows[] = {
      {"ff", 16, 255},      {"FF", 16, 255},         {"-42", 10, -42},   {" 9", 10, 9},
      {"+101", 2, 5},       {"1x", 10, 20},          {"", 10, 0},        {nullptr, 10, 0},
      {"-", 10, 0},         {"2147483648", 10, INT_MIN},                 {"-2147483648", 10, INT_MIN},
      {"4294967297", 10, 1}, {"12", 1, 0},           {"12", 0, 0},
  };
  for (auto r : rows)
    EXPECT_EQ(KT_IntValue(r.text, r.base), r.value) << (r.text ? r.text : "<null>");
}

TEST(KT_Number, FloatValues) {
  // Each expected value is exact in binary, so plain equality works: "FF.8" is 255 + 8/16 and
  // "101.01" is 5 + 1/4.
  const struct {
    const char* text;
    unsigned base;
    float value;
  } rows[] = {
      {"12.5", 10, 12.5f}, {"5.", 10, 5.0f},  {"-.5", 10, -0.5f}, {"+1.5", 10, 1.5f},
      {"FF.8", 16, 255.5f}, {".5", 10, 0.5f}, {".", 10, 0.0f},    {"", 10, 0.0f},
      {nullptr, 10, 0.0f}, {"3", 10, 3.0f},   {"1.5", 0, 0.0f},   {" 0.25", 10, 0.25f},
      {"101.01", 2, 5.25f},
  };
  for (auto r : rows)
    EXPECT_EQ(KT_FloatValue(r.text, r.base), r.value) << (r.text ? r.text : "<null>");
}

TEST(KT_Number, ImagesReadBackInEveryBase) {
  std::mt19937 rng(3);
  for (unsigned base = 2; base <= 16; ++base) {
    for (int i = 0; i < 300; ++i) {
      const int v = static_cast<int>(rng());
      for (int plus : {0, 1}) {
        // The unique_ptr frees the text even when the ASSERT below leaves the test early.
        std::unique_ptr<char[]> image(KT_Image(v, base, plus));
        ASSERT_EQ(KT_IntValue(image.get(), base), v) << image.get() << " base " << base;
      }
    }
  }
}
