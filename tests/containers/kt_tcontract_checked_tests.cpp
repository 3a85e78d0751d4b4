// Guards the checked build of the templates: each broken contract reports
// which operation and aborts, while the same containers used within their
// limits stay silent.
#include <gtest/gtest.h>

#include "kt_tcollection.h"
#include "kt_tmap.h"
#include "kt_tunbounded.h"

// Pairs each broken call with the report expected on stderr. EXPECT_DEATH runs the call in a child
// process, so the abort does not end the test and later rows still run. The second test makes
// permitted calls in its own process and expects empty stderr. Without the checked build the calls
// would not abort, so compilation stops here.
static_assert(KT_CHECKED, "this test needs the checked build");

namespace {

typedef KT_TDynamic<int, KT_CUnmanaged> IntArray;
typedef KT_TDynamicMap<int, int, 8, KT_CUnmanaged> IntMap;
typedef KT_TUnboundedStack<int, KT_CUnmanaged> IntStack;

unsigned int Identity(const int& k) { return static_cast<unsigned int>(k); }

IntArray Three() {
  IntArray a(4);
  for (int i = 0; i < 3; ++i) a.Append(i);
  return a;
}

}  // namespace

TEST(KT_TContractCheckedDeathTest, BrokenContractsAbort) {
  struct Case {
    // Used as a regular expression, so literal parentheses are escaped.
    const char* report;
    // The lambdas capture nothing, so they convert to this plain pointer.
    void (*call)();
  };
  const Case cases[] = {
      {"KT_TDynamic::ItemAt", [] { Three()[3]; }},
      {"KT_TDynamic::Remove", [] { IntArray(4).Remove(0); }},
      {"KT_TDynamic::Insert", [] { Three().Insert(9, 4); }},
      {"KT_TDynamic<>::SetChunkSize", [] { Three().SetChunkSize(8); }},
      {"KT_TDynamic::First", [] { IntArray(4).First(); }},
      {"KT_TDynamic::Resize", [] { IntArray().Append(1); }},
      {"KT_TTable \\(no hash function\\)", [] { IntMap(4u).Bind(1, 1); }},
      {"KT_TTable::ItemBucket", [] { IntMap(4u).Length(8); }},
      {"KT_TDynamic::ItemAt", [] {
         IntMap m(4u);
         m.SetHashFunction(Identity);
         // The key was never bound, so the report comes from the array underneath.
         m.ValueOf(1);
       }},
      {"KT_TUnbounded<>::First\\(\\)", [] { IntStack().Top(); }},
      {"KT_TUnbounded::Remove", [] { IntStack().Pop(); }},
      {"KT_TUnbounded::Location", [] { KT_TUnbounded<int, KT_CUnmanaged>().Location(1, 2); }},
  };
  for (const Case& c : cases)
    EXPECT_DEATH(c.call(), std::string("contract broken in ") + c.report) << c.report;
}

TEST(KT_TContractCheckedDeathTest, KeptContractsAreSilent) {
  testing::internal::CaptureStderr();
  IntArray a = Three();
  a.Insert(7, 3);
  a.Remove(0);
  IntArray(4).Insert(1, 5);  // the index is ignored on an empty array
  IntMap m(4u);
  m.SetHashFunction(Identity);
  m.Bind(1, 10);
  m.Unbind(2);
  IntStack s;
  s.Push(1);
  s.Pop();
  KT_TDynamicCollection<int, KT_CUnmanaged> c;
  // Allowed because the collection is still empty; with items held, the same change on an array
  // aborts above.
  c.SetChunkSize(2);
  c.Add(1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}
