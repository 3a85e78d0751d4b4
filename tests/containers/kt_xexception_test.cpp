// Guards the precondition record (it copies nothing, so it always displays
// empty fields), KT_Catch's exit path, the exact message texts reached by
// name through the dynamic linker, and the silent shipped contract check.
#include "kt_contract.h"
#include "kt_xexception.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

TEST(KT_XException, LongTextsStillDisplayEmptyFields) {
  const std::string longText(500, 'x');
  // 500 characters here and null pointers next: the constructor must read neither, and both
  // records end up the same.
  KT_XException record("Range_Error", longText.c_str(), KT_kInvalidIndex);
  KT_XException nulls(nullptr, nullptr, nullptr);
  EXPECT_STREQ(record.name, "");
  EXPECT_STREQ(record.who, "");
  EXPECT_STREQ(record.what, "");
  testing::internal::CaptureStderr();
  record.Display();
  nulls.Display();
  // Display puts the name first and ends without a newline, so with an empty name each record
  // starts with a space and the two run together.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), " (who: , what: ) (who: , what: )");
}

TEST(KT_XException, CopyCopiesTheTexts) {
  KT_XException a("", "", "");
  // The fields are character arrays inside the record. They are filled by hand because the
  // constructor leaves them empty, which would give the copy nothing to prove.
  std::snprintf(a.name, sizeof a.name, "Underflow");
  std::snprintf(a.who, sizeof a.who, "KT_TStack::Top");
  std::snprintf(a.what, sizeof a.what, "%s", KT_kEmpty);
  KT_XException b = a;
  testing::internal::CaptureStderr();
  b.Display();
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Underflow (who: KT_TStack::Top, what: object is empty)");
}

// Runs on a normal exit but not after abort or _exit, so its text shows which way the process
// ended.
static void AnnounceExit() { std::fputs("|exit handlers ran", stderr); }

TEST(KT_CatchDeathTest, WritesOneUnterminatedLineAndExitsWithOne) {
  // The statement runs in a child process, so the test program survives the exit. The pattern is
  // anchored at both ends: a newline after the record, or any further output, would fail it.
  EXPECT_EXIT(
      {
        std::atexit(AnnounceExit);
        KT_Catch(KT_XException("Is_Null", "X::Y", KT_kNull));
      },
      testing::ExitedWithCode(1), "^EXCEPTION:  \\(who: , what: \\)\\|exit handlers ran$");
}

TEST(KT_Messages, SixteenTextsReachableByName) {
  static const struct {
    const char* symbol;
    const char* text;
  } kRows[] = {
      {"KT_kDisjoint", "objects are members of different structures"},
      {"KT_kDuplicate", "object already exists"},
      {"KT_kEmpty", "object is empty"},
      {"KT_kFull", "object is full"},
      {"KT_kIllegal", "illegal pattern"},
      {"KT_kInvalidIndex", "index is out of range"},
      {"KT_kInvalidNumber", "string does not denote a valid number"},
      {"KT_kMissing", "object does not exist"},
      {"KT_kNotEmpty", "object is not empty"},
      {"KT_kNotRoot", "object is not at root of structure"},
      {"KT_kNull", "object is null"},
      {"KT_kOutOfMemory", "free storage exhausted"},
      {"KT_kReferenced", "object is referenced and cannot be destroyed"},
      {"KT_kTiming", "possible race condition"},
      {"KT_kTooLarge", "object is too large"},
      {"KT_kTooSmall", "object is too small"},
  };
  for (const auto& row : kRows) {
    // Each symbol is a pointer variable, so dlsym yields the address of that pointer and one
    // dereference gives the text. A name that isn't exported yields null and stops the test before
    // that.
    auto slot = static_cast<const char* const*>(dlsym(RTLD_DEFAULT, row.symbol));
    ASSERT_NE(slot, nullptr) << row.symbol;
    EXPECT_STREQ(*slot, row.text) << row.symbol;
  }
  // The variable found by name must be the one this code uses, not a second copy.
  EXPECT_EQ(dlsym(RTLD_DEFAULT, "KT_kNull"), static_cast<void*>(&KT_kNull));
}

TEST(KT_Contract, ShippedCheckIsSilentAndAnswersTheCondition) {
  testing::internal::CaptureStderr();
  EXPECT_TRUE(KT_HOLDS(1 < 2, "T::f", KT_kInvalidIndex));
  // A failed check neither prints nor exits; it only answers false, so the calling code has to act
  // on the answer.
  EXPECT_FALSE(KT_HOLDS(2 < 1, "T::f", KT_kInvalidIndex));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}
