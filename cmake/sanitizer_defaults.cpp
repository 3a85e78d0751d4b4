// Sanitizer settings of the test programs; the environment still overrides
// them. Leaks inside the X, Xt and Motif libraries are suppressed.
#ifndef VELO_LSAN_SUPPRESSIONS
#define VELO_LSAN_SUPPRESSIONS "lsan.supp"
#endif

extern "C" {
__attribute__((visibility("default"), used)) const char *__asan_default_options() {
  return "detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=0";
}
__attribute__((visibility("default"), used)) const char *__lsan_default_options() {
  return "suppressions=" VELO_LSAN_SUPPRESSIONS ":print_suppressions=0";
}
__attribute__((visibility("default"), used)) const char *__ubsan_default_options() {
  return "print_stacktrace=1:halt_on_error=1";
}
}
