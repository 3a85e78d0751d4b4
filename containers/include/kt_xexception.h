// The container library's error vocabulary: the precondition record that
// every guarded operation builds, its reporting function, and the sixteen
// message texts that fill the record's third field.
#pragma once

#include "velokrand_export.h"

// A precondition record. Guarded operations build one per precondition and
// drop it; nothing throws, stores or prints it. Building one must cost no
// more than the three stores below, so the constructor stays inline and
// reads none of its arguments (the fields are therefore always empty).
class VELO_KRAND_EXPORT KT_XException {
 public:
  KT_XException(const char* /*name*/, const char* /*who*/, const char* /*what*/) {
    name[0] = '\0';
    who[0] = '\0';
    what[0] = '\0';
  }

  // Writes "<name> (who: <who>, what: <what>)" to the standard error
  // stream, with no line end and no flush.
  void Display() const;

  char name[64];  // the error class, e.g. "Range_Error"
  char who[64];   // the operation holding the precondition
  char what[64];  // one of the KT_k texts
};

// Writes "EXCEPTION: " and the record's Display() text to the standard
// error stream, then exits with status 1 through the normal exit path.
[[noreturn]] VELO_KRAND_EXPORT void KT_Catch(const KT_XException&);

// Message texts. Variables, not constants: other libraries reach them by
// name through the dynamic linker. Order is fixed; unused ones stay.
extern VELO_KRAND_EXPORT const char* KT_kDisjoint;
extern VELO_KRAND_EXPORT const char* KT_kDuplicate;
extern VELO_KRAND_EXPORT const char* KT_kEmpty;
extern VELO_KRAND_EXPORT const char* KT_kFull;
extern VELO_KRAND_EXPORT const char* KT_kIllegal;
extern VELO_KRAND_EXPORT const char* KT_kInvalidIndex;
extern VELO_KRAND_EXPORT const char* KT_kInvalidNumber;
extern VELO_KRAND_EXPORT const char* KT_kMissing;
extern VELO_KRAND_EXPORT const char* KT_kNotEmpty;
extern VELO_KRAND_EXPORT const char* KT_kNotRoot;
extern VELO_KRAND_EXPORT const char* KT_kNull;
extern VELO_KRAND_EXPORT const char* KT_kOutOfMemory;
extern VELO_KRAND_EXPORT const char* KT_kReferenced;
extern VELO_KRAND_EXPORT const char* KT_kTiming;
extern VELO_KRAND_EXPORT const char* KT_kTooLarge;
extern VELO_KRAND_EXPORT const char* KT_kTooSmall;
