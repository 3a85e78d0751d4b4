// The answers a proceed or yes_no question offers are its mask and its
// default, one set on every surface: a Motif dialog shows a button for each
// and Return answers the default, the terminal lists them and Enter takes
// the default, the remote request offers them. Guards against a dialog
// with no button to answer (an empty mask) and a default that one surface
// takes, one refuses and one answers otherwise.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "imsg.h"
#include "prompt_exit.h"
#include "querant_dialog.h"
#include "remote_client.h"
#include "support/pty.h"

namespace {

struct Answer {
  int code;
  const char *word;  // as the terminal lists it and the remote client names it
  int status;        // querant's exit status for it
};
const Answer kAbort = {IMSG_PROMPT_ABORT, "abort", PROMPT_EXIT_ABORT};
const Answer kProceed = {IMSG_PROMPT_ACCEPT, "proceed", PROMPT_EXIT_OK};
const Answer kYes = {IMSG_PROMPT_YES, "yes", PROMPT_EXIT_OK};
const Answer kNo = {IMSG_PROMPT_NO, "no", PROMPT_EXIT_NO};

// A question: its kind, its -mask (every combination, the empty one
// included) and its -default (none: the kind's own), where the default is
// not in the mask.
struct MaskedQuestion {
  std::string kind;
  std::vector<Answer> mask;
  const Answer *given_default;  // null: no -default

