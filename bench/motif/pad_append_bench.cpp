// Streaming messages into a text pad: each message refreshes the display,
// replaces text at the end and scrolls, so long logs cost per line. Compared
// with one append of the same lines joined, the cost a batching pad would pay.
#include <benchmark/benchmark.h>

#include <X11/Shell.h>
#include <Xm/Text.h>

#include <string>

#include "imsg.h"
#include "pad.h"
#include "support/xtapp.h"

namespace {

struct PadFixture {
  velo_test::XtTestApp x;
  Widget text = nullptr;
  pad_t *pad = nullptr;
  PadFixture() {
    if (!x.ok()) return;
    Widget shell =
        XtVaAppCreateShell("tool", "Tool", topLevelShellWidgetClass, x.display, nullptr);
    text = XtVaCreateManagedWidget("pad", xmTextWidgetClass, shell, XmNeditMode,
                                   XmMULTI_LINE_EDIT, XmNrows, 20, XmNcolumns, 80, nullptr);
    XtRealizeWidget(shell);
    pad = pad_init(text);
    pad_usePad(pad);
  }
  ~PadFixture() {
    imsg_window_t none = {nullptr, nullptr};
    imsg_use_window(&none);
    free(pad);
  }
};

void BM_AppendLines(benchmark::State &state) {
  PadFixture f;
  if (f.pad == nullptr) {
    state.SkipWithError("no X server");
    return;
  }
  const int lines = static_cast<int>(state.range(0));
  for (auto _ : state) {
    pad_clear(f.pad);
    for (int i = 0; i < lines; ++i) imsg_print(IMSG_INFO, "build step %d finished\n", -1, i);
  }
  state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK(BM_AppendLines)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_AppendJoined(benchmark::State &state) {
  PadFixture f;
  if (f.pad == nullptr) {
    state.SkipWithError("no X server");
    return;
  }
  const int lines = static_cast<int>(state.range(0));
  std::string joined;
  for (int i = 0; i < lines; ++i) joined += "build step " + std::to_string(i) + " finished\n";
  for (auto _ : state) {
    pad_clear(f.pad);
    imsg_print(IMSG_INFO, "%s", -1, joined.c_str());
  }
  state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK(BM_AppendJoined)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
