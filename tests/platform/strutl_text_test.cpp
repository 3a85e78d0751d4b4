// strutl_ text and file calls: byte offsets of searches, bounded joins, and
// writes and reads that must not be redirected through planted links.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "stg.h"
#include "strutl.h"
#include "support/tempdir.h"

namespace {

// Positions count from the start of the text, not from the start offset: searching from 4 finds
// the second newline at 7. In "x::y::z" offset 2 is the second colon of the first pair, which no
// longer matches, so the answer is 4. An empty pattern or a start at or past the end finds
// nothing.
TEST(StrutlFindStr, ReportsByteOffsetsFromStart) {
  struct Case {
    const char *text;
    size_t start;
    const char *pattern;
    int found;
    size_t position;
  } cases[] = {
      {"a=b\nc=d\n", 0, "\n", 1, 3},  {"a=b\nc=d\n", 4, "\n", 1, 7},
      {"a=b\nc=d\n", 8, "\n", 0, 0},  {"abc", 0, "", 0, 0},
      {"abc", 9, "a", 0, 0},          {"x::y::z", 2, "::", 1, 4},
  };
  for (const Case &c : cases) {
    size_t position = 999;
    // Both sides are reduced to 0 or 1, so any nonzero answer counts as found.
    EXPECT_EQ(!!strutl_find_str(c.text, c.start, c.pattern, &position), !!c.found)
        << c.text << " from " << c.start;
    if (c.found) {
      EXPECT_EQ(position, c.position) << c.text;
    }
  }
}

TEST(StrutlCopy, CopiesAdvanceAndTerminate) {
  // Left uninitialised, so the terminator that the string comparison needs has to come from the
  // copy calls.
  char buffer[16];
  char *cursor = buffer;
  strutl_cpy_and_advance(&cursor, "abc", 3);
  strutl_cpy_and_advance(&cursor, "de", 2);
  EXPECT_EQ(cursor, buffer + 5);
  // Takes two of the five characters, "fg", and ends the string at index 7.
  strutl_ncpy(cursor, "fghij", 2);
  EXPECT_STREQ(buffer, "abcdefg");
}

// Eight characters and the terminator fill the nine bytes exactly; one more character needs ten. A
// failed join leaves an empty string, never a partial one.
TEST(StrutlConcat, FitsExactlyOrFails) {
  char buffer[9];
  EXPECT_EQ(strutl_concat(buffer, sizeof buffer, 2, "abcd", "efgh"), 0);
  EXPECT_STREQ(buffer, "abcdefgh");
  EXPECT_NE(strutl_concat(buffer, sizeof buffer, 2, "abcd", "efghi"), 0);
  EXPECT_STREQ(buffer, "");
}

TEST(StrutlWrite, ExclusiveRefusesExistingFilesAndLinks) {
  velo_test::TempDir dir;
  std::string target = dir.write("target", "keep");
  std::string link = dir.file("link");
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  // The name itself must be refused. Following the link would write into target, which the read
  // below would show.
  EXPECT_EQ(strutl_write("x", link.c_str(), STRUTL_WRITE_EXCLUSIVE, 0), 1);
  EXPECT_EQ(strutl_write("x", target.c_str(), STRUTL_WRITE_EXCLUSIVE, 0), 1);
  EXPECT_EQ(velo_test::TempDir::read(target), "keep");

  std::string fresh = dir.file("fresh");
  EXPECT_EQ(strutl_write("new text", fresh.c_str(), STRUTL_WRITE_EXCLUSIVE, 0), 0);
  EXPECT_EQ(velo_test::TempDir::read(fresh), "new text");
  // Without the flag an existing file is replaced in place.
  EXPECT_EQ(strutl_write("ab", fresh.c_str(), 0, 0), 0);
  // Two bytes over eight: any leftover of "new text" would mean the old contents were not cut off
  // first.
  EXPECT_EQ(velo_test::TempDir::read(fresh), "ab");
  EXPECT_EQ(strutl_write("x", dir.file("no/such/dir").c_str(), 0, 0), 1);
}

// On Linux /dev/full opens normally and fails writes with ENOSPC, so the error has to be noticed
// after the open.
TEST(StrutlWrite, ReportsAFullDevice) {
  EXPECT_EQ(strutl_write("some text", "/dev/full", 0, 0), 1);
}

TEST(StrutlRead, ReadsWholeFilesIntoTheArea) {
  velo_test::TempDir dir;
  std::string big(20000, 'q');
  std::string path = dir.write("big", big);
  stg_area_t area = stg_create_area(0);
  char *text = strutl_read(area, path.c_str(), STRUTL_READ_OWN_REGULAR, 0, 0);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::string(text), big);
  EXPECT_EQ(strutl_read(area, dir.file("absent").c_str(), 0, 0, 0), nullptr);
  // The file is readable; it is the missing area that makes this fail, as there is nowhere to put
  // the text.
  EXPECT_EQ(strutl_read(0, path.c_str(), 0, 0, 0), nullptr);
  // Releases the text too, which belongs to the area and is not freed separately.
  stg_delete_area(&area);
}

TEST(StrutlRead, OwnRegularRefusesLinksFifosAndDirectories) {
  velo_test::TempDir dir;
  std::string target = dir.write("target", "secret");
  std::string link = dir.file("link");
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  std::string fifo = dir.file("fifo");
  // Nothing ever writes to this FIFO, so a plain blocking open for reading would hang the test
  // instead of being refused.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  stg_area_t area = stg_create_area(0);
  for (const std::string &path : {link, fifo, dir.path()})
    EXPECT_EQ(strutl_read(area, path.c_str(), STRUTL_READ_OWN_REGULAR, 0, 0), nullptr) << path;
  // Another user's file is refused too (only root can make one here).
  if (geteuid() == 0) {
    std::string foreign = dir.write("foreign", "theirs");
    ASSERT_EQ(chown(foreign.c_str(), 65534, 65534), 0);
    EXPECT_EQ(strutl_read(area, foreign.c_str(), STRUTL_READ_OWN_REGULAR, 0, 0), nullptr);
    // The same file reads without the flag, which shows that the refusal above comes from its
    // owner and not from its permissions.
    EXPECT_NE(strutl_read(area, foreign.c_str(), 0, 0, 0), nullptr);
  }
  // Without the flag a link is followed.
  char *text = strutl_read(area, link.c_str(), 0, 0, 0);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "secret");
  stg_delete_area(&area);
}

// Sizes are bytes, not characters: 10 for "InputText=", 3 and 4 for the two symbols and 1 for the
// newline make 18. A size of 19 leaves room for the terminator, while 18 is refused with 1 rather
// than cutting the text.
TEST(StrutlExtract, CopiesBytesWithinTheBuffer) {
  const char *text = "InputText=\xe2\x82\xac\xf0\x9f\x98\x80\n";  // 3- and 4-byte characters
  size_t length = std::strlen(text);
  char buffer[64];
  EXPECT_EQ(strutl_extract_head(text, buffer, length + 1), 0);
  EXPECT_STREQ(buffer, text);
  EXPECT_EQ(strutl_extract_tail(text, buffer, length + 1), 0);
  EXPECT_STREQ(buffer, text);
  EXPECT_EQ(strutl_extract_head(text, buffer, length), 1);
  EXPECT_EQ(strutl_extract_tail(text, buffer, length), 1);
}

}  // namespace
