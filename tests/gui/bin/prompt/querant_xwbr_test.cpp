// querant under the web interface, end to end: the built program asks, a
// thread of the test plays the remote client through the request and
// response files, and the output file and exit status carry the answer.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

#include "ireq.h"
#include "ireq_elements.h"
#include "querant.h"
#include "querant_run.h"
#include "remote_client.h"
#include "stg.h"
#include "support/process.h"
#include "support/tempdir.h"
#include "support/wait.h"
#include "sim_test.h"

using querant_test::msg;
using querant_test::run;
using velo_test::TempDir;

namespace {

using ireq_test::parse;
using remote_test::Client;

// The request lines before the transport's own elements.
std::string question_of(const std::string &request) {
  // A request without that element comes back whole, since find then gives npos, and the
  // comparison in check_all fails with the full text on show.
  return request.substr(0, request.find("MsgConnection="));
}

// One question and what must come of it. The first word of args is the kind; check_all reads it
// unconditionally, so args must not be empty.
struct Case {
  const char *what;
  std::vector<std::string> args;  // -outfile is added for text and list
  std::string question;           // expected request lines after MsgVersion
  std::string answer;             // client's reply elements after MsgSeqID and MsgVersion
  int status;
  const char *outfile;            // expected output file ("(none)": not created)
};

// Asks every case at once; each is checked on its own.
void check_all(const std::vector<Case> &cases) {
  // Filled in the order of the cases, so that asked[i] below belongs to cases[i].
  std::vector<remote_test::Question> questions;
  for (const Case &c : cases) {
    std::vector<std::string> args = c.args;
    // Proceed and yes_no answer by exit status alone and get no output file, which is why their
    // rows expect "(none)".
    if (args[0] == "text" || args[0] == "list") args.insert(args.end(), {"-outfile", "OUT"});
    questions.push_back({args, c.answer});
  }
  std::vector<remote_test::Asked> asked = remote_test::ask_all(questions);
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case &c = cases[i];
    // Compared for equality, not searched: an extra line, a missing one or a change in their order
    // fails the case.
    EXPECT_EQ(question_of(asked[i].request), "MsgProtocol=Querant\nMsgVersion=1.0\n" + c.question)
        << c.what;
    EXPECT_EQ(asked[i].result.status, c.status) << c.what << "\n" << asked[i].result.err;
    EXPECT_EQ(asked[i].written, c.outfile) << c.what;
  }
}

// The reply's line feed is sent as a backslash and an "n" and must reach the file as a real line
// feed, while the three-byte and four-byte UTF-8 characters pass unchanged. InputText is needed
// only with proceed: abort without it is a plain abort, proceed without it a failure that creates
// no file.
TEST(QuerantXwbr, TextQuestions) {
  check_all({
      {"plain", {"text", "-prompt", "Name?"}, "kind=text\nprompt=Name?\nmulti_line=FALSE\n",
       "MsgType=Message\nResponse=proceed\nInputText=Ann\n", PROMPT_EXIT_OK, "Ann"},
      {"default, multi-line, line feeds and multibyte",
       {"text", "-prompt", "Notes?", "-default", "none", "-multi_line"},
       "kind=text\nprompt=Notes?\ndefault=none\nmulti_line=TRUE\n",
       "MsgType=Message\nResponse=proceed\nInputText=a\\nb \xe2\x82\xac\xf0\x9f\x98\x80\n",
       PROMPT_EXIT_OK, "a\nb \xe2\x82\xac\xf0\x9f\x98\x80"},
      {"abort needs no text", {"text", "-prompt", "Q"}, "kind=text\nprompt=Q\nmulti_line=FALSE\n",
       "MsgType=Message\nResponse=abort\n", PROMPT_EXIT_ABORT, "(none)"},
      {"accepted without text", {"text", "-prompt", "Q"},
       "kind=text\nprompt=Q\nmulti_line=FALSE\n", "MsgType=Message\nResponse=proceed\n",
       PROMPT_EXIT_FAILURE, "(none)"},
  });
}

