// querant under the web interface, end to end: the built program asks, a
// thread of the test plays the remote client through the request and
// response files, and the output file and exit status carry the answer.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "ireq.h"
#include "ireq_elements.h"
#include "querant.h"
#include "querant_run.h"
#include "stg.h"
#include "support/tempdir.h"
#include "sim_test.h"

using querant_test::msg;
using querant_test::run;
using velo_test::TempDir;

namespace {

using ireq_test::parse;

// The remote client: waits for the request, keeps its text, and answers with
// the given elements after the request's sequence id. An empty answer leaves
// the question unanswered.
class Client {
 public:
  Client(const std::string &request_path, std::string answer)
      : path_(request_path), answer_(std::move(answer)), thread_([this] { serve(); }) {}
  ~Client() { thread_.join(); }
  // The request text as the client read it ("" when none came).
  std::string request() {
    thread_.join();
    thread_ = std::thread([] {});
    return request_;
  }

 private:
  void serve() {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < end) {
      std::string text = TempDir::read(path_);
      std::map<std::string, std::string> got = parse(text);
      if (got.count("MsgConnection")) {
        request_ = text;
        if (answer_.empty()) return;
        std::string reply = "MsgSeqID=" + got["MsgSeqID"] + "\nMsgVersion=1.0\n" + answer_;
        ireq_response_send(reply.c_str(), got["MsgConnection"].c_str());
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  std::string path_;
  std::string answer_;
  std::string request_;
  std::thread thread_;
};

// The request lines before the transport's own elements.
std::string question_of(const std::string &request) {
  return request.substr(0, request.find("MsgConnection="));
}

struct Case {
  const char *what;
  std::vector<std::string> args;  // -outfile is added for text and list
  std::string question;           // expected request lines after MsgVersion
  std::string answer;             // client's reply elements after MsgSeqID and MsgVersion
  int status;
  const char *outfile;            // expected output file ("(none)": not created)
};

void check(const Case &c) {
  TempDir dir;
  std::string request = dir.file("req.msg");
  std::string out = dir.file("out");
  std::vector<std::string> args = c.args;
  if (args[0] == "text" || args[0] == "list") args.insert(args.end(), {"-outfile", out});
  Client client(request, c.answer);
  velo_test::RunResult res =
      run(args, "", {"KS_WEB_GUI=1", "IREQ_REQUEST_FILENAME=" + request, "IREQ_REQUEST_TIMEOUT=20"});
  EXPECT_EQ(question_of(client.request()), "MsgProtocol=Querant\nMsgVersion=1.0\n" + c.question)
      << c.what;
  EXPECT_EQ(res.status, c.status) << c.what << "\n" << res.err;
  bool exists = false;
  std::string written = TempDir::read(out, &exists);
  EXPECT_EQ(exists ? written : std::string("(none)"), c.outfile) << c.what;
}

TEST(QuerantXwbr, TextQuestions) {
  const Case cases[] = {
      {"plain", {"text", "-prompt", "Name?"}, "kind=text\nprompt=Name?\nmulti_line=FALSE\n",
       "MsgType=Message\nResponse=proceed\nInputText=Ann\n", 0, "Ann"},
      {"default, multi-line, line feeds and multibyte",
       {"text", "-prompt", "Notes?", "-default", "none", "-multi_line"},
       "kind=text\nprompt=Notes?\ndefault=none\nmulti_line=TRUE\n",
       "MsgType=Message\nResponse=proceed\nInputText=a\\nb \xe2\x82\xac\xf0\x9f\x98\x80\n", 0,
       "a\nb \xe2\x82\xac\xf0\x9f\x98\x80"},
      {"abort needs no text", {"text", "-prompt", "Q"}, "kind=text\nprompt=Q\nmulti_line=FALSE\n",
       "MsgType=Message\nResponse=abort\n", 2, "(none)"},
      {"accepted without text", {"text", "-prompt", "Q"},
       "kind=text\nprompt=Q\nmulti_line=FALSE\n", "MsgType=Message\nResponse=proceed\n", 10,
       "(none)"},
  };
  for (const Case &c : cases) check(c);
}

TEST(QuerantXwbr, ListQuestions) {
  const std::string q = "kind=list\nprompt=Pick\nlist=a,b,c\nchoices=TRUE\n";
  const Case cases[] = {
      {"two chosen", {"list", "-prompt", "Pick", "-items", "a,b,c", "-choices"}, q,
       "MsgType=Message\nResponse=proceed\nChoices=2,3\n", 0, "b\nc\n"},
      {"one of a single choice", {"list", "-prompt", "Pick", "-items", "a,b,c"},
       "kind=list\nprompt=Pick\nlist=a,b,c\nchoices=FALSE\n",
       "MsgType=Message\nResponse=proceed\nChoices=3\n", 0, "c\n"},
      {"numbers read like atoi", {"list", "-prompt", "Pick", "-items", "a,b,c", "-choices"}, q,
       "MsgType=Message\nResponse=proceed\nChoices= +1x,3\n", 0, "a\nc\n"},
      {"nothing chosen", {"list", "-prompt", "Pick", "-items", "a,b,c", "-choices"}, q,
       "MsgType=Message\nResponse=proceed\nChoices=\n", 0, ""},
      {"single choice, no Choices", {"list", "-prompt", "Pick", "-items", "x"},
       "kind=list\nprompt=Pick\nlist=x\nchoices=FALSE\n", "MsgType=Message\nResponse=proceed\n",
       10, "(none)"},
  };
  for (const Case &c : cases) check(c);
}

TEST(QuerantXwbr, ProceedAndYesNoQuestions) {
  const Case cases[] = {
      {"yes_no, mask yes, default no", {"yes_no", "-prompt", "Go on?", "-mask", "yes", "-default", "no"},
       "kind=yes_no\ntype=box\nprompt=Go on?\nmask=no|yes\ndefault=no\n",
       "MsgType=Message\nResponse=yes\n", 0, "(none)"},
      {"yes_no presets, answered no", {"yes_no", "-prompt", "Q"},
       "kind=yes_no\ntype=box\nprompt=Q\nmask=abort|no|yes\ndefault=yes\n",
       "MsgType=Message\nResponse=no\n", 1, "(none)"},
      {"proceed, warning", {"proceed", "-prompt", "Q", "-type", "warning"},
       "kind=proceed\ntype=warning\nprompt=Q\nmask=abort|proceed\ndefault=proceed\n",
       "MsgType=Message\nResponse=proceed\n", 0, "(none)"},
      {"words match exactly", {"yes_no", "-prompt", "Q"},
       "kind=yes_no\ntype=box\nprompt=Q\nmask=abort|no|yes\ndefault=yes\n",
       "MsgType=Message\nResponse=Yes\n", 10, "(none)"},
      {"no Response", {"proceed", "-prompt", "Q"},
       "kind=proceed\ntype=box\nprompt=Q\nmask=abort|proceed\ndefault=proceed\n",
       "MsgType=Message\n", 10, "(none)"},
      {"another type", {"proceed", "-prompt", "Q"},
       "kind=proceed\ntype=box\nprompt=Q\nmask=abort|proceed\ndefault=proceed\n",
       "MsgType=Notice\nResponse=proceed\n", 10, "(none)"},
  };
  for (const Case &c : cases) check(c);
}

// A list question over an old answer, answered with the given "Choices".
velo_test::RunResult answer_list(const TempDir &dir, const std::string &choices, bool several) {
  std::string request = dir.file("req.msg");
  std::vector<std::string> args = {"list", "-prompt", "Q", "-items", "a,b,c",
                                   "-outfile", dir.file("out")};
  if (several) args.push_back("-choices");
  Client client(request, "MsgType=Message\nResponse=proceed\nChoices=" + choices + "\n");
  return run(args, "",
             {"KS_WEB_GUI=1", "IREQ_REQUEST_FILENAME=" + request, "IREQ_REQUEST_TIMEOUT=20"});
}

// A list reply must fit the list: every number names an item and a single
// choice is one at most. Any other is a failed remote prompt that leaves the
// previous output file as it was.
TEST(QuerantXwbr, ListRepliesThatDoNotFitTheListFail) {
  struct Row {
    const char *choices;
    bool several;
  } rows[] = {
      {"4", true},   {"2,4", true}, {"0", false}, {"1,0", true}, {"-1", false},
      {"2,-3", true}, {"1,1", false}, {"1,2", false}, {",", true}, {" ", false},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(std::string("Choices=") + row.choices + (row.several ? " -choices" : ""));
    TempDir dir;
    dir.write("out", "old answer");
    velo_test::RunResult res = answer_list(dir, row.choices, row.several);
    EXPECT_EQ(res.status, 10) << res.err;
    EXPECT_EQ(TempDir::read(dir.file("out")), "old answer");
  }
}

// "Choices=" with nothing after it is the answer "nothing chosen", as OK in
// the Motif list with no item selected: the question is answered, and the
// output file holds no item, for a single choice and for several.
TEST(QuerantXwbr, EmptyChoicesAnswerNothingChosen) {
  for (bool several : {false, true}) {
    SCOPED_TRACE(several ? "-choices" : "single choice");
    TempDir dir;
    dir.write("out", "old answer");
    velo_test::RunResult res = answer_list(dir, "", several);
    EXPECT_EQ(res.status, 0) << res.err;
    EXPECT_EQ(res.err, "");
    bool exists = false;
    EXPECT_EQ(TempDir::read(dir.file("out"), &exists), "");
    EXPECT_TRUE(exists);
  }
}

// The reading of "Choices" against lists of three items.
TEST(QuerantXwbr, ChoicesAreReadAgainstTheList) {
  struct Row {
    const char *choices;
    int several;
    std::vector<int> selected;  // empty: refused
  } rows[] = {
      {"2,3", 1, {2, 3, -1}}, {"3", 0, {3, -1}},      {" +1x,3", 1, {1, 3, -1}},
      {"3,1,3", 1, {3, 1, 3, -1}}, {"", 1, {-1}},     {"", 0, {-1}},
      {",", 1, {}},           {"0", 1, {}},           {"-1", 0, {}},
      {"1,0", 1, {}},         {"0,", 1, {}},          {" ", 0, {}},
      {"2,-2", 1, {}},        {"4", 1, {}},           {"2,4", 1, {}},
      {"1,1", 0, {}},         {"1,2", 0, {}},         {"zero", 1, {}},
      {"99999999999", 1, {}}, {"-99999999999", 1, {}},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(std::string("\"") + row.choices + "\" several " + std::to_string(row.several));
    stg_area_t area = stg_create_area(0);
    int *selected = prompt_remote_choices(area, row.choices, 3, row.several);
    std::vector<int> got;
    for (int i = 0; selected && (i == 0 || got.back() != -1); ++i) got.push_back(selected[i]);
    EXPECT_EQ(got, row.selected);
    if (selected) stg_free(selected);
    stg_delete_area(&area);
  }
}

// Only the words a question offers answer it; any other is a failed remote
// prompt that leaves the previous output file as it was.
TEST(QuerantXwbr, WordsThatDoNotFitTheKindFail) {
  struct Row {
    std::vector<std::string> args;
    const char *word;
    int status;
  } rows[] = {
      {{"text", "-prompt", "Q"}, "yes", 10},
      {{"text", "-prompt", "Q"}, "no", 10},
      {{"text", "-prompt", "Q"}, "proceed", 0},
      {{"list", "-prompt", "Q", "-items", "a,b"}, "yes", 10},
      {{"list", "-prompt", "Q", "-items", "a,b"}, "no", 10},
      {{"list", "-prompt", "Q", "-items", "a,b"}, "abort", 2},
      {{"proceed", "-prompt", "Q"}, "yes", 10},
      {{"proceed", "-prompt", "Q"}, "no", 10},
      {{"yes_no", "-prompt", "Q"}, "proceed", 10},
      {{"yes_no", "-prompt", "Q"}, "no", 1},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.args[0] + " " + row.word);
    TempDir dir;
    std::string request = dir.file("req.msg");
    std::string out = dir.write("out", "old answer");
    std::vector<std::string> args = row.args;
    if (args[0] == "text" || args[0] == "list") args.insert(args.end(), {"-outfile", out});
    Client client(request, std::string("MsgType=Message\nResponse=") + row.word +
                               "\nInputText=new\nChoices=1\n");
    velo_test::RunResult res = run(
        args, "", {"KS_WEB_GUI=1", "IREQ_REQUEST_FILENAME=" + request, "IREQ_REQUEST_TIMEOUT=20"});
    EXPECT_EQ(res.status, row.status) << res.err;
    std::string expected = row.status != 0 || args[0] == "proceed" || args[0] == "yes_no"
                               ? "old answer"
                               : "new";
    EXPECT_EQ(TempDir::read(out), expected);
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
    Client client(request, "MsgType=Message\nResponse=yes\nPadding=" +
                               std::string((16 << 20) + 10, 'p') + "\n");
    velo_test::RunResult res = run({"yes_no", "-prompt", "Q"}, "", env);
    EXPECT_EQ(res.status, 10);
    EXPECT_NE(res.err.find("Client message was not parsed correctly\n"), std::string::npos)
        << res.err.substr(0, 400);
    unlink(request.c_str());
  }
  {
    Client client(request, "MsgType=Message\nResponse=yes\n" + std::string(5000, 'g') + "\n");
    velo_test::RunResult res = run({"yes_no", "-prompt", "Q"}, "", env);
    EXPECT_EQ(res.status, 10);
    EXPECT_NE(res.err.find("parsing message MsgSeqID="), std::string::npos) << res.err;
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
    std::vector<std::string> traced = env;
    traced.insert(traced.end(), {"IMSG_VERBOSITY=3", "IMSG_TRACE=XWBR:3"});
    velo_test::RunResult res = run({"yes_no", "-prompt", "Q"}, "", traced);
    EXPECT_EQ(res.status, 10);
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
    env.back() = "IREQ_REQUEST_TIMEOUT=1";
    Client client(request, "");  // reads the request, never answers
    velo_test::RunResult res = run({"yes_no", "-prompt", "Q"}, "", env);
    EXPECT_EQ(res.status, 10);
    EXPECT_NE(res.err.find("Timed out - no user response received within 1 seconds\n"),
              std::string::npos)
        << res.err;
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
  EXPECT_EQ(res.status, 10);
  EXPECT_NE(res.err.find("Unable to write message file " + unwritable + "\n"), std::string::npos)
      << res.err;

  std::string request = dir.file("req.msg");
  std::string connection;
  std::thread client([&] {
    for (int i = 0; i < 1000 && connection.empty(); ++i) {
      connection = parse(TempDir::read(request))["MsgConnection"];
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (connection.empty()) return;
    mkdir(connection.c_str(), 0700);
    TempDir::read(connection);  // nothing: a directory
    FILE *inside = fopen((connection + "/x").c_str(), "w");
    if (inside) fclose(inside);
  });
  res = run({"text", "-prompt", "Q", "-outfile", out}, "",
            {"KS_WEB_GUI=1", "IREQ_REQUEST_FILENAME=" + request, "IREQ_REQUEST_TIMEOUT=5"});
  client.join();
  ASSERT_FALSE(connection.empty());
  EXPECT_EQ(res.status, 10);
  EXPECT_NE(res.err.find("Unable to delete message file " + connection + "\n"), std::string::npos)
      << res.err;
  EXPECT_EQ(TempDir::read(out), "old answer");
  unlink((connection + "/x").c_str());
  rmdir(connection.c_str());
}

TEST(QuerantXwbr, FileAndPasswordAreRefusedWithoutARequest) {
  TempDir dir;
  std::string request = dir.file("req.msg");
  for (const char *kind : {"file", "password"}) {
    velo_test::RunResult res =
        run({kind, "-prompt", "Q", "-outfile", dir.file("out")}, "",
            {"KS_WEB_GUI=1", "IREQ_REQUEST_FILENAME=" + request});
    EXPECT_EQ(res.status, 2) << kind;
    EXPECT_NE(res.err.find(msg(PROMPT_MSG_REMOTE_KIND, kind)), std::string::npos) << res.err;
    EXPECT_NE(access(request.c_str(), F_OK), 0);
    EXPECT_NE(access(dir.file("out").c_str(), F_OK), 0);
  }
}

// An unknown kind cannot come from the command line; the entry point logs it
// as an internal error and the remote prompt fails.
TEST(QuerantXwbr, IllegalKindIsAnInternalError) {
  cmd_args record = {};
  record.kind = 9;
  record.prompt = "Q";
  int answer = 0;
  char *text = nullptr;
  testing::internal::CaptureStderr();
  EXPECT_EQ(exec_xwbr_prompt(&record, &answer, &text), 0);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Internal error"), std::string::npos) << err;
  EXPECT_NE(err.find("Illegal prompt kind \"9\""), std::string::npos) << err;
  EXPECT_EQ(text, nullptr);
  // Logged like the command line's own internal errors, not with a build path.
  ASSERT_FALSE(sim_test::internal_errors().empty());
  EXPECT_NE(sim_test::internal_errors().back().logged.find("(querant, /src/gui/bin/prompt/prompt:"),
            std::string::npos)
      << sim_test::internal_errors().back().logged;
}

}  // namespace
