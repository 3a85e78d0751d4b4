#!/usr/bin/env bash
# What a fresh install holds and where: the program finds the installed
# libraries and its Motif front end (and needs no X library itself), every library names the velo libraries it always named and
# comes with its .pc file, which asks for C++17 when the library's headers
# are C++ and for no C++ when they are C (the stand-in's, the X tools' and
# the GUI tools'), the test hooks stay out, and the sim_test component
# keeps its headers apart from the libraries' own and installs alone.
# Usage: check_layout.sh <prefix> <build-dir>
set -euo pipefail
prefix=$1 build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "$*" >&2; exit 1; }

test -x "$prefix/bin/querant" || fail "querant not installed"
# (grep reads to the end: a writer cut off early would fail the pipe.)
ldd "$prefix/bin/querant" | grep "libveloplatform.so.1 => $prefix/bin/../lib/" >/dev/null ||
  fail "querant does not find the installed libveloplatform"
# The program loads no X library as it starts; its Motif front end, loaded
# only for a dialog, lies below lib/velo/ and finds the libraries above it.
! ldd "$prefix/bin/querant" | grep -E 'lib(X11|Xt|Xm|Mrm|veloui|velomotif)\.so' >&2 ||
  fail "querant loads X or the GUI libraries as it starts"
front=$prefix/lib/velo/querant_motif.so
test -f "$front" || fail "the Motif front end is not installed"
ldd "$front" | grep "libvelomotif.so.1 => $prefix/lib/velo/../" >/dev/null ||
  fail "the Motif front end does not find the installed libvelomotif"
"$prefix/bin/querant" -Ver 2>&1 | grep '^querant ' >/dev/null || fail "querant -Ver prints no version"
test -f "$prefix/config/Schemes/Linux/Linux" || fail "the schemes are not installed"

for lib in platform sim krand gcl ui motif rpo gu gutl; do
  for file in "lib/libvelo$lib.so.1" "lib/pkgconfig/libvelo$lib.pc"; do
    test -f "$prefix/$file" || fail "$file not installed"
  done
done
# The velo libraries each library names as needed. libvelogutl calls
# libvelogu without naming it (the loading program binds it); its package
# brings it instead.
declare -A needed=([platform]="" [sim]="platform" [krand]="platform" [gcl]="krand sim platform"
                   [ui]="platform" [motif]="ui platform" [rpo]="gcl krand sim platform"
                   [gu]="platform" [gutl]="platform")
for lib in "${!needed[@]}"; do
  names=$(readelf -d "$prefix/lib/libvelo$lib.so.1" | sed -nE 's/.*Shared library: \[libvelo([a-z]+)\.so\.1\]/\1/p' |
    sort | xargs)
  [ "$names" = "$(tr ' ' '\n' <<<"${needed[$lib]}" | sort | xargs)" ] ||
    fail "libvelo$lib.so.1 names libvelo: '$names', not '${needed[$lib]}'"
done
test -f "$prefix/lib/pkgconfig/libvelosim_test.pc" || fail "no libvelosim_test.pc"
test -f "$prefix/lib/cmake/velo/veloSimTestTargets.cmake" || fail "no velo::sim_test"
for pc in "$prefix"/lib/pkgconfig/*.pc; do
  case $(basename "$pc" .pc) in
    libveloplatform | libvelosim | libveloui | libvelomotif | libvelogu | libvelogutl)
      ! grep -E '^Cflags:.*(-std=|c\+\+)' "$pc" >&2 || fail "$pc: C++ asked of a C program" ;;
    *) grep -q '^Cflags:.* -std=c++17' "$pc" || fail "$pc: Cflags without -std=c++17" ;;
  esac
done

hooks=$(find "$prefix/include" -name '*_test_hooks.h')
[ -z "$hooks" ] || fail "test hooks installed: $hooks"
test -f "$prefix/include/velo/sim_test/sim_test.h" || fail "sim_test headers not installed"
stray=$(find "$prefix/include/velo" -maxdepth 1 -type f -name 'sim_test*')
[ -z "$stray" ] || fail "sim_test headers among the libraries' own: $stray"
# The component sim_test alone, and everything else without it.
files() { (cd "$1" && find . -type f | sort); }
cmake --install "$build" --prefix "$work/sim_test" --component sim_test >/dev/null
cmake --install "$build" --prefix "$work/rest" --component Unspecified >/dev/null
[ "$(files "$work/sim_test")" = "$(files "$prefix" | grep -E 'sim_test/|SimTest|sim_test\.pc$')" ] ||
  fail "the component sim_test holds: $(files "$work/sim_test")"
! files "$work/rest" | grep -iE 'sim_?test' >&2 || fail "sim_test installed without its component"
diff <(files "$prefix") <( (files "$work/rest"; files "$work/sim_test") | sort) >&2 ||
  fail "the two components do not make the whole install"
echo "the install holds what it should"
