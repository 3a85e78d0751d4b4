// querant's command line, run as a real process: every refusal with its
// message and status, the version request, item lists, the default-string
// file and the output file. Answers come through standard input (the child
// has no controlling terminal).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "querant.h"
#include "querant_run.h"
#include "support/tempdir.h"
#include "support/text.h"

using querant_test::msg;
using querant_test::run;
using querant_test::usage;
using velo_test::TempDir;

namespace {

using velo_test::ends_with;

// One row of the refusal table: the words after the program name and what standard error must
// hold. Message arguments a row does not need stay nullptr. with_usage is checked both ways, so
// false also demands that the output does not end with the usage text.
struct Refusal {
  std::vector<std::string> args;
  // The message's number, given to msg() with a, b and c to build the expected text.
  // PROMPT_MSG_OPEN_DFILE also picks a branch of its own in the test loop.
  int position;
  const char *a, *b, *c;  // the message's arguments
  bool with_usage;
};

// A file that is not there, for -dfile and -outfile checks; the refusals
// below must come before it is ever opened.
const char kNoFile[] = "/nonexistent-velo/none";

// Many rows break more than one rule, and so pin the order of the checks. A repeated -newline is
// reported although -prompt and -outfile are missing too, and -default with -dfile is reported
// before kNoFile would fail to open. Abbreviations show in the messages: -typ comes back as typed,
// but -prom after -prompt is reported under the full name "prompt". Keep the other faults in a row
// when changing it, or the order goes untested.
const Refusal kRefusals[] = {
    {{"texts"}, PROMPT_MSG_UNKNOWN_COMMAND, "texts", nullptr, nullptr, true},
    {{"Text", "-prompt", "x"}, PROMPT_MSG_UNKNOWN_COMMAND, "Text", nullptr, nullptr, true},
    {{""}, PROMPT_MSG_UNKNOWN_COMMAND, "", nullptr, nullptr, true},
    {{"text", "-Ver"}, PROMPT_MSG_UNKNOWN_OPTION, "-Ver", nullptr, nullptr, true},
    {{"text", "-pr", "x"}, PROMPT_MSG_UNKNOWN_OPTION, "-pr", nullptr, nullptr, true},
    {{"text", "-prompting", "x"}, PROMPT_MSG_UNKNOWN_OPTION, "-prompting", nullptr, nullptr, true},
    {{"text", "prompt", "x"}, PROMPT_MSG_UNKNOWN_OPTION, "prompt", nullptr, nullptr, true},
    {{"text", "-Prompt", "x"}, PROMPT_MSG_UNKNOWN_OPTION, "-Prompt", nullptr, nullptr, true},
    {{"proceed", "-prompt", "x", "-type"}, PROMPT_MSG_FLAG_NEEDS_ARG, "-type", nullptr, nullptr, true},
    {{"yes_no", "-prompt", "x", "-mas"}, PROMPT_MSG_FLAG_NEEDS_ARG, "-mas", nullptr, nullptr, true},
    {{"list", "-prompt", "x", "-outfile", "o", "-items"}, PROMPT_MSG_FLAG_NEEDS_ARG, "-items",
     nullptr, nullptr, true},
    {{"text", "-newline", "-newline"}, PROMPT_MSG_DUPLICATE_FLAG, "-", "newline", nullptr, true},
    {{"text", "-prompt", "a", "-prom"}, PROMPT_MSG_DUPLICATE_FLAG, "-", "prompt", nullptr, true},
    {{"password", "-dfile", kNoFile}, PROMPT_MSG_FLAG_NOT_USED, "password", "-dfile", nullptr, true},
    {{"p", "-def", "x"}, PROMPT_MSG_FLAG_NOT_USED, "p", "-def", nullptr, true},
    {{"f", "-prompt", "x", "-multi_line"}, PROMPT_MSG_FLAG_NOT_USED, "f", "-multi_line", nullptr,
     true},
    {{"text", "-mask"}, PROMPT_MSG_FLAG_NOT_USED, "text", "-mask", nullptr, true},
    {{"proceed", "-type", "bogus", "-prompt", "x"}, PROMPT_MSG_UNKNOWN_ARG, "bogus", "-type",
     nullptr, true},
    {{"proceed", "-typ", "", "-prompt", "x"}, PROMPT_MSG_UNKNOWN_ARG, "", "-typ", nullptr, true},
    {{"yes_no", "-mask", "maybe", "-prompt", "x"}, PROMPT_MSG_UNKNOWN_MASK_VALUE, "maybe", "-",
     "mask", true},
    {{"yes_no", "-prompt", "x", "-default", "maybe"}, PROMPT_MSG_UNKNOWN_MASK_VALUE, "maybe", "-",
     "default", true},
    {{"proceed", "-prompt", "x", "-mask", "yes"}, PROMPT_MSG_BAD_MASK, "proceed", nullptr, nullptr,
     true},
    {{"pr", "-prompt", "x", "-default", "yes"}, PROMPT_MSG_BAD_DEFAULT, "pr", nullptr, nullptr,
     true},
    {{"text", "-outfile", "o"}, PROMPT_MSG_NO_PROMPT, nullptr, nullptr, nullptr, true},
    {{"text", "-prompt", "x", "-default", "d", "-dfile", kNoFile}, PROMPT_MSG_DEFAULT_AND_DFILE,
     nullptr, nullptr, nullptr, true},
    {{"list", "-prompt", "x", "-outfile", "o", "-items", "a", "-dfile", kNoFile},
     PROMPT_MSG_ITEMS_AND_DFILE, nullptr, nullptr, nullptr, true},
    {{"list", "-prompt", "x", "-outfile", "o"}, PROMPT_MSG_NO_ITEMS, nullptr, nullptr, nullptr,
     true},
    {{"te", "-prompt", "x"}, PROMPT_MSG_NO_OUTFILE, "te", nullptr, nullptr, true},
    {{"list", "-prompt", "x", "-items", "a"}, PROMPT_MSG_NO_OUTFILE, "list", nullptr, nullptr,
     true},
    {{"text", "-prompt", "x", "-dfile", kNoFile, "-outfile", "o"}, PROMPT_MSG_OPEN_DFILE, kNoFile,
     nullptr, nullptr, false},
};

}  // namespace

