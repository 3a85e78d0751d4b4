// Number utilities over int and float: minimum and maximum, sign and
// parity, rounding, integer and fractional parts, and the digit text
// (image) of a number in a base and the value of such a text. Float steps
// round in single precision. Images are new texts freed with delete[].
//
// Out of the callers' limits: a base below 2 gives "" and 0, an empty or
// null array gives 0, rounding saturates (NaN gives 0), and a float whose
// integer part does not fit in an int has the image "".
#pragma once

#include "velokrand_export.h"

VELO_KRAND_EXPORT int KT_Min(int a, int b);  // a on a tie
VELO_KRAND_EXPORT int KT_Max(int a, int b);  // a on a tie
VELO_KRAND_EXPORT int KT_Min(const int* values, unsigned count);  // the first of equal extremes
VELO_KRAND_EXPORT int KT_Max(const int* values, unsigned count);
VELO_KRAND_EXPORT float KT_Min(float a, float b);
VELO_KRAND_EXPORT float KT_Max(float a, float b);
VELO_KRAND_EXPORT float KT_Min(const float* values, unsigned count);
VELO_KRAND_EXPORT float KT_Max(const float* values, unsigned count);

VELO_KRAND_EXPORT int KT_IsPositive(int x);
VELO_KRAND_EXPORT int KT_IsNatural(int x);  // x >= 0
VELO_KRAND_EXPORT int KT_IsNegative(int x);
VELO_KRAND_EXPORT int KT_IsZero(int x);
VELO_KRAND_EXPORT int KT_IsOdd(int x);
VELO_KRAND_EXPORT int KT_IsEven(int x);
VELO_KRAND_EXPORT int KT_IsPositive(float x);
VELO_KRAND_EXPORT int KT_IsNatural(float x);
VELO_KRAND_EXPORT int KT_IsNegative(float x);
VELO_KRAND_EXPORT int KT_IsZero(float x);

// base to the power n, wrapping in 32 bits: KT_Exponent(2, 31) is INT_MIN.
VELO_KRAND_EXPORT int KT_Exponent(unsigned base, unsigned n);
// '0'..'9', then 'A'..'G' for 10..16; other values give the byte d & 0xFF.
VELO_KRAND_EXPORT char KT_DigitImage(int d);
// '0'..'9', 'A'..'F', 'a'..'f'; any other character gives base itself.
VELO_KRAND_EXPORT int KT_DigitValue(char c, unsigned base);

VELO_KRAND_EXPORT int KT_Ceiling(float x);
VELO_KRAND_EXPORT int KT_Floor(float x);
VELO_KRAND_EXPORT int KT_IntegerPart(float x);  // toward zero
VELO_KRAND_EXPORT float KT_RealPart(float x);   // |x| less its integer part; 0 when not finite

// Most significant digit first; "-" for negative values, "+" for others
// when plus is non-zero.
VELO_KRAND_EXPORT char* KT_Image(int value, unsigned base, int plus);
// The integer image, ".", then `digits` fraction digits, cut, not rounded.
VELO_KRAND_EXPORT char* KT_Image(float value, unsigned base, unsigned digits, int plus);
// An optional leading ' ', '+' or '-', then digits; sums wrap in 32 bits.
VELO_KRAND_EXPORT int KT_IntValue(const char* text, unsigned base);
VELO_KRAND_EXPORT float KT_FloatValue(const char* text, unsigned base);
