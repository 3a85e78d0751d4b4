/* strutl: multibyte string utilities (stand-in). */
#ifndef VELO_STRUTL_H
#define VELO_STRUTL_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Compares a and b in the locale's collation order ignoring case: 0 when
 * equal, negative or positive like strcoll. */
int strutl_stricoll(const char *a, const char *b);
/* Non-zero when pattern occurs in text at or after byte offset start; the
 * offset of that occurrence goes to *position_out. An empty pattern never
 * occurs. */
int strutl_find_str(const char *text, size_t start, const char *pattern, size_t *position_out);
/* Copies length bytes of source to *cursor and moves *cursor past them. */
void strutl_cpy_and_advance(char **cursor, const char *source, size_t length);
/* Copies length bytes of source to destination and ends them with a zero byte. */
void strutl_ncpy(char *destination, const char *source, size_t length);
/* Copies source into buffer (size bytes, terminator included): 0 when it
 * fits; otherwise the longest head that fits is copied, ended with a zero
 * byte, and 1 is returned. Nothing is written when size is 0. */
int strutl_cpy_buf(char *buffer, const char *source, size_t size);
/* Joins count texts into buffer (size bytes, terminator included); non-zero,
 * with buffer emptied, when the joined text does not fit. */
int strutl_concat(char *buffer, size_t size, int count, ...);
/* strutl_write flag: create the file exclusively (it must not exist) and never
 * through a symbolic link. */
#define STRUTL_WRITE_EXCLUSIVE 1
/* Writes the whole text to path (created with mode, 0666 when 0, less the
 * umask; truncated when it exists and the exclusive flag is clear). 0 on
 * success, 1 on any failure, a short write or failed close included. */
int strutl_write(const char *text, const char *path, int flags, int mode);
/* strutl_read flag: read only a regular file owned by the effective user,
 * never through a symbolic link. */
#define STRUTL_READ_OWN_REGULAR 1
/* The whole file as a zero-ended text in the storage area, or null on failure.
 * A file holding a zero byte is cut there. */
char *strutl_read(int area, const char *path, int flags, int reserved1, int reserved2);
/* Converts a message text into the form a response file holds (the same
 * bytes here) in buffer of size bytes; 1 when it does not fit, else 0. */
int strutl_extract_head(const char *text, char *buffer, size_t size);
/* Converts a response file's text back (the same bytes here); 0 on success,
 * 1 when it does not fit. */
int strutl_extract_tail(const char *text, char *buffer, size_t size);
/* Characters are UTF-8 sequences, stepped without the locale; a byte that
 * does not start a whole valid sequence is one character. */
/* Byte length of the character at p (at most rest bytes); 0 at a NUL byte or
 * when rest is 0. */
int strutl_mblen(const char *p, int rest);
/* Non-zero when a character of text at or after byte offset start (stepping
 * by characters from start) is one of the characters of set; its offset and
 * byte length go to *pos and *len. */
int strutl_find_char_from(const char *text, int start, const char *set, int *pos, int *len);
/* Copies text into dst (size bytes, NUL included, cut to fit) with ASCII
 * letters in one case: mode 1 lower case, any other mode upper case. Returns
 * the number of bytes written before the NUL. */
int strutl_cvt_case_string(const char *text, int mode, int size, char *dst);

/* Non-zero when text has a character in the bytes [start, end) (end -1: to
 * the end of the text); the byte offset of the last such character goes to
 * *pos. Stepping as for strutl_mblen. */
int strutl_find_last_char(const char *text, int start, int end, int *pos);

/* Converts text (leading blanks, an optional sign, digits of base, as
 * strtol; base 0 takes a 0x or 0 prefix) into *out: the converted value, 0
 * when there is no digit, LONG_MIN or LONG_MAX on overflow. 0 when the whole
 * text is one number in range; non-zero for a null text, no digits,
 * characters after the number or overflow. */
int strutl_strtol(const char *text, int base, long *out);
/* value in base (2 to 36; others read as 10), right-aligned in width
 * characters when width is larger than the digits (-1: no padding). The text
 * lives in a buffer of the calling thread, overwritten by the next call. */
const char *strutl_u32tostr(uint32_t value, int base, int width);

#ifdef __cplusplus
}
#endif

#endif
