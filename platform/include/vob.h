/* vob: VOB services and utilities (stand-in, libvelosim). */
#ifndef VELO_VOB_H
#define VELO_VOB_H

#include <stddef.h>
#include <stdint.h>
#include <time.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Durations are whole seconds. days_to_duration gives 0 for negative (or
 * NaN) days and saturates at 0xFFFFFFFE, so that a finite number of days
 * never yields 0xFFFFFFFF, which callers keep for "unbounded". */
float vob_utl_duration_to_days(unsigned duration);
unsigned vob_utl_days_to_duration(float days);

/* Typed values: a value type and its payload. Strings and opaque bytes live
 * on the heap; the other types hold their payload in the record. */
typedef int vob_vtype_t;
enum {
  VOB_VTYPE_NONE = 0,
  VOB_VTYPE_INTEGER = 1, /* u.i */
  VOB_VTYPE_REAL = 2,    /* u.r */
  VOB_VTYPE_TIME = 3,    /* u.t, seconds since 1970 */
  VOB_VTYPE_STRING = 4,  /* u.s, zero-terminated; null reads as "" */
  VOB_VTYPE_OPAQUE = 5   /* u.bytes */
};
typedef struct vob_value_s {
  vob_vtype_t type;
  union {
    int32_t i;
    double r;
    time_t t;
    char *s;
    struct {
      void *p;
      uint32_t len;
    } bytes;
  } u;
} vob_value_s;

/* Codes of the value calls' own failures. */
#define VOB_E_BAD_VALUE_TEXT 3020 /* the text is no value of the type */
#define VOB_E_BAD_VTYPE 3021      /* no such type, or type none */
#define VOB_E_TYPE_MISMATCH 3022  /* values of two types compared */
#define VOB_E_NO_MEMORY 3023      /* no storage for a text */

/* Text forms: integers and times in decimal, reals as printf "%.17g" reads
 * them back, strings as they are, opaque bytes as two hex digits a byte.
 * str_to_value: 0 and *out built by the library (release it with
 * vob_val_free_value), or a code with a message printed and *out of type
 * none. flags is 1 for callers of this library. */
int vob_val_str_to_value(vob_vtype_t type, const char *text, int flags, vob_value_s *out);
/* Releases what str_to_value put on the heap; the record keeps its type. */
void vob_val_free_value(vob_value_s *value);
/* 0 and *text in storage the caller frees with stg_free, or a code. */
int vob_val_value_to_str(const vob_value_s *value, int style, int flags, char **text);
/* 0 and *equal (non-zero when equal; values of two types are unequal, two
 * of type none equal), or a code for a type outside 0 to 5. */
int vob_val_eq_value(const vob_value_s *a, const vob_value_s *b, int *equal);
/* 0 and *sign ordering a against b, or a code for two types or type none. */
int vob_val_cmp_value(const vob_value_s *a, const vob_value_s *b, int *sign);

#ifdef __cplusplus
}
#endif

#endif