TEST(QuerantCommandLine, EveryRefusalPrintsItsMessageAndExits10) {
  for (const Refusal &r : kRefusals) {
    std::string label = r.args[0];
    for (size_t i = 1; i < r.args.size(); ++i) label += " " + r.args[i];
    SCOPED_TRACE(label);
    velo_test::RunResult res = run(r.args);
    EXPECT_EQ(res.status, PROMPT_EXIT_FAILURE);
    // The message is looked for anywhere in standard error, because most rows have the usage text
    // after it.
    std::string expected = msg(r.position, r.a, r.b, r.c);
    // The table row holds just the path. The system's own words are added here, ENOENT because the
    // directory of kNoFile does not exist.
    if (r.position == PROMPT_MSG_OPEN_DFILE) expected = msg(r.position, r.a, std::strerror(ENOENT));
    EXPECT_NE(res.err.find(expected), std::string::npos) << res.err;
    // Compares two booleans, so a usage text at the end that the row does not expect fails as well
    // as a missing one.
    EXPECT_EQ(ends_with(res.err, usage()), r.with_usage) << res.err;
    EXPECT_EQ(res.out, "");
  }
}

// A refusal never reads the answers waiting on standard input; the test that
// offers more than a pipe holds must get the refusal, not a broken pipe.
TEST(QuerantCommandLine, RefusalLeavesWaitingInputUnread) {
  // 1 << 20 is 1,048,576 bytes, against the 65,536 a Linux pipe holds by default, so the answers
  // cannot all be waiting in the pipe when querant ends.
  velo_test::RunResult res = run({"texts"}, std::string(1 << 20, 'y'));
  EXPECT_EQ(res.status, PROMPT_EXIT_FAILURE);
  EXPECT_NE(res.err.find(msg(PROMPT_MSG_UNKNOWN_COMMAND, "texts")), std::string::npos) << res.err;
}

