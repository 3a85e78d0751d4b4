// Counted blocks: lifecycles, realloc copies, the traced list, and the fatal
// paths, which must print past any installed capture before they abort.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include "gu.h"
#include "gu_test.h"
#include "imsg.h"
#include "support/child_process.h"
#include "support/imsg_capture.h"

namespace {

// Drives the counted-block calls and checks them through their results and through the
// gu_block_header in the 8 bytes before each block. The GuBlock tests run in the test process; the
// GuBlockFatal tests expect an abort or an exit, so their bodies run in a child through
// run_captured, and the parent judges the signal, exit code and standard error. Expected messages
// are formatted by row() from the library's own table, so rewording a text there does not break
// them. The traced list is shared by the whole process, so the order of adds, deletes and resets
// within a test matters.
gu_block_header *header(void *block) {
  return reinterpret_cast<gu_block_header *>(static_cast<char *>(block) - 8);
}

class GuBlock : public GuTest {};

TEST_F(GuBlock, CountsFollowEveryReference) {
  // A request for no bytes still gives a real block, with a header and a count.
  void *b = gu_malloc(0);
  EXPECT_EQ(header(b)->magic, GU_MAGIC_LIVE);
  EXPECT_EQ(header(b)->size, 0u);
  EXPECT_EQ(gu_get_ref_count(b), 1);
  EXPECT_EQ(gu_add_ref(b), b);
  EXPECT_EQ(gu_get_ref(b), b);
  // One reference from gu_malloc and one each from gu_add_ref and gu_get_ref. gu_delete_ref then
  // makes it 2 and the first gu_free 1.
  EXPECT_EQ(gu_get_ref_count(b), 3);
  EXPECT_EQ(gu_delete_ref(b), b);
  gu_free(b);
  EXPECT_EQ(gu_get_ref_count(b), 1);  // still live
  gu_free(b);                         // the last reference releases it
}

TEST_F(GuBlock, BlocksAreSixteenAligned) {
  for (size_t size : {0, 1, 7, 8, 15, 16, 33, 4096}) {
    void *b = gu_malloc(size);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % 16, 0u) << size;
    EXPECT_EQ(header(b)->size, size);
    memset(b, 0xAB, size);
    gu_free(b);
  }
}

TEST_F(GuBlock, ReallocCopiesTheShorterAndLeavesOtherReferences) {
  struct Case {
    size_t from, to;
    int old_count;
  };
  for (const Case &c : {Case{10, 4, 1}, Case{4, 10, 1}, Case{10, 4, 2}, Case{4, 10, 2}}) {
    unsigned char *old = static_cast<unsigned char *>(gu_malloc(c.from));
    for (size_t i = 0; i < c.from; ++i) old[i] = static_cast<unsigned char>(i + 1);
    if (c.old_count == 2) gu_add_ref(old);
    unsigned char *fresh = static_cast<unsigned char *>(gu_realloc(old, c.to));
    EXPECT_EQ(gu_get_ref_count(fresh), 1);
    EXPECT_EQ(header(fresh)->size, c.to);
    // The shorter size is 4 in all four cases, so four bytes must carry over; what a grown block
    // holds after them is not checked.
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(fresh[i], i + 1) << c.from << "->" << c.to;
    // gu_realloc uses up one reference to the old block. With two, the old block stays live with
    // its bytes unchanged; with one, it is gone and must not be read here.
    if (c.old_count == 2) {
      EXPECT_EQ(gu_get_ref_count(old), 1);
      EXPECT_EQ(old[3], 4);
      gu_free(old);
    }
    gu_free(fresh);
  }
}

TEST_F(GuBlock, StrdupCopiesTextAndTerminator) {
  char *s = gu_strdup("abc");
  EXPECT_STREQ(s, "abc");
  EXPECT_EQ(header(s)->size, 4u);
  gu_free(s);
  EXPECT_EQ(gu_trace_chain(), 0);
}