// Choices counts from 1, so "2,3" out of a,b,c writes "b\nc\n". Every chosen item ends with a line
// feed in the file, unlike a text answer, which is written without one.
TEST(QuerantXwbr, ListQuestions) {
  // Only the question asked with -choices sends this; the single-choice rows spell out their own
  // lines with choices=FALSE.
  const std::string q = "kind=list\nprompt=Pick\nlist=a,b,c\nchoices=TRUE\n";
  check_all({
      {"two chosen", {"list", "-prompt", "Pick", "-items", "a,b,c", "-choices"}, q,
       "MsgType=Message\nResponse=proceed\nChoices=2,3\n", PROMPT_EXIT_OK, "b\nc\n"},
      {"one of a single choice", {"list", "-prompt", "Pick", "-items", "a,b,c"},
       "kind=list\nprompt=Pick\nlist=a,b,c\nchoices=FALSE\n",
       "MsgType=Message\nResponse=proceed\nChoices=3\n", PROMPT_EXIT_OK, "c\n"},
      {"single choice, no Choices", {"list", "-prompt", "Pick", "-items", "x"},
       "kind=list\nprompt=Pick\nlist=x\nchoices=FALSE\n", "MsgType=Message\nResponse=proceed\n",
       PROMPT_EXIT_FAILURE, "(none)"},
  });
}

// The mask sent is not always the one given: the default's button is added to it, so "-mask yes
// -default no" asks with "no|yes". Response words are case-sensitive here ("Yes" fails), though
// the terminal takes "No" and "AB". A valid Response does not help when MsgType is anything but
// Message.
TEST(QuerantXwbr, ProceedAndYesNoQuestions) {
  check_all({
      {"yes_no, mask yes, default no", {"yes_no", "-prompt", "Go on?", "-mask", "yes", "-default", "no"},
       "kind=yes_no\ntype=box\nprompt=Go on?\nmask=no|yes\ndefault=no\n",
       "MsgType=Message\nResponse=yes\n", PROMPT_EXIT_OK, "(none)"},
      {"yes_no presets, answered no", {"yes_no", "-prompt", "Q"},
       "kind=yes_no\ntype=box\nprompt=Q\nmask=abort|no|yes\ndefault=yes\n",
       "MsgType=Message\nResponse=no\n", PROMPT_EXIT_NO, "(none)"},
      {"proceed, warning", {"proceed", "-prompt", "Q", "-type", "warning"},
       "kind=proceed\ntype=warning\nprompt=Q\nmask=abort|proceed\ndefault=proceed\n",
       "MsgType=Message\nResponse=proceed\n", PROMPT_EXIT_OK, "(none)"},
      {"words match exactly", {"yes_no", "-prompt", "Q"},
       "kind=yes_no\ntype=box\nprompt=Q\nmask=abort|no|yes\ndefault=yes\n",
       "MsgType=Message\nResponse=Yes\n", PROMPT_EXIT_FAILURE, "(none)"},
      {"no Response", {"proceed", "-prompt", "Q"},
       "kind=proceed\ntype=box\nprompt=Q\nmask=abort|proceed\ndefault=proceed\n",
       "MsgType=Message\n", PROMPT_EXIT_FAILURE, "(none)"},
      {"another type", {"proceed", "-prompt", "Q"},
       "kind=proceed\ntype=box\nprompt=Q\nmask=abort|proceed\ndefault=proceed\n",
       "MsgType=Notice\nResponse=proceed\n", PROMPT_EXIT_FAILURE, "(none)"},
  });
}