TEST(QuerantCommandLine, NoArgumentsPrintsTheUsageOnly) {
  velo_test::RunResult res = run({});
  EXPECT_EQ(res.status, PROMPT_EXIT_FAILURE);
  // Unlike the refusals above, this compares the whole of standard error, so any extra line fails.
  // QUERANT_PATH is joined to its neighbours as a string literal: the usage names the program by
  // the path it was run with.
  EXPECT_EQ(res.err,
            "Usage:\n" QUERANT_PATH " { text -outfile pname [-multi_line]\n"
            "\t      [ -default string | -dfile pathname ]\n"
            "\t    | file -outfile pname [-pattern match_pattern]\n"
            "\t      [ -default string | -dfile pathname ] [-directory dir_path] }\n"
            "\t    | list -outfile pname [ -items choice[,choice] [-choices] |\n"
            "\t      -dfile pname ]\n"
            "\t    | proceed [-type type] [-default choice] [-mask choice[,choice]]\n"
            "\t    | yes_no [-type type] [-default choice] [-mask choice[,choice]]\n"
            "\t}\n"
            "\t -prompt prompt_string [-prefer_gui] [-newline]\n"
            " 'choice' = \"proceed\", \"yes\", \"no\", \"abort\"\n"
            " 'type' = \"ok\", \"warning\", \"error\"\n");
}

TEST(QuerantCommandLine, VersionInAnyCasePrintsOneLine) {
  for (const char *word : {"-Ver", "-Version", "-VerAll", "-VERSION", "-verall", "-vEr"}) {
    SCOPED_TRACE(word);
    // The words after the version request would be refused on their own; the OK status shows they
    // are not looked at.
    velo_test::RunResult res = run({word, "ignored", "-junk"});
    EXPECT_EQ(res.status, PROMPT_EXIT_OK);
    // The streams are joined so that the test does not depend on which one carries the line.
    std::string all = res.out + res.err;
    // The first line feed must be the last character, which means exactly one line. With no output
    // at all both sides are npos and this passes; the comparison of the name below then fails.
    ASSERT_EQ(all.find('\n'), all.size() - 1) << all;
    // Takes the first 34 characters against the whole literal, so the name must be filled up with
    // blanks to that width.
    EXPECT_EQ(all.compare(0, 34, "querant                           "), 0) << all;
  }
  // The version words are a fixed set, not prefixes: one letter more than -Ver makes it an
  // ordinary unknown word.
  EXPECT_EQ(run({"-Verb"}).status, PROMPT_EXIT_FAILURE);
}

TEST(QuerantCommandLine, WebInterfaceWithoutChannelRefusesEvenTheVersion) {
  for (const std::vector<std::string> &args :
       {std::vector<std::string>{"-Ver"}, std::vector<std::string>{}}) {
    // Outside the web interface these two command lines end with PROMPT_EXIT_OK and
    // PROMPT_EXIT_FAILURE, as the tests above show. The abort status for both therefore proves
    // that this check comes before the version and the usage.
    velo_test::RunResult res = run(args, "", {"KS_WEB_GUI=1", "IREQ_REQUEST_FILENAME="});
    EXPECT_EQ(res.status, PROMPT_EXIT_ABORT);
    EXPECT_NE(res.err.find(msg(PROMPT_MSG_NOT_IN_WEB)), std::string::npos) << res.err;
  }
}

// The kind word and the option values, seen through the question asked.
TEST(QuerantCommandLine, KindPrefixesMasksAndDefaults) {
  TempDir dir;
  // The capital letter in brackets marks the choice an empty line takes, and the status follows
  // from it: "[yes/No]" answered with "\n" gives PROMPT_EXIT_NO. The choices appear in a fixed
  // order, not the mask's: "Ab,P" still shows proceed first. An empty field in a mask, as in
  // "yes,,no", is passed over.
  struct Case {
    std::vector<std::string> args;
    const char *input;
    const char *shown;  // in the question on standard error
    int status;
  } cases[] = {
      {{"p", "-prompt", "Secret?", "-outfile", dir.file("secret")}, "x\n", "Secret? ", PROMPT_EXIT_OK},
      {{"pr", "-prompt", "Go?"}, "\n", "Go? [Proceed/abort] ", PROMPT_EXIT_OK},
      {{"proceed", "-prompt", "Go?", "-mask", "Ab,P", "-type", "W"}, "a\n",
       "Warning: Go? [Proceed/abort] ", PROMPT_EXIT_ABORT},
      {{"y", "-prompt", "Sure?", "-mask", "yes,,no", "-type", "err"}, "\n", "Error: Sure? [Yes/no] ",
       PROMPT_EXIT_OK},
      // The default is offered whatever the mask says.
      {{"yes_no", "-prompt", "Sure?", "-mask", "yes", "-default", "no"}, "\n", "Sure? [yes/No] ", PROMPT_EXIT_NO},
      {{"yes_no", "-prompt", "Sure?", "-default", "N", "-newline"}, "\n", "Sure? [yes/No/abort] ", PROMPT_EXIT_NO},
      {{"proceed", "-prompt", "Go?", "-default", "abort", "-typ", "ok"}, "\n", "Go? [proceed/Abort] ",
       PROMPT_EXIT_ABORT},
      {{"yes_no", "-prompt", "Sure?", "-mask", "abort"}, "\n", "Sure? [Yes/abort] ", PROMPT_EXIT_OK},
  };
  for (const Case &c : cases) {
    // Uses the third word, the prompt's text, so a new case must keep the order kind, -prompt,
    // text.
    SCOPED_TRACE(c.args[0] + " " + c.args[2]);
    velo_test::RunResult res = run(c.args, c.input);
    EXPECT_EQ(res.status, c.status) << res.err;
    EXPECT_NE(res.err.find(c.shown), std::string::npos) << res.err;
  }
}

