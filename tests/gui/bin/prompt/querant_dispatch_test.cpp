// common_main in-process with installed prompt procedures standing in for a
// front end: what the dispatch passes, answers outside the exit table, chosen
// numbers outside the list, and allocation failures.
#include <gtest/gtest.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>

#include <string>
#include <vector>

#include "imsg.h"
#include "querant.h"
#include "sim_test.h"
#include "support/tempdir.h"

using velo_test::TempDir;

namespace {

// The prompt procedures are plain function pointers, so a test reaches them through globals: run()
// sets g_code before the dispatch, and a procedure returns it and leaves in g_seen what it was
// passed.
int g_code;
std::string g_seen;
// Static because list_proc hands out its address, which must still hold after it returns.
int g_chosen[8];

int text_proc(const char *, const char *def, int multi, char **out, void *) {
  g_seen = std::string(def ? def : "(null)") + "/" + std::to_string(multi);
  *out = nullptr;  // accepted without text
  return g_code;
}
// Records whether a preselect pointer came, not what it points to.
int list_proc(const char *, char **, int *preselect, int choices, int **out, void *) {
  g_seen = std::string(preselect ? "preselect" : "none") + "/" + std::to_string(choices);
  *out = g_chosen;
  return g_code;
}
// Installed in two slots below, so proceed and yes_no questions are recorded in one format:
// type/prompt/mask/default.
int choice_proc(int type, const char *prompt, int mask, int def, void *) {
  g_seen = std::to_string(type) + "/" + prompt + "/" + std::to_string(mask) + "/" +
           std::to_string(def);
  return g_code;
}

class QuerantDispatch : public testing::Test {
 protected:
  void SetUp() override {
    imsg_prompt_procs_t procs = {text_proc, nullptr, list_proc, choice_proc, choice_proc, nullptr};
    imsg_use_prompt_procs(&procs, nullptr);
  }
  // The installed table outlives a test, so it is cleared here lest later tests in the process
  // reach these procedures.
  void TearDown() override { imsg_use_prompt_procs(nullptr, nullptr); }

