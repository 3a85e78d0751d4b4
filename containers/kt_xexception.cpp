// Precondition record, its reporting function and the message texts.
#include "kt_xexception.h"

#include <cstdlib>
#include <iostream>

// Holds the shared failure texts and reports a failure record on standard error, where KT_Catch
// writes a prefix, lets the record print itself and ends the process.
const char* KT_kDisjoint = "objects are members of different structures";
const char* KT_kDuplicate = "object already exists";
const char* KT_kEmpty = "object is empty";
const char* KT_kFull = "object is full";
const char* KT_kIllegal = "illegal pattern";
const char* KT_kInvalidIndex = "index is out of range";
const char* KT_kInvalidNumber = "string does not denote a valid number";
const char* KT_kMissing = "object does not exist";
const char* KT_kNotEmpty = "object is not empty";
const char* KT_kNotRoot = "object is not at root of structure";
const char* KT_kNull = "object is null";
const char* KT_kOutOfMemory = "free storage exhausted";
const char* KT_kReferenced = "object is referenced and cannot be destroyed";
const char* KT_kTiming = "possible race condition";
const char* KT_kTooLarge = "object is too large";
const char* KT_kTooSmall = "object is too small";

// Writes no line end, so a caller that goes on printing must add one.
void KT_XException::Display() const {
  std::cerr << name << " (who: " << who << ", what: " << what << ")";
}

void KT_Catch(const KT_XException& record) {
  std::cerr << "EXCEPTION: ";
  record.Display();
  // Ends the process with status 1; static objects are destroyed, but the locals of the calling
  // functions are not.
  std::exit(1);
}
