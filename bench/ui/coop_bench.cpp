// Coop costs that grow with the server's life: a broadcast asks the name of
// every atom the server ever made, one synchronous request each, and a join
// tests listed members two round trips apiece. The batched atom-name walk is
// the comparison a faster broadcast would be measured against.
#include <benchmark/benchmark.h>

#include <X11/Xatom.h>

#include <string>
#include <vector>

#include "coop.h"
#include "support/xtapp.h"

namespace {

struct CoopServer {
  velo_test::XtTestApp x{"CoopBench"};
  int extra_atoms = 0;
  CoopServer() {
    setenv("ZEP_COOP_SET", "BENCH", 1);
    setenv("SYSUTL_HOSTID", "0", 1);  // the join benchmark names its property
    if (x.ok()) CoopJoinSendOnly(x.top, nullptr, "Bench", nullptr);
  }
  // Grows the server's atom table to at least n atoms of our own.
  void InternUpTo(int n) {
    for (; extra_atoms < n; ++extra_atoms)
      XInternAtom(x.display, ("bench_atom_" + std::to_string(extra_atoms)).c_str(), False);
    XSync(x.display, False);
  }
  // The shared server, or null (the benchmark marked failed) without one.
  static CoopServer *get(benchmark::State &state) {
    static CoopServer server;
    if (server.x.ok()) return &server;
    state.SkipWithError("no X server");
    return nullptr;
  }
};

void BM_BroadcastAtomWalk(benchmark::State &state) {
  CoopServer *server = CoopServer::get(state);
  if (!server) return;
  CoopServer &s = *server;
  s.InternUpTo(int(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(CoopBroadcast("PING", nullptr, 0));
  state.counters["atoms"] = double(s.extra_atoms);
}
BENCHMARK(BM_BroadcastAtomWalk)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

// The same names fetched 256 at a time, stopping at the first unknown atom.
void BM_BatchedAtomNames(benchmark::State &state) {
  CoopServer *server = CoopServer::get(state);
  if (!server) return;
  CoopServer &s = *server;
  s.InternUpTo(int(state.range(0)));
  XErrorHandler old = XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
  for (auto _ : state) {
    size_t names = 0;
    for (Atom first = 68;; first += 256) {
      std::vector<Atom> atoms(256);
      for (size_t i = 0; i < atoms.size(); ++i) atoms[i] = first + i;
      std::vector<char *> out(atoms.size(), nullptr);
      Status ok = XGetAtomNames(s.x.display, atoms.data(), int(atoms.size()), out.data());
      for (char *n : out)
        if (n) {
          ++names;
          XFree(n);
        }
      if (!ok) break;  // the batch ran past the last atom
    }
    benchmark::DoNotOptimize(names);
  }
  XSetErrorHandler(old);
}
BENCHMARK(BM_BatchedAtomNames)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

// Joining behind n dead listed windows, then leaving.
void BM_JoinPastDeadMembers(benchmark::State &state) {
  CoopServer *server = CoopServer::get(state);
  if (!server) return;
  CoopServer &s = *server;
  Display *d = s.x.display;
  Window root = DefaultRootWindow(d);
  std::vector<long> dead;
  for (int i = 0; i < state.range(0); ++i) {
    Window w = XCreateSimpleWindow(d, root, 0, 0, 1, 1, 0, 0, 0);
    XDestroyWindow(d, w);
    dead.push_back(long(w));
  }
  CoopBreak();  // the send-only shell of the set-up
  Atom prop = XInternAtom(d, "BENCH.0x0.0:Joiner", False);
  for (auto _ : state) {
    state.PauseTiming();
    XChangeProperty(d, root, prop, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<unsigned char *>(dead.data()), int(dead.size()));
    XSync(d, False);
    state.ResumeTiming();
    benchmark::DoNotOptimize(CoopJoin(s.x.top, nullptr, "Joiner", nullptr));
    CoopBreak();
  }
}
BENCHMARK(BM_JoinPastDeadMembers)->Arg(4)->Arg(64)->Arg(512)->Unit(benchmark::kMillisecond);

}  // namespace