TEST_F(GuBlock, TracedListKeepsOrderAndLimit) {
  EXPECT_EQ(gu_max_traced_blocks, 16);
  EXPECT_EQ(gu_add_traced_block(nullptr), -1);
  std::vector<void *> blocks;
  for (int i = 0; i < 17; ++i) blocks.push_back(gu_malloc(1));
  // The answer is the new number of listed blocks, so the first add gives 1 and the sixteenth 16.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(gu_add_traced_block(blocks[i]), i + 1);
  EXPECT_EQ(gu_add_traced_block(blocks[16]), -1);
  EXPECT_EQ(gu_num_traced_blocks, 16);

  // Empties the list but frees no block, so the same blocks can be listed again.
  reset_module();
  for (int i = 0; i < 3; ++i) gu_add_traced_block(blocks[i]);
  // The answer is the number left, and the later entries move down: {b0, b1, b2} becomes {b1, b2}.
  // Deleting b0 again finds nothing and gives -1.
  EXPECT_EQ(gu_delete_traced_block(blocks[0]), 2);
  EXPECT_EQ(gu_traced_blocks[0], blocks[1]);
  EXPECT_EQ(gu_traced_blocks[1], blocks[2]);
  EXPECT_EQ(gu_delete_traced_block(blocks[0]), -1);
  for (void *b : blocks) gu_free(b);
}

TEST_F(GuBlock, ReleaseAndReferenceOperationsFindTracedBlocks) {
  void *a = gu_malloc(1);
  void *b = gu_malloc(1);
  // Set by hand as a marker, to show whether the next call writes to it.
  gu_traced_block = a;
  gu_add_ref(b);  // the list is empty: left alone
  EXPECT_EQ(gu_traced_block, a);

  gu_add_traced_block(a);
  // Once the list has an entry, each reference call stores its block in gu_traced_block if listed,
  // and null if not: b is not listed, a is.
  gu_add_ref(b);
  EXPECT_EQ(gu_traced_block, nullptr);
  // The count of a goes 1, 2, 3 here, then 2 at gu_delete_ref, 1 at the first gu_free, and the
  // second gu_free releases it.
  gu_add_ref(a);
  gu_add_ref(a);
  EXPECT_EQ(gu_traced_block, a);
  gu_traced_block = nullptr;
  gu_delete_ref(a);
  EXPECT_EQ(gu_traced_block, a);
  gu_traced_block = nullptr;
  gu_free(a);  // count 2 -> 1: still listed
  EXPECT_EQ(gu_traced_block, a);
  EXPECT_EQ(gu_num_traced_blocks, 1);
  gu_free(a);  // released: leaves the list
  EXPECT_EQ(gu_num_traced_blocks, 0);
  // Three references: one from gu_malloc and two from the gu_add_ref calls above.
  for (int i = 0; i < 3; ++i) gu_free(b);
}

// ---- Fatal paths, each in a child under an installed capture ----

// A row of _gu_gu_msg_table formatted as the library prints it.
std::string row(int position, ...) {
  // The arguments must match the format of the chosen row in number and type, as nothing checks
  // them at compile time.
  char text[IMSG_SPRINTF_MAX];
  va_list ap;
  va_start(ap, position);
  vsnprintf(text, sizeof text, _gu_gu_msg_table.texts[position], ap);
  va_end(ap);
  return text;
}

std::string g_swallowed;
// Text sent through a redirect procedure ends here and not on standard error, so a fatal message
// found in the child's err went past the capture.
void swallow(void *, char *text) { g_swallowed += text; }

// Runs body with every redirect procedure and the output window capturing,
// and standard input at end of file.
velo_test::ChildResult run_captured(void (*body)(), const velo_test::EnvList &env = {}) {
  return velo_test::run_in_child(
      [body] {
        imsg_redirect_proc_t procs[IMSG_KIND_COUNT];
        for (auto &p : procs) p = swallow;
        imsg_set_redirect_procs(procs, IMSG_KIND_COUNT, nullptr);
        velo_test::ImsgCapture window;
        body();
      },
      env);
}

// Static, so the child has it at the address the parent works out for the expected message.
alignas(16) unsigned char g_fake[32];
void *fake_block(uint16_t magic, uint16_t count) {
  // The header fills bytes 8 to 15 and the block starts at 16, which gives it the distance and
  // alignment of a real one.
  gu_block_header h = {magic, count, 4};
  memcpy(g_fake + 8, &h, sizeof h);
  return g_fake + 16;
}

class GuBlockFatal : public GuTest {};

