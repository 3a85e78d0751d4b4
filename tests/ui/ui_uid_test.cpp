// Start-up of UID tools: where the UID files are looked for (UI_DEVIL, CPU,
// the product directory), a uil-compiled file opened and a widget fetched
// from it with its registered callback, and the exits when Mrm refuses.
#include <gtest/gtest.h>

#include <Mrm/MrmAppl.h>
#include <Xm/PushB.h>

#include <string>

#include "ui_uid_internal.h"
#include "support/scoped_env.h"
#include "support/child_process.h"
#include "support/tempdir.h"
#include "support/xdrive.h"
#include "support/xvfb.h"
#include "ui_tree.h"
#include "ui_uid.h"

namespace {

using velo_test::ChildResult;
using velo_test::run_in_child;

// Turns a refused path into a visible text, so that a failure shows in a string comparison. The
// 1024-byte buffer is the limit that the length test below counts on.
std::string PathFor(const char *devil, const char *file) {
  char buffer[1024];
  if (!ui_uid_path(buffer, sizeof buffer, devil, file)) return "<too long>";
  return buffer;
}

// Prints, in a child with the given environment, the path of tool.uid.
std::string ChildPath(const char *devil, const velo_test::EnvList &env) {
  // The architecture name is kept for the life of a process, so each environment needs a fresh
  // child. A second call in the same process would still see the first CPU.
  ChildResult r = run_in_child([&] { fputs(PathFor(devil, "tool.uid").c_str(), stdout); }, env);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  return r.out;
}

// "INSTALL" is a keyword that selects the install tree by CPU, with "unknown" when CPU is unset.
// The other text given here is taken as the directory itself, and a null one falls back to lib/uid
// below VELO_HOME.
TEST(UidPath, InstallTreeByArchitectureDirectoryOrProductDirectory) {
  EXPECT_EQ(ChildPath("INSTALL", {{"CPU", "ppc"}}), "/usr/src/velo/ppc/lib/X11/uid/tool.uid");
  EXPECT_EQ(ChildPath("INSTALL", {{"CPU", nullptr}}),
            "/usr/src/velo/unknown/lib/X11/uid/tool.uid");
  EXPECT_EQ(ChildPath("/dev/uid", {}), "/dev/uid/tool.uid");
  EXPECT_EQ(ChildPath(nullptr, {{"VELO_HOME", "/vh"}}), "/vh/lib/uid/tool.uid");
}

TEST(UidPath, ArchitectureIsReadOnce) {
  ChildResult r = run_in_child(
      [] {
        const char *first = tbs_product_arch();
        // CPU changes after the first call, so both the old text and the same pointer must come
        // back. Callers may therefore hold on to the pointer.
        setenv("CPU", "sparc", 1);
        printf("%s %s %d", first, tbs_product_arch(), first == tbs_product_arch());
      },
      {{"CPU", "ppc"}});
  EXPECT_EQ(r.out, "ppc ppc 1");
}

TEST(UidPath, PathThatDoesNotFitIsRefused) {
  // sizeof counts the terminating null, so "/tool.uid" takes 10 bytes and dir has 1015 characters.
  // Together they need 1025 bytes; after pop_back they need 1024, which just fills the buffer.
  std::string dir(1024 - sizeof("/tool.uid") + 1, 'd');  // one byte too many
  EXPECT_EQ(PathFor(dir.c_str(), "tool.uid"), "<too long>");
  dir.pop_back();
  EXPECT_EQ(PathFor(dir.c_str(), "tool.uid"), dir + "/tool.uid");
}

// An Xt callback is a plain function that cannot capture test state, so the pressed widget is
// handed over through this global.
Widget g_pressed = nullptr;
void OkPressed(Widget widget, XtPointer, XtPointer) { g_pressed = widget; }

// A tool's whole start from one record, as a UID-based tool makes it.
class UidTool : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x_.ok());
  }

  // The order matters: uiUtlInitAppStruct clears the file and callback fields, so they can be
  // filled in only after it. uiUtlInitialize ends the process when a UID file cannot be opened,
  // which is why the failing cases call this in a child.
  MrmHierarchy Start(uiUtlAppStruct *record, char **files, short count) {
    uiUtlInitAppStruct(record, "Tool", &argc_, argv_);
    record->uid_files = files;
    record->num_uid_files = count;
    record->callbacks = callbacks_;
    record->num_callbacks = 1;
    return uiUtlInitialize(record);
  }

  velo_test::Xvfb x_;
  // Has to be declared before search_, whose initializer reads its path. The directory stays
  // empty, so the scheme search finds no file there.
  velo_test::TempDir schemes_;
  velo_test::ScopedEnv devil_{"UI_DEVIL", VELO_TEST_UID_DIR};
  velo_test::ScopedEnv search_{"SCHEMESEARCHPATH", (schemes_.path() + "/%N%S").c_str()};
  char name_[8] = "tool";
  char *argv_[2] = {name_, nullptr};
  int argc_ = 1;
  MrmRegisterArg callbacks_[1] = {{const_cast<char *>("ok_pressed"),
                                   reinterpret_cast<XtPointer>(OkPressed)}};
};

