# shellcheck shell=bash
# The planted project's two builds (planted_tree.h), configured as the test
# command's are; PLANTED_BREAK=<build directory> fails that one.
planted_configure() {
  if [ "${PLANTED_BREAK:-}" = "$1" ]; then
    echo "planted: $1 does not configure" >&2
    return 1
  fi
  cmake -S . -B "$1" -G Ninja >/dev/null
}
velo_configure_sanitizer() { planted_configure "$1"; }
velo_configure_release() { planted_configure "$1"; }
