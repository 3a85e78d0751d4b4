// The first proceed dialog of a process, from the call to the answer: in a
// UTF-8 locale its fonts become font sets (the server lists and opens a
// font for every charset the locale draws with), and a long prompt is
// measured line by line to be wrapped; a prompt with ideographs also makes
// the font sets load fonts of Chinese, Japanese and Korean. Compared with
// the C locale and a short prompt, the cost a question pays before it
// shows.
#include <benchmark/benchmark.h>

#include <Xm/MessageB.h>

#include <clocale>
#include <memory>
#include <string>

#include "motif_prompt.h"
#include "motif_reset_internal.h"
#include "support/xtapp.h"

namespace {

// Answers the dialog as soon as it is up, as OK would.
void AnswerOk(XtPointer client, XtIntervalId *) {
  auto *top = static_cast<Widget>(client);
  Widget box = XtNameToWidget(top, "*simpleDialog");
  if (box == nullptr) {
    XtAppAddTimeOut(XtWidgetToApplicationContext(top), 1, AnswerOk, client);
    return;
  }
  XmAnyCallbackStruct answer = {XmCR_OK, nullptr};
  XtCallCallbacks(box, XmNokCallback, &answer);
  // A timer does not end the wait for the next event: put back the marker
  // the modal loop only looks at.
  XEvent marker = {};
  marker.xclient.type = ClientMessage;
  marker.xclient.message_type = 0xdeadbeef;
  marker.xclient.format = 32;
  XPutBackEvent(XtDisplay(top), &marker);
}

void BM_FirstProceedDialog(benchmark::State &state) {
  const bool utf8 = state.range(0) != 0;
  // "日本語?"
  std::string prompt = state.range(2) != 0 ? "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e?" : "Go on?";
  if (state.range(1) != 0)
    for (int i = 0; i < 400; ++i) prompt += " word";  // 2000 characters: many lines
  if (std::setlocale(LC_ALL, utf8 ? "C.UTF-8" : "C") == nullptr) {
    state.SkipWithError("no locale");
    return;
  }
  for (auto _ : state) {
    // A server of its own each time: a server keeps a font open only while
    // a client holds it, so every new process loads the fonts it needs.
    state.PauseTiming();
    auto x = std::make_unique<velo_test::XtTestApp>("querant", "1024x768x24");
    motifResetForTests();  // as in a new process: no font set made yet
    state.ResumeTiming();
    if (!x->ok()) {
      state.SkipWithError("no X server");
      break;
    }
    XtAppAddTimeOut(x->app, 1, AnswerOk, x->top);
    benchmark::DoNotOptimize(imsg_xm_prompt_procs->proceed(2, prompt.c_str(), 3, 2, x->top));
    state.PauseTiming();
    x.reset();
    state.ResumeTiming();
  }
  std::setlocale(LC_ALL, "C");
}
BENCHMARK(BM_FirstProceedDialog)
    ->ArgNames({"utf8", "long", "ideographs"})
    ->Args({0, 0, 0})
    ->Args({1, 0, 0})
    ->Args({0, 1, 0})
    ->Args({1, 1, 0})
    ->Args({1, 0, 1})
    ->Iterations(10)  // each starts a server, untimed but slow
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