TEST_F(UidTool, FetchesWidgetTreeFromDeveloperDirectory) {
  uiUtlAppStruct record;
  // Initialization leaves this field alone, as the last test shows, so the record's creator gives
  // it a defined value.
  record.hierarchy = nullptr;
  char file[] = "tree_tool.uid";
  char *files[] = {file};
  MrmHierarchy h = Start(&record, files, 1);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(record.hierarchy, h);
  ASSERT_NE(record.top_level, nullptr);
  ASSERT_NE(record.app_context, nullptr);

  // A null name keeps the one from the UID file. The unmanaged fetch below passes "second"
  // instead, which also keeps it apart from this form in the path lookup.
  Widget form = uiUtlFetchWidget(h, "form", record.top_level, nullptr);
  EXPECT_STREQ(XtName(form), "form");
  EXPECT_TRUE(XtIsManaged(form));
  Widget other = uiUtlFetchUnmanagedWidget(h, "form", record.top_level, "second");
  EXPECT_STREQ(XtName(other), "second");
  EXPECT_FALSE(XtIsManaged(other));

  Widget ok = uiUtlWidget(record.top_level, "tool.form.ok");
  ASSERT_NE(ok, nullptr);
  char *full = uiUtlFullWidgetName(ok);
  EXPECT_STREQ(full, "tool.form.ok");
  free(full);

  XtRealizeWidget(record.top_level);
  Display *display = XtDisplay(record.top_level);
  // The click is set up before the loop below, which ends only when OkPressed has stored a widget.
  velo_test::Steps steps(record.app_context);
  steps.Then([&] { return velo_test::ClickWidget(ok); }, "click ok");
  steps.Start(100);
  while (g_pressed == nullptr) XtAppProcessEvent(record.app_context, XtIMAll);
  EXPECT_EQ(g_pressed, ok);  // the procedure registered under the name the UID file uses
  XSync(display, False);
}

TEST_F(UidTool, MissingFileExitsWithMessage) {
  std::string long_dir = "/" + std::string(1100, 'd');  // the path does not fit: not found
  // A missing directory and a path too long to build must end in the same way, with the same
  // message and exit code 1.
  for (const char *dir : {"/nonexistent", long_dir.c_str()}) {
    ChildResult r = run_in_child(
        [&] {
          uiUtlAppStruct record;
          char file[] = "absent.uid";
          char *files[] = {file};
          Start(&record, files, 1);
          // Reached only if the start returns, so the empty standard output checked below proves
          // that the process ended inside it.
          puts("opened");
        },
        {{"UI_DEVIL", dir}});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("Couldn't find UID file(s)\n"), std::string::npos) << r.err;
  }
}

TEST_F(UidTool, ProductDirectoryWhenDeveloperDirectoryUnset) {
  velo_test::TempDir home;
  // Rebuilds the product layout, lib/uid below a home directory, with the same compiled file.
  ASSERT_EQ(system(("mkdir -p " + home.path() + "/lib/uid && cp " VELO_TEST_UID_DIR
                    "/tree_tool.uid " + home.path() + "/lib/uid/").c_str()),
            0);
  ChildResult r = run_in_child(
      [&] {
        uiUtlAppStruct record;
        char file[] = "tree_tool.uid";
        char *files[] = {file};
        MrmHierarchy h = Start(&record, files, 1);
        fputs(XtName(uiUtlFetchWidget(h, "form", record.top_level, nullptr)), stdout);
      },
      {{"UI_DEVIL", nullptr}, {"VELO_HOME", home.path().c_str()}});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "form");
}

TEST_F(UidTool, UnknownWidgetExitsSilently) {
  // The file opens normally here; it is the fetch of an unknown name that ends the process, before
  // "fetched" is printed.
  ChildResult r = run_in_child([&] {
    uiUtlAppStruct record;
    char file[] = "tree_tool.uid";
    char *files[] = {file};
    MrmHierarchy h = Start(&record, files, 1);
    uiUtlFetchWidget(h, "nosuch", record.top_level, nullptr);
    puts("fetched");
  });
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, "");
}

TEST(UidRecord, InitClearsOptionalFieldsAndKeepsResults) {
  uiUtlAppStruct record;
  // With every byte set, a field that initialization skips cannot pass for a cleared one. The same
  // pattern in hierarchy shows that this field is left untouched.
  memset(&record, 0xff, sizeof record);
  int argc = 3;
  char *argv[] = {nullptr};
  MrmHierarchy kept = record.hierarchy;
  EXPECT_EQ(uiUtlInitAppStruct(&record, "Tool", &argc, argv), &record);
  EXPECT_STREQ(record.app_class, "Tool");
  EXPECT_EQ(record.argc, &argc);
  EXPECT_EQ(record.argv, argv);
  EXPECT_EQ(record.options, nullptr);
  EXPECT_EQ(record.num_options, 0u);
  EXPECT_EQ(record.fallback_resources, nullptr);
  EXPECT_EQ(record.args, nullptr);
  EXPECT_EQ(record.num_args, 0u);
  EXPECT_EQ(record.callbacks, nullptr);
  EXPECT_EQ(record.num_callbacks, 0);
  EXPECT_EQ(record.uid_files, nullptr);
  EXPECT_EQ(record.num_uid_files, 0);
  EXPECT_EQ(record.hierarchy, kept);
}

}  // namespace