TEST(QuerantCommandLine, ItemsFromTheValueAndFromTheDefaultStringFile) {
  TempDir dir;
  std::string out = dir.file("out");
  // Numbers in the answer count the items kept. "-items a,,b," has two, so 2 is b. Values of
  // -items keep their blanks, while those from a file lose the blanks, tabs and line feed around
  // them. A field holding just a blank in a file still counts as an item, so 2 of "a, ,b" writes
  // an empty line. The choices are written in the list's order: "3,1" gives a, then c.
  struct Case {
    std::vector<std::string> extra;
    const char *input;
    const char *written;
  } cases[] = {
      {{"-items", " a ,b", "-choices"}, "1 2\n", " a \nb\n"},
      {{"-items", "a,,b,"}, "2\n", "b\n"},
      {{"-dfile", dir.write("d1", "a, b ,\tc\n"), "-choices"}, "3,1\n", "a\nc\n"},
      {{"-dfile", dir.write("d2", "a, ,b")}, "2\n", "\n"},
      // An -items value without items lets the file take over.
      {{"-items", ",,,", "-dfile", dir.write("d3", "x,y")}, "2\n", "y\n"},
      // An empty answer chooses nothing, to one choice or several, as OK
      // on the dialog's list with nothing selected: the file is created empty.
      {{"-items", "a,b", "-choices"}, "\n", ""},
      {{"-items", "a,b"}, "\n", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.extra[1]);
    // The cases share one output file, so each run must replace what the last one wrote. The two
    // that expect nothing come after a case that left "y\n", and would show it if the file were
    // not emptied.
    std::vector<std::string> args{"list", "-prompt", "Pick", "-outfile", out};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    velo_test::RunResult res = run(args, c.input);
    EXPECT_EQ(res.status, PROMPT_EXIT_OK) << res.err;
    EXPECT_EQ(TempDir::read(out), c.written);
  }
}

// A list without a single item is no question: refused as if none were given.
TEST(QuerantCommandLine, ListWithoutItemsIsRefused) {
  TempDir dir;
  // The last source gives both -items and -dfile, yet must not be refused for the pair as in the
  // table above: an -items value without items counts as not given, and the file is tried next.
  for (const std::vector<std::string> &source :
       {std::vector<std::string>{"-items", ","}, std::vector<std::string>{"-dfile", dir.write("e", "")},
        std::vector<std::string>{"-items", ",,", "-dfile", dir.write("c", ",,")}}) {
    SCOPED_TRACE(source[1]);
    std::vector<std::string> args{"list", "-prompt", "Pick", "-outfile", dir.file("out")};
    args.insert(args.end(), source.begin(), source.end());
    velo_test::RunResult res = run(args, "\n");
    EXPECT_EQ(res.status, PROMPT_EXIT_FAILURE);
    EXPECT_NE(res.err.find(msg(PROMPT_MSG_NO_ITEMS)), std::string::npos) << res.err;
    EXPECT_TRUE(ends_with(res.err, usage())) << res.err;
    // Starts as true, so the check below passes only if read() reports the file as missing. The
    // refusal must come before the output file is created.
    bool exists = true;
    TempDir::read(dir.file("out"), &exists);
    EXPECT_FALSE(exists);
  }
}

