// A program linked against libvelomotif alone (no libveloui on its link
// line): the library names libveloui itself, so the program links and the
// widget helpers and context help reach libveloui at run time.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>

#include <X11/Intrinsic.h>
#include <Xm/Form.h>
#include <Xm/PushB.h>

#include "au_widget.h"
#include "motif_prompt.h"
#include "support/xtapp.h"

TEST(MotifAlone, HelpersReachLibveloui) {
  velo_test::XtTestApp xt("Alone");
  ASSERT_TRUE(xt.ok());
  Widget form = XtCreateManagedWidget("form", xmFormWidgetClass, xt.top, nullptr, 0);
  Widget button = XtCreateManagedWidget("b", xmPushButtonWidgetClass, form, nullptr, 0);
  // Looked up under the full names that libveloui builds.
  EXPECT_EQ(au_resource_missing(button, "nothing", "Nothing"), 1);
  // Not a lookup that could fail on its own: it shows that libveloui came
  // in as libvelomotif's needed library, since this program never names it.
  void *help = dlsym(RTLD_DEFAULT, "CoopHelpMessage");
  ASSERT_NE(help, nullptr);
  Dl_info info{};
  ASSERT_NE(dladdr(help, &info), 0);
  EXPECT_NE(std::string(info.dli_fname).find("libveloui.so"), std::string::npos) << info.dli_fname;
  EXPECT_NE(imsg_xm_prompt_procs, nullptr);
}