// A reply answers with abort, which every surface takes, or with a button
// the request showed (the "mask" words for proceed and yes_no, acceptance
// for text and list); any other word is a failed remote prompt that leaves
// the previous output file as it was.
TEST(QuerantXwbr, RepliesTakeOnlyAbortAndTheButtonsShown) {
  // The order here is the order of the columns in each row's status, and the loops below rely on
  // there being four.
  const char *const words[] = {"abort", "proceed", "yes", "no"};
  struct Row {
    // The mask is null for text and list, and the code below also takes that as the sign that the
    // question writes an output file. Abort is accepted even where the mask leaves it out, as in
    // the row with only "proceed"; proceed, yes and no count only when shown.
    std::vector<std::string> args;
    const char *mask;  // the request's "mask", for proceed and yes_no
    int status[4];     // for each of the words
  } rows[] = {
      {{"text"}, nullptr,
       {PROMPT_EXIT_ABORT, PROMPT_EXIT_OK, PROMPT_EXIT_FAILURE, PROMPT_EXIT_FAILURE}},
      {{"list", "-items", "a,b"}, nullptr,
       {PROMPT_EXIT_ABORT, PROMPT_EXIT_OK, PROMPT_EXIT_FAILURE, PROMPT_EXIT_FAILURE}},
      {{"proceed", "-mask", "proceed"}, "proceed",
       {PROMPT_EXIT_ABORT, PROMPT_EXIT_OK, PROMPT_EXIT_FAILURE, PROMPT_EXIT_FAILURE}},
      {{"proceed", "-mask", "abort"}, "abort|proceed",
       {PROMPT_EXIT_ABORT, PROMPT_EXIT_OK, PROMPT_EXIT_FAILURE, PROMPT_EXIT_FAILURE}},
      {{"proceed", "-mask", "abort", "-default", "abort"}, "abort",
       {PROMPT_EXIT_ABORT, PROMPT_EXIT_FAILURE, PROMPT_EXIT_FAILURE, PROMPT_EXIT_FAILURE}},
      {{"yes_no"}, "abort|no|yes",
       {PROMPT_EXIT_ABORT, PROMPT_EXIT_FAILURE, PROMPT_EXIT_OK, PROMPT_EXIT_NO}},
      {{"yes_no", "-mask", "yes"}, "yes",
       {PROMPT_EXIT_ABORT, PROMPT_EXIT_FAILURE, PROMPT_EXIT_OK, PROMPT_EXIT_FAILURE}},
      {{"yes_no", "-mask", "no", "-default", "no"}, "no",
       {PROMPT_EXIT_ABORT, PROMPT_EXIT_FAILURE, PROMPT_EXIT_FAILURE, PROMPT_EXIT_NO}},
      {{"yes_no", "-mask", "yes", "-default", "no"}, "no|yes",
       {PROMPT_EXIT_ABORT, PROMPT_EXIT_FAILURE, PROMPT_EXIT_OK, PROMPT_EXIT_NO}},
      {{"yes_no", "-mask", "abort", "-default", "abort"}, "abort",
       {PROMPT_EXIT_ABORT, PROMPT_EXIT_FAILURE, PROMPT_EXIT_FAILURE, PROMPT_EXIT_FAILURE}},
  };
  std::vector<remote_test::Question> questions;
  // Questions are laid out row by row, four words to a row, so question i is row i / 4 with word i
  // % 4.
  for (const Row &row : rows)
    for (const char *word : words) {
      std::vector<std::string> args = row.args;
      // Put right after the kind, which has to stay first: {"list", "-items", "a,b"} becomes list
      // -prompt Q -items a,b.
      args.insert(args.begin() + 1, {"-prompt", "Q"});
      if (!row.mask) args.insert(args.end(), {"-outfile", "OUT"});
      // Each reply carries both a text and a choice, whatever the kind, so that a failure comes
      // from the response word and not from a missing answer. The last field is what the output
      // file holds beforehand.
      questions.push_back({args,
                           std::string("MsgType=Message\nResponse=") + word +
                               "\nInputText=new\nChoices=1\n",
                           "old answer"});
    }
  std::vector<remote_test::Asked> asked = remote_test::ask_all(questions);
  for (size_t i = 0; i < asked.size(); ++i) {
    // For example, i = 22 is row 5, the plain yes_no, with word 2, "yes": PROMPT_EXIT_OK is
    // expected.
    const Row &row = rows[i / 4];
    int status = row.status[i % 4];
    std::string what;
    for (const std::string &a : row.args) what += a + " ";
    SCOPED_TRACE(what + "answered " + words[i % 4]);
    if (row.mask) {
      // The line feeds on both sides make this match the whole line: a search for "mask=no" alone
      // would also accept "mask=no|yes".
      EXPECT_NE(asked[i].request.find(std::string("\nmask=") + row.mask + "\n"), std::string::npos)
          << asked[i].request;
    }
    EXPECT_EQ(asked[i].result.status, status) << asked[i].result.err;
    const char *answer = row.args[0] == "text" ? "new" : "a\n";
    // The file changes only for text and list answered with proceed. Proceed and yes_no are not
    // given the file at all, so it keeps the old answer even when they succeed.
    EXPECT_EQ(asked[i].written, !row.mask && status == PROMPT_EXIT_OK ? answer : "old answer");
  }
}