TEST(QuerantCommandLine, ListsGrowPastTheFirstBlock) {
  TempDir dir;
  std::string items, file;
  // Builds "item1,item2,...,item2000". The name of an item holds its number, so one lost or
  // doubled anywhere shifts the names written for the later numbers.
  for (int i = 1; i <= 2000; ++i) items += (i > 1 ? "," : "") + std::string("item") + std::to_string(i);
  for (const std::vector<std::string> &source :
       {std::vector<std::string>{"-items", items},
        std::vector<std::string>{"-dfile", dir.write("many", items + "\n")}}) {
    SCOPED_TRACE(source[0]);
    std::vector<std::string> args{"list", "-prompt", "Pick", "-outfile", dir.file("out"), "-choices"};
    args.insert(args.end(), source.begin(), source.end());
    // Picks both ends and the neighbours 1024 and 1025, on either side of a power of two, where a
    // list that grows in steps may have to move.
    velo_test::RunResult res = run(args, "1 1024 1025 2000\n");
    EXPECT_EQ(res.status, PROMPT_EXIT_OK) << res.err.substr(0, 200);
    EXPECT_EQ(TempDir::read(dir.file("out")), "item1\nitem1024\nitem1025\nitem2000\n");
    EXPECT_NE(res.err.find("2000) item2000\n"), std::string::npos);
  }
}

TEST(QuerantCommandLine, DefaultStringFile) {
  TempDir dir;
  std::string out = dir.file("out");
  // The whole file is the default word: a final line feed makes it unknown.
  velo_test::RunResult yes = run({"yes_no", "-prompt", "Ok?", "-dfile", dir.write("y", "yes")}, "\n");
  EXPECT_EQ(yes.status, PROMPT_EXIT_OK) << yes.err;
  velo_test::RunResult yes_lf =
      run({"yes_no", "-prompt", "Ok?", "-dfile", dir.write("ylf", "yes\n")}, "\n");
  // The line feed is part of the word, so the message must quote "yes\n" and not "yes".
  EXPECT_EQ(yes_lf.status, PROMPT_EXIT_FAILURE);
  EXPECT_NE(yes_lf.err.find(msg(PROMPT_MSG_UNKNOWN_MASK_VALUE, "yes\n", "-", "default")),
            std::string::npos)
      << yes_lf.err;

  velo_test::RunResult text =
      run({"text", "-prompt", "Name", "-outfile", out, "-dfile", dir.write("t", "two\nlines")}, "\n");
  EXPECT_EQ(text.status, PROMPT_EXIT_OK);
  // The text is written as it was read, its inner line feed kept and none added at the end.
  EXPECT_EQ(TempDir::read(out), "two\nlines");
  velo_test::RunResult empty =
      run({"text", "-prompt", "Name", "-outfile", out, "-dfile", dir.write("e", "")}, "\n");
  EXPECT_EQ(empty.status, PROMPT_EXIT_OK);
  // The run before left "two\nlines" in the same file, so an empty result shows that an empty
  // default still replaces the contents.
  EXPECT_EQ(TempDir::read(out), "");

  // A directory opens but cannot be read.
  velo_test::RunResult unreadable =
      run({"text", "-prompt", "Name", "-outfile", out, "-dfile", dir.path()}, "\n");
  EXPECT_EQ(unreadable.status, PROMPT_EXIT_FAILURE);
  EXPECT_NE(unreadable.err.find(msg(PROMPT_MSG_READ_DFILE, dir.path().c_str())), std::string::npos)
      << unreadable.err;
  // The command line itself was right, so the usage is left out, as when the file cannot be
  // opened.
  EXPECT_EQ(unreadable.err.find("Usage:"), std::string::npos);
}