  // In the order the dialog's buttons and the terminal's words go.
  std::vector<Answer> Kinds() const {
    return kind == "yes_no" ? std::vector<Answer>{kYes, kNo, kAbort}
                            : std::vector<Answer>{kProceed, kAbort};
  }
  Answer Default() const {
    return given_default != nullptr ? *given_default : kind == "yes_no" ? kYes : kProceed;
  }
  bool InMask(int code) const {
    for (const Answer &a : mask)
      if (a.code == code) return true;
    return false;
  }
  // What every surface offers: the mask and the default.
  std::vector<Answer> Offered() const {
    std::vector<Answer> offered;
    for (const Answer &a : Kinds())
      if (InMask(a.code) || a.code == Default().code) offered.push_back(a);
    return offered;
  }
  bool Offers(int code) const {
    for (const Answer &a : Offered())
      if (a.code == code) return true;
    return false;
  }
  std::vector<std::string> Args() const {
    std::string words;
    for (const Answer &a : mask) words += (words.empty() ? "" : ",") + std::string(a.word);
    std::vector<std::string> args = {kind, "-prompt", "Go on?", "-mask", words};
    if (given_default != nullptr) args.insert(args.end(), {"-default", given_default->word});
    return args;
  }
  std::string Name() const {
    std::string name;
    for (const std::string &arg : Args()) name += (name.empty() ? "" : " ") + arg;
    return name;
  }
};

// Every mask with every default; with `outside_mask_only`, only those
// whose default the mask leaves out.
std::vector<MaskedQuestion> Questions(bool outside_mask_only = true) {
  std::vector<MaskedQuestion> questions;
  const std::vector<std::pair<std::string, std::vector<const Answer *>>> kinds = {
      {"yes_no", {&kAbort, &kYes, &kNo}}, {"proceed", {&kAbort, &kProceed}}};
  for (const auto &[kind, answers] : kinds) {
    std::vector<const Answer *> defaults = answers;
    defaults.insert(defaults.begin(), nullptr);
    for (unsigned bits = 0; bits < (1u << answers.size()); ++bits) {
      MaskedQuestion q{kind, {}, nullptr};
      for (size_t i = 0; i < answers.size(); ++i)
        if (bits & (1u << i)) q.mask.push_back(*answers[i]);
      for (const Answer *d : defaults) {
        q.given_default = d;
        if (!outside_mask_only || !q.InMask(q.Default().code)) questions.push_back(q);
      }
    }
  }
  return questions;
}

// On the terminal: the offered words, the default's capitalised; a word
// not offered asks again; Enter takes the default.
TEST(QuerantOfferedAnswers, TerminalListsAndTakesTheOfferedAnswers) {
  for (const MaskedQuestion &q : Questions()) {
    SCOPED_TRACE(q.Name());
    std::string listed;
    for (const Answer &a : q.Offered()) {
      std::string label = a.word;
      if (a.code == q.Default().code) label[0] = static_cast<char>(std::toupper(label[0]));
      listed += (listed.empty() ? "" : "/") + label;
    }
    velo_test::PtyProcess p(QUERANT_PATH, q.Args());
    bool asked = p.expect("Go on? [" + listed + "] ");
    EXPECT_TRUE(asked) << p.output();
    for (const Answer &a : q.Kinds()) {
      if (!asked || q.Offers(a.code)) continue;
      p.type(std::string(a.word) + "\n");
      EXPECT_TRUE(p.expect("Please answer")) << p.output();
    }
    p.type("\n");
    if (!asked) p.send_eof();  // an old question that takes no Enter ends here
    EXPECT_EQ(p.wait(), q.Default().status) << p.output();
  }
}

// The remote request offers the same words and takes the default.
TEST(QuerantOfferedAnswers, RemoteRequestOffersTheSameAnswers) {
  const std::vector<MaskedQuestion> questions = Questions();
  std::vector<remote_test::Question> asked;
  for (const MaskedQuestion &q : questions)
    asked.push_back({q.Args(), std::string("MsgType=Message\nResponse=") + q.Default().word + "\n"});
  std::vector<remote_test::Asked> answered = remote_test::ask_all(asked);
  const Answer in_request_order[] = {kAbort, kNo, kYes, kProceed};
  for (size_t i = 0; i < questions.size(); ++i) {
    const MaskedQuestion &q = questions[i];
    SCOPED_TRACE(q.Name());
    std::string mask;
    for (const Answer &a : in_request_order)
      if (q.Offers(a.code)) mask += (mask.empty() ? "" : "|") + std::string(a.word);
    EXPECT_NE(answered[i].request.find("\nmask=" + mask + "\ndefault=" + q.Default().word + "\n"),
              std::string::npos)
        << answered[i].request;
    EXPECT_EQ(answered[i].result.status, q.Default().status) << answered[i].result.err;
  }
}

// A question asked in the dialog, the keys pressed and the status they
// should answer.
struct Job {
  std::string what;
  const MaskedQuestion *question;
  std::string keys;
  int status;
  querant_test::Dialog dialog;
};

// Asks every job's question of its own querant, several at once, and
// checks what each answered.
void AnswerInDialogs(std::vector<Job> &jobs) {
  querant_test::Servers servers(3);
  ASSERT_TRUE(servers.ok());
  std::vector<std::function<void(Display *)>> run;
  for (Job &job : jobs) {
    run.push_back([&job](Display *display) {
      job.dialog = querant_test::AskInDialog(
          display, job.question->Args(), {}, "Tarsel",
          [&](Window) { querant_test::PressKeys(display, job.keys); });
    });
  }
  servers.Run(run);
  for (const Job &job : jobs) {
    SCOPED_TRACE(job.question->Name() + ": " + job.what + " [" + job.keys + "]");
    EXPECT_TRUE(job.dialog.shown);
    EXPECT_FALSE(job.dialog.result.timed_out);
    EXPECT_EQ(job.dialog.result.status, job.status) << job.dialog.result.err;
  }
}

// In the dialog: the arrow keys go round exactly one button per offered
// answer, from the default's; Return answers the default; each button
// answers its own; Escape answers No where it is offered, else Abort, and
// is otherwise ignored. An ignored key is followed by Return, which then
// answers the default: what the key did shows in the answer, however long
// it took.
TEST(QuerantOfferedAnswers, DialogShowsAButtonForEachOfferedAnswer) {
  const std::vector<MaskedQuestion> questions = Questions();
  std::vector<Job> jobs;
  auto add = [&jobs](const std::string &what, const MaskedQuestion &q, const std::string &keys,
                     int status) { jobs.push_back({what, &q, keys, status, {}}); };
  for (const MaskedQuestion &q : questions) {
    const std::vector<Answer> offered = q.Offered();
    const size_t n = offered.size();
    size_t start = 0;
    while (offered[start].code != q.Default().code) ++start;
    std::string rights;
    for (size_t k = 0; k < n; ++k) rights += "Right ";
    add("round the buttons, Return", q, rights + "Return", q.Default().status);
    for (size_t k = 1; k < n; ++k)
      add("button " + std::to_string(k) + " from the default", q, rights.substr(0, 6 * k) + "space",
          offered[(start + k) % n].status);
    if (q.Offers(IMSG_PROMPT_NO)) add("Escape", q, "Escape Return", kNo.status);
    else if (q.Offers(IMSG_PROMPT_ABORT)) add("Escape", q, "Escape Return", kAbort.status);
    else add("Escape, ignored", q, "Escape Return", q.Default().status);
  }
  AnswerInDialogs(jobs);
}

// F1 (Help) answers Abort where the dialog shows it, for every mask and
// default, and is otherwise ignored: Return after it answers the default.
TEST(QuerantOfferedAnswers, HelpKeyAnswersAbortOnlyWhereItShows) {
  const std::vector<MaskedQuestion> questions = Questions(false);
  std::vector<Job> jobs;
  for (const MaskedQuestion &q : questions) {
    if (q.Offers(IMSG_PROMPT_ABORT)) jobs.push_back({"F1", &q, "F1 Return", kAbort.status, {}});
    else jobs.push_back({"F1, ignored", &q, "F1 Return", q.Default().status, {}});
  }
  AnswerInDialogs(jobs);
}

}  // namespace