// A response too large for any answer fails unread; one that does not parse
// is shown by its start only.
TEST(QuerantXwbr, OversizedAndUnparsableResponses) {
  TempDir dir;
  std::string request = dir.file("req.msg");
  std::vector<std::string> env = {"KS_WEB_GUI=1", "IREQ_REQUEST_FILENAME=" + request,
                                  "IREQ_REQUEST_TIMEOUT=20"};
  {
    // The reply is well formed and says yes, so only its size can make it fail: the padding alone
    // is 16 << 20 = 16777216 bytes and 10 more.
    Client client(request, "MsgType=Message\nResponse=yes\nPadding=" +
                               std::string((16 << 20) + 10, 'p') + "\n");
    velo_test::RunResult res = run({"yes_no", "-prompt", "Q"}, "", env);
    EXPECT_EQ(res.status, PROMPT_EXIT_FAILURE);
    EXPECT_NE(res.err.find("Client message was not parsed correctly\n"), std::string::npos)
        << res.err.substr(0, 400);
    // The next client waits on the same path and starts before querant does; a request left here
    // would be the earlier question's.
    unlink(request.c_str());
  }
  {
    // The 5000 letters form a line without "=", which is what cannot be parsed, although the two
    // elements before it are good.
    Client client(request, "MsgType=Message\nResponse=yes\n" + std::string(5000, 'g') + "\n");
    velo_test::RunResult res = run({"yes_no", "-prompt", "Q"}, "", env);
    EXPECT_EQ(res.status, PROMPT_EXIT_FAILURE);
    EXPECT_NE(res.err.find("parsing message MsgSeqID="), std::string::npos) << res.err;
    // Two limits on how much of the reply is quoted: no run of 200 of its letters, and fewer than
    // 600 bytes of standard error in all.
    EXPECT_EQ(res.err.find(std::string(200, 'g')), std::string::npos) << res.err;
    EXPECT_LT(res.err.size(), 600u) << res.err;
  }
}

TEST(QuerantXwbr, ClientErrorsAndSilence) {
  TempDir dir;
  std::string request = dir.file("req.msg");
  std::vector<std::string> env = {"KS_WEB_GUI=1", "IREQ_REQUEST_FILENAME=" + request,
                                  "IREQ_REQUEST_TIMEOUT=5"};
  {
    Client client(request, "MsgType=Error\nErrorMessage=no browser\n");
    // Tracing is set in a copy, so that the run that times out below goes without it.
    std::vector<std::string> traced = env;
    traced.insert(traced.end(), {"IMSG_VERBOSITY=3", "IMSG_TRACE=XWBR:3"});
    velo_test::RunResult res = run({"yes_no", "-prompt", "Q"}, "", traced);
    EXPECT_EQ(res.status, PROMPT_EXIT_FAILURE);
    // The error has to be logged between the entry and exit traces. A text not found gives npos,
    // the largest size_t, which would pass as the right-hand side of EXPECT_LT; hence the separate
    // checks of error and exit. A missing entry fails its own comparison.
    size_t error = res.err.find("Client message reported error: no browser\n");
    size_t entry = res.err.find("Entering querant:exec_xwbr_prompt\n");
    size_t exit = res.err.find("Exiting querant:exec_xwbr_prompt\n");
    EXPECT_LT(entry, error) << res.err;
    EXPECT_NE(error, std::string::npos) << res.err;
    EXPECT_LT(error, exit) << res.err;
    EXPECT_NE(exit, std::string::npos) << res.err;
  }
  {
    unlink(request.c_str());
    // Replaces the timeout, which must therefore stay the last element of env.
    env.back() = "IREQ_REQUEST_TIMEOUT=1";
    Client client(request, "");  // reads the request, never answers
    velo_test::RunResult res = run({"yes_no", "-prompt", "Q"}, "", env);
    EXPECT_EQ(res.status, PROMPT_EXIT_FAILURE);
    EXPECT_NE(res.err.find("Timed out - no user response received within 1 seconds\n"),
              std::string::npos)
        << res.err;
    // The client is told the limit too, as an element of the request.
    EXPECT_NE(client.request().find("TimeOut=1\n"), std::string::npos);
  }
}

