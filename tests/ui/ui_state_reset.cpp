// Every test of a program that links the internal forms of libveloui and
// libvelomotif starts with their module state as a fresh process has it:
// Coop, the busy records, the working-directory field, the icon registry and file-kind cache, the scheme
// state, the prompt dialogs, popups and help cursor. Cached
// atoms, cursors and contexts of an earlier test's X server never leak into
// the next one, whatever the order.
#include <gtest/gtest.h>

#include "coop/coop_internal.h"
#include "icon/ui_icon_internal.h"
#include "motif_reset_internal.h"
#include "scheme/ui_scheme_internal.h"
#include "ui_busy_internal.h"
#include "ui_wd_internal.h"

namespace {

class UiStateReset : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo &) override {
    CoopResetForTests();
    uiBusyResetForTests();
    uiWdResetForTests();
    uiIconResetForTests();
    ui_icon_forget_cache_for_tests();
    uiSchemeResetForTests();
    motifResetForTests();
  }
};

const bool registered = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new UiStateReset);
  return true;
}();

}  // namespace