  int run(std::vector<std::string> args, int code) {
    g_code = code;
    args.insert(args.begin(), "querant");
    std::vector<char *> argv;
    // The pointers lead into the strings of args, which must not grow or be reassigned from here
    // on.
    for (auto &a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    return common_main(int(args.size()), argv.data(), nullptr);
  }
};

}  // namespace

TEST_F(QuerantDispatch, ProceedAndYesNoGetTypeMaskAndDefault) {
  EXPECT_EQ(run({"proceed", "-prompt", "Go?"}, IMSG_PROMPT_ACCEPT), PROMPT_EXIT_OK);
  EXPECT_EQ(g_seen, "2/Go?/3/2");
  EXPECT_EQ(run({"yes_no", "-prompt", "Ok?", "-mask", "yes", "-default", "no", "-type", "e"},
                IMSG_PROMPT_NO),
            PROMPT_EXIT_NO);
  // The mask is 12 though -mask names only yes: the default's bit, 8 for no, is joined to the 4
  // for yes.
  EXPECT_EQ(g_seen, "6/Ok?/12/8");
  EXPECT_EQ(run({"yes_no", "-prompt", "Ok?"}, IMSG_PROMPT_YES), PROMPT_EXIT_OK);
  EXPECT_EQ(g_seen, "2/Ok?/13/4");
}

TEST_F(QuerantDispatch, AnswersOutsideTheExitTableGive16) {
  // 0 is among them: a procedure's zero must not pass for success.
  for (int code : {0, 3, 16, -1}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(run({"yes_no", "-prompt", "Ok?"}, code), PROMPT_EXIT_UNKNOWN_ANSWER);
  }
  EXPECT_EQ(run({"proceed", "-prompt", "Go?"}, IMSG_PROMPT_ABORT), PROMPT_EXIT_ABORT);
}

TEST_F(QuerantDispatch, AcceptedTextWithoutTextWritesAnEmptyFile) {
  TempDir dir;
  // The old contents show that the file is really emptied, not just left alone.
  std::string out = dir.write("out", "old");
  EXPECT_EQ(run({"text", "-prompt", "T", "-outfile", out, "-multi_line", "-default", "d"},
                IMSG_PROMPT_ACCEPT),
            PROMPT_EXIT_OK);
  EXPECT_EQ(g_seen, "d/1");
  EXPECT_EQ(TempDir::read(out), "");
  // The password kind passes no default and one line.
  EXPECT_EQ(run({"password", "-prompt", "P", "-outfile", out}, IMSG_PROMPT_ACCEPT), PROMPT_EXIT_OK);
  EXPECT_EQ(g_seen, "(null)/0");
}

TEST_F(QuerantDispatch, ChosenNumbersOutsideTheListAreSkipped) {
  TempDir dir;
  std::string out = dir.file("out");
  // Numbers count from 1 and 0 ends them: 3 and 7 are passed over in a list of two, 1 gives a, 2
  // gives b, and the 1 after the 0 must not write a again.
  int chosen[] = {3, 1, 7, 2, 0, 1};
  std::copy(std::begin(chosen), std::end(chosen), g_chosen);
  EXPECT_EQ(run({"list", "-prompt", "L", "-outfile", out, "-items", "a,b", "-choices"},
                IMSG_PROMPT_ACCEPT),
            PROMPT_EXIT_OK);
  EXPECT_EQ(g_seen, "none/1");
  EXPECT_EQ(TempDir::read(out), "a\nb\n");
}

TEST_F(QuerantDispatch, NoMemoryForTheListOrAnItem) {
  // The first allocation is the list's block, the second the first item.
  for (long nth : {1L, 2L}) {
    SCOPED_TRACE(nth);
    // The failure is armed inside the death test's child, so the parent's allocations go on
    // working and each round counts from a fresh start.
    EXPECT_EXIT(
        {
          sim_test::fail("stg_*", nth);
          run({"list", "-prompt", "L", "-outfile", "/dev/null", "-items", "a,b"}, IMSG_PROMPT_ACCEPT);
        },
        testing::ExitedWithCode(PROMPT_EXIT_FAILURE), "Out of swap space\\.");
  }
}

TEST_F(QuerantDispatch, NoMemoryForTheDefaultStringFile) {
  TempDir dir;
  std::string file = dir.write("d", "text");
  EXPECT_EXIT(
      {
        sim_test::fail("stg_*", 1);
        run({"text", "-prompt", "T", "-outfile", "/dev/null", "-dfile", file}, IMSG_PROMPT_ACCEPT);
      },
      testing::ExitedWithCode(PROMPT_EXIT_FAILURE), "Out of swap space\\.");
}

#if defined(__x86_64__)
// From now on fstat of descriptor fd fails with EIO: the kernel refuses the
// call (a seccomp filter), as a file system that cannot report a file would.
bool refuse_fstat_of(int fd) {
  // System call numbers mean something only within one architecture, hence the first test. A
  // jump's count is of instructions skipped: 3, 2 and 1 all land on the load of args[0], past the
  // ALLOW. Three calls are caught because C libraries differ in which one fstat makes; each takes
  // the descriptor first. Any other descriptor is allowed through.
  sock_filter code[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_fstat, 3, 0),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_newfstatat, 2, 0),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_statx, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, unsigned(fd), 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EIO),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog program = {static_cast<unsigned short>(sizeof code / sizeof code[0]), code};
  // Without no_new_privs an unprivileged process may not install a filter, so it is set first. The
  // filter cannot be taken off again: call this only in a process about to end.
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// A default-string file that opens but whose size cannot be had.
TEST_F(QuerantDispatch, DefaultStringFileThatCannotBeExamined) {
  TempDir dir;
  std::string file = dir.write("d", "text");
  // dup gives the lowest free descriptor, and once closed it is the next one opened, so nothing
  // may open a file between here and the default-string file. Status 99 tells a filter that would
  // not install from the failure expected.
  EXPECT_EXIT(
      {
        int next = dup(0);  // the descriptor the file will get
        close(next);
        if (!refuse_fstat_of(next)) std::exit(99);
        run({"text", "-prompt", "T", "-outfile", "/dev/null", "-dfile", file}, IMSG_PROMPT_ACCEPT);
      },
      testing::ExitedWithCode(PROMPT_EXIT_FAILURE),
      "Unable to stat default string file \".*/d\": Input/output error");
}
#endif

TEST(QuerantInternalError, KindOutsideTheTableIsLoggedAndExits10) {
  cmd_args record = {};
  record.kind = 9;
  record.prompt = "P";
  EXPECT_EXIT(check_cmd_args("x", &record), testing::ExitedWithCode(PROMPT_EXIT_FAILURE),
              "Internal error \\(querant, /src/gui/bin/prompt/prompt:[0-9]+\\): "
              "Illegal prompt kind \"9\"");
  // Calls the dispatch without check_cmd_args before it, so its own check of the kind is what must
  // end the process.
  EXPECT_EXIT(prompt_dispatch(&record, 0, nullptr, nullptr, nullptr), testing::ExitedWithCode(PROMPT_EXIT_FAILURE),
              "Illegal prompt kind \"9\"");
}