// The transport's own failures: a request that cannot be written, and a
// response that cannot be deleted (a directory with something in it stands
// where the response file goes). Each is a failed remote prompt.
TEST(QuerantXwbr, RequestNotWrittenOrResponseNotDeleted) {
  TempDir dir;
  std::string out = dir.write("out", "old answer");
  std::string unwritable = dir.file("req.d");  // a directory: the request cannot replace it
  ASSERT_EQ(mkdir(unwritable.c_str(), 0700), 0);
  velo_test::RunResult res =
      run({"text", "-prompt", "Q", "-outfile", out}, "",
          {"KS_WEB_GUI=1", "IREQ_REQUEST_FILENAME=" + unwritable, "IREQ_REQUEST_TIMEOUT=5"});
  EXPECT_EQ(res.status, PROMPT_EXIT_FAILURE);
  EXPECT_NE(res.err.find("Unable to write message file " + unwritable + "\n"), std::string::npos)
      << res.err;

  std::string request = dir.file("req.msg");
  std::string connection;
  std::thread client([&] {
    // The response path is known only from the request's MsgConnection, so the thread polls until
    // that element is there.
    velo_test::Wait("querant's request").until([&] {
      connection = parse(TempDir::read(request))["MsgConnection"];
      return !connection.empty();
    });
    // Without a path there is nothing to block; the assertion after the join reports it.
    if (connection.empty()) return;
    mkdir(connection.c_str(), 0700);
    TempDir::read(connection);  // nothing: a directory
    // A file inside keeps the directory from being removed as an empty one.
    FILE *inside = fopen((connection + "/x").c_str(), "w");
    if (inside) fclose(inside);
  });
  res = run({"text", "-prompt", "Q", "-outfile", out}, "",
            {"KS_WEB_GUI=1", "IREQ_REQUEST_FILENAME=" + request, "IREQ_REQUEST_TIMEOUT=5"});
  // The thread writes connection, so it is read only after the join.
  client.join();
  ASSERT_FALSE(connection.empty());
  EXPECT_EQ(res.status, PROMPT_EXIT_FAILURE);
  EXPECT_NE(res.err.find("Unable to delete message file " + connection + "\n"), std::string::npos)
      << res.err;
  EXPECT_EQ(TempDir::read(out), "old answer");
  // The file goes first, as rmdir refuses a directory that is not empty.
  unlink((connection + "/x").c_str());
  rmdir(connection.c_str());
}

// No client is started, because no request may be written. The refusal exits with
// PROMPT_EXIT_ABORT, not with the PROMPT_EXIT_FAILURE of a remote prompt that went wrong, and
// creates no output file.
TEST(QuerantXwbr, FileAndPasswordAreRefusedWithoutARequest) {
  TempDir dir;
  std::string request = dir.file("req.msg");
  for (const char *kind : {"file", "password"}) {
    velo_test::RunResult res =
        run({kind, "-prompt", "Q", "-outfile", dir.file("out")}, "",
            {"KS_WEB_GUI=1", "IREQ_REQUEST_FILENAME=" + request});
    EXPECT_EQ(res.status, PROMPT_EXIT_ABORT) << kind;
    EXPECT_NE(res.err.find(msg(PROMPT_MSG_REMOTE_KIND, kind)), std::string::npos) << res.err;
    EXPECT_NE(access(request.c_str(), F_OK), 0);
    EXPECT_NE(access(dir.file("out").c_str(), F_OK), 0);
  }
}

// An unknown kind cannot come from the command line; the entry point logs it
// as an internal error and the remote prompt fails.
TEST(QuerantXwbr, IllegalKindIsAnInternalError) {
  // Calls the entry point in the test's own process, with a record filled by hand, since no
  // command line leads to this kind.
  cmd_args record = {};
  record.kind = 9;
  record.prompt = "Q";
  int answer = 0;
  char *text = nullptr;
  // The capture must begin before the call and is ended right after it, so that err holds what the
  // call logged.
  testing::internal::CaptureStderr();
  EXPECT_EQ(exec_xwbr_prompt(&record, &answer, &text), 0);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Internal error"), std::string::npos) << err;
  EXPECT_NE(err.find("Illegal prompt kind \"9\""), std::string::npos) << err;
  // No text is handed back on failure, so there is nothing to free.
  EXPECT_EQ(text, nullptr);
  // Logged like the command line's own internal errors, not with a build path.
  ASSERT_FALSE(sim_test::internal_errors().empty());
  // The searched text stops at the colon, before the line number, so that edits to the source do
  // not break the test.
  EXPECT_NE(sim_test::internal_errors().back().logged.find("(querant, /src/gui/bin/prompt/prompt:"),
            std::string::npos)
      << sim_test::internal_errors().back().logged;
}

}  // namespace