// Files that report no size, or a wrong one, are read to their end; one
// larger than any default needs is refused as a read failure.
TEST(QuerantCommandLine, DefaultStringFileOfAnyKind) {
  TempDir dir;
  std::string out = dir.file("out");
  std::string big(200000, 'b');
  // The <(...) form needs bash and hands querant a pipe's path, whose size says nothing of what
  // will come. The 10 bytes of "piped\ntext" and 200,000 letters exceed a pipe's default 65,536,
  // so a single read cannot fetch them.
  std::string script = std::string("exec '") + QUERANT_PATH + "' text -prompt N -outfile '" + out +
                       "' -dfile <(printf 'piped\\ntext'; head -c 200000 /dev/zero | tr '\\0' b)";
  velo_test::RunOptions options;
  options.input = "\n";
  velo_test::RunResult piped = velo_test::run_program("/bin/bash", {"-c", script}, options);
  EXPECT_EQ(piped.status, PROMPT_EXIT_OK) << piped.err;
  EXPECT_EQ(TempDir::read(out), "piped\ntext" + big);

  std::string fifo = dir.file("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Opening a fifo to write blocks until a reader opens it, and run() does not return before
  // querant ends, so the writer needs a thread of its own. The join below likewise depends on a
  // command line that gets as far as opening the file.
  std::thread writer([&] {
    FILE *f = std::fopen(fifo.c_str(), "w");
    if (f) {
      std::fputs("one, two,three\n", f);
      std::fclose(f);
    }
  });
  velo_test::RunResult from_fifo =
      run({"list", "-prompt", "P", "-outfile", out, "-dfile", fifo, "-choices"}, "1 3\n");
  writer.join();
  EXPECT_EQ(from_fifo.status, PROMPT_EXIT_OK) << from_fifo.err;
  EXPECT_EQ(TempDir::read(out), "one\nthree\n");

  // The kernel reports size 0 for this file although it has text, so trusting the size would give
  // an empty default.
  velo_test::RunResult proc =
      run({"text", "-prompt", "N", "-outfile", out, "-dfile", "/proc/self/status"}, "\n");
  EXPECT_EQ(proc.status, PROMPT_EXIT_OK) << proc.err;
  // rfind() from position 0 can match only at the start, so this asks whether the text begins with
  // "Name:".
  EXPECT_EQ(TempDir::read(out).rfind("Name:", 0), 0u);

  // Sparse: 16 MiB and one byte, though it takes no room.
  std::string huge = dir.file("huge");
  // 16,777,217 bytes, one more than is accepted. Below, the same file cut to 16,777,216 must pass,
  // which fixes the limit from both sides.
  ASSERT_EQ(truncate(dir.write("huge", "x").c_str(), (16 << 20) + 1), 0);
  velo_test::RunResult refused =
      run({"text", "-prompt", "N", "-outfile", out, "-dfile", huge}, "\n");
  EXPECT_EQ(refused.status, PROMPT_EXIT_FAILURE);
  EXPECT_NE(refused.err.find(msg(PROMPT_MSG_READ_DFILE, huge.c_str())), std::string::npos)
      << refused.err;
  ASSERT_EQ(truncate(huge.c_str(), 16 << 20), 0);
  EXPECT_EQ(run({"text", "-prompt", "N", "-outfile", out, "-dfile", huge}, "\n").status, PROMPT_EXIT_OK);
  EXPECT_EQ(TempDir::read(out).size(), 1u);  // the text ends at the first zero byte
}

TEST(QuerantCommandLine, OutputFile) {
  TempDir dir;
  // Each text written here is shorter than the one before: "previous", "hello", "a b". Anything
  // left over from the earlier contents would show at the end.
  std::string out = dir.write("out", "previous");
  // Abort (end of input) leaves the file alone.
  EXPECT_EQ(run({"text", "-prompt", "Name", "-outfile", out}, "").status, PROMPT_EXIT_ABORT);
  EXPECT_EQ(TempDir::read(out), "previous");
  EXPECT_EQ(run({"text", "-prompt", "Name", "-outfile", out}, "hello\n").status, PROMPT_EXIT_OK);
  EXPECT_EQ(TempDir::read(out), "hello");
  EXPECT_EQ(run({"file", "-prompt", "File", "-outfile", out, "-default", "a b"}, "\n").status, PROMPT_EXIT_OK);
  EXPECT_EQ(TempDir::read(out), "a b");

  // The parent directories are missing, not just the file, which would simply be created. The exit
  // status carries the errno of the failure.
  std::string missing = dir.file("no/such/dir");
  velo_test::RunResult res = run({"text", "-prompt", "Name", "-outfile", missing}, "x\n");
  EXPECT_EQ(res.status, PROMPT_EXIT_OUTFILE(ENOENT));
  EXPECT_NE(res.err.find(msg(PROMPT_MSG_OPEN_OUTFILE, missing.c_str(), std::strerror(ENOENT))),
            std::string::npos)
      << res.err;

  // A full disk is a failure, never exit 0, and the line says the write failed.
  res = run({"text", "-prompt", "Name", "-outfile", "/dev/full"}, "x\n");
  // /dev/full opens normally and fails on writing, so the error may not appear until buffered
  // output is flushed. It must still reach both the status and the message.
  EXPECT_EQ(res.status, PROMPT_EXIT_OUTFILE(ENOSPC));
  EXPECT_NE(res.err.find(msg(PROMPT_MSG_WRITE_OUTFILE, "/dev/full", std::strerror(ENOSPC))),
            std::string::npos)
      << res.err;
}

// Input that is not a terminal is read in blocks; a long line arrives whole.
TEST(QuerantCommandLine, LongAnswerFromAPipe) {
  TempDir dir;
  std::string answer(10 << 20, 'a');
  // Among 10,485,760 equal letters, one different letter makes the position count: a block lost
  // and another doubled before it would keep the length but move the b. The line "rest" must not
  // become part of the answer.
  answer[12345] = 'b';
  velo_test::RunResult res = run({"text", "-prompt", "Q", "-outfile", dir.file("out")}, answer + "\nrest\n");
  EXPECT_EQ(res.status, PROMPT_EXIT_OK) << res.err;
  // Compared inside EXPECT_TRUE so that a failure does not print both 10 MiB strings.
  EXPECT_TRUE(TempDir::read(dir.file("out")) == answer);
}

TEST(QuerantCommandLine, PasswordFileIsPrivate) {
  TempDir dir;
  std::string fresh = dir.file("fresh");
  std::string shared = dir.write("shared", "old");
  // Sets the mode outright, whatever the umask gave the file. The new file tests the mode at
  // creation, this one that an existing file open to others is narrowed to its owner.
  chmod(shared.c_str(), 0644);
  for (const std::string &path : {fresh, shared}) {
    SCOPED_TRACE(path);
    velo_test::RunResult res = run({"password", "-prompt", "Pw:", "-outfile", path}, "s3cret\n");
    EXPECT_EQ(res.status, PROMPT_EXIT_OK) << res.err;
    EXPECT_EQ(TempDir::read(path), "s3cret");
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // The mask 0777 drops the file type bits that st_mode also holds.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
  }
}

// querant needs none of X and the GUI libraries; its Motif front end needs
// Motif ahead of Xt, or no dialog can ever appear, and the Motif and UI
// libraries although it finds some of their names at run time.
TEST(QuerantBuild, OnlyTheFrontEndNeedsMotifAheadOfXt) {
  // readelf prints the libraries a program asks for directly, each name in square brackets.
  // Searching for "[" and the name up to ".so" matches whatever version number follows.
  velo_test::RunResult res = velo_test::run_program("/usr/bin/readelf", {"-d", QUERANT_PATH});
  ASSERT_EQ(res.status, PROMPT_EXIT_OK) << res.err;
  for (const char *lib : {"libX11.so", "libXt.so", "libXm.so", "libMrm.so", "libvelomotif.so",
                          "libveloui.so"})
    EXPECT_EQ(res.out.find(std::string("[") + lib), std::string::npos) << lib << "\n" << res.out;
  res = velo_test::run_program("/usr/bin/readelf", {"-d", QUERANT_MOTIF_PATH});
  ASSERT_EQ(res.status, PROMPT_EXIT_OK) << res.err;
  // Gives a library's offset in the listing, which follows the order the loader takes them in, so
  // a smaller offset means loaded earlier. It refers to res itself and so reads the front end's
  // listing, not querant's.
  auto at = [&](const char *lib) { return res.out.find(std::string("[") + lib); };
  for (const char *lib : {"libvelomotif.so", "libveloui.so", "libXm.so"})
    EXPECT_NE(at(lib), std::string::npos) << lib << "\n" << res.out;
  // Xt may come in through another library and not be listed at all; then there is no order to
  // compare.
  if (at("libXt.so") != std::string::npos) {
    EXPECT_LT(at("libXm.so"), at("libXt.so")) << res.out;
    EXPECT_LT(at("libvelomotif.so"), at("libXt.so")) << res.out;
  }
}