TEST_F(GuBlockFatal, InvalidHeadersPrintMessageZeroAndAbort) {
  struct Case {
    const char *name;
    void (*body)();
    unsigned long address;
    unsigned magic;
  };
  const unsigned long fake = reinterpret_cast<uintptr_t>(g_fake + 16);
  // A null block is reported with address 0 and magic 0: it must be caught before the header is
  // read, or the child would die of SIGSEGV instead of SIGABRT.
  const Case cases[] = {
      {"bad magic", [] { gu_free(fake_block(0x1234, 1)); }, fake, 0x1234},
      {"count 0", [] { gu_add_ref(fake_block(GU_MAGIC_LIVE, 0)); }, fake, GU_MAGIC_LIVE},
      {"released", [] { gu_delete_ref(fake_block(GU_MAGIC_DEAD, 1)); }, fake, GU_MAGIC_DEAD},
      {"null free", [] { gu_free(nullptr); }, 0, 0},
      {"null count", [] { gu_get_ref_count(nullptr); }, 0, 0},
      {"null realloc", [] { gu_realloc(nullptr, 4); }, 0, 0},
      {"null get_ref", [] { gu_get_ref(nullptr); }, 0, 0},
  };
  for (const Case &c : cases) {
    velo_test::ChildResult r = run_captured(c.body);
    EXPECT_EQ(r.signal, SIGABRT) << c.name;
    EXPECT_NE(r.err.find(row(0, c.address, c.magic, GU_MAGIC_LIVE)), std::string::npos)
        << c.name << ": " << r.err;
  }
}

TEST_F(GuBlockFatal, CountStopsAtSixtyFiveThousandFiveHundredThirtyFive) {
  // Static, because a lambda passed as a plain function pointer cannot capture a local.
  static void *block;
  velo_test::ChildResult ok = run_captured([] {
    block = gu_malloc(1);
    // Written straight into the header to save 65,533 calls; one more reference gives 0xFFFF, the
    // most a 16-bit count can hold.
    header(block)->count = 0xFFFE;
    gu_add_ref(block);
    exit(gu_get_ref_count(block) == 0xFFFF ? 0 : 3);
  });
  EXPECT_EQ(ok.exit_code, 0);
  EXPECT_EQ(ok.err, "");

  velo_test::ChildResult r = run_captured([] {
    block = gu_malloc(1);
    printf("%lx\n", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(block)));
    header(block)->count = 0xFFFF;
    // The parent needs the block's address for the expected text, and abort() need not flush
    // stdio, so it is pushed out first.
    fflush(stdout);
    gu_add_ref(block);
  });
  EXPECT_EQ(r.signal, SIGABRT);
  unsigned long address = strtoul(r.out.c_str(), nullptr, 16);
  EXPECT_NE(r.err.find(row(6, 65535, address)), std::string::npos) << r.err;
}

TEST_F(GuBlockFatal, LastReferenceBelongsToFree) {
  velo_test::ChildResult r = run_captured([] {
    void *block = gu_malloc(1);
    printf("%lx\n", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(block)));
    fflush(stdout);
    // The count is 1 here; taking it to 0 is left to gu_free.
    gu_delete_ref(block);
  });
  EXPECT_EQ(r.signal, SIGABRT);
  unsigned long address = strtoul(r.out.c_str(), nullptr, 16);
  EXPECT_NE(r.err.find(row(5, address, "gu_delete_ref")), std::string::npos) << r.err;
}

TEST_F(GuBlockFatal, OutOfMemoryPrintsTheBannerThenExitsOrAborts) {
  const std::string banner =
      "\n\n**** tool:  Error:  Unable to allocate memory.\n****\tYou may wish to increase the "
      "swap space on this system.\n\n";
  auto body = [] {
    imsg_set_app_name("tool");
    // SIZE_MAX plus the 8 header bytes would wrap round to 7, so the size has to be refused as it
    // stands.
    gu_malloc(SIZE_MAX);
  };
  velo_test::ChildResult r = run_captured(body, {{"IMSG_TRACE", nullptr}});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, banner);

  // Beyond the header's 32-bit size field counts as no memory too.
  velo_test::ChildResult big = run_captured([] { gu_malloc(size_t(UINT32_MAX) + 1); },
                                            {{"IMSG_TRACE", nullptr}});
  EXPECT_EQ(big.exit_code, 1);

  // The trace setting decides how it ends: gu_alloc:1 at verbosity 1 aborts after the banner,
  // while the same trace at verbosity 0 exits with 1 as an untraced run does.
  velo_test::ChildResult traced =
      run_captured(body, {{"IMSG_TRACE", "gu_alloc:1"}, {"IMSG_VERBOSITY", "1"}});
  EXPECT_EQ(traced.signal, SIGABRT);
  EXPECT_EQ(traced.err, banner);
  velo_test::ChildResult quiet =
      run_captured(body, {{"IMSG_TRACE", "gu_alloc:1"}, {"IMSG_VERBOSITY", "0"}});
  EXPECT_EQ(quiet.exit_code, 1);
}

}  // namespace
