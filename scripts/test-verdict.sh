#!/usr/bin/env bash
# A test program's run as ctest gives it (every test of a test program runs
# through it: velo_test_program in cmake/TestCommand.cmake). Its verdict is
# the program's exit status, but only from a program that ran its tests to
# their end and then exited with the status they gave: one that ended
# before (an exit, _exit or quick_exit in a test or a fixture, whatever its
# status) or that ended with another status (a static destructor's _exit)
# fails, naming the test that was running and the tests that had failed by
# then. The program's main (tests/support/isolation.cpp) keeps the records,
# in a directory below TMPDIR that goes with the run.
#   test-verdict.sh <command>...
set -u
record=$(mktemp -d "${TMPDIR:-/tmp}/velo-run.XXXXXX") || exit 1
trap 'rm -rf "$record"' EXIT
status=0
TEST_PREMATURE_EXIT_FILE=$record/running VELO_TEST_STATUS_FILE=$record/status "$@" || status=$?
gave=
[ ! -s "$record/status" ] || read -r gave <"$record/status"
[ -e "$record/running" ] || [ "$gave" != "$status" ] || exit "$status"

name=
for arg in "$@"; do  # env VAR=value... <program> <argument>...
  case $arg in env | *=*) ;; *) name=${arg##*/} && break ;; esac
done
if [ -e "$record/running" ]; then
  where=
  { read -r where || true; } <"$record/running"
  echo "== $name ended before its tests had run to their end, with exit status $status," \
    "${where:-before its first test}"
  failed=$(sed -n 's/^failed: //p' "$record/running" | tr '\n' ' ')
  echo "== the tests that had failed by then: ${failed:-none}"
elif [ -z "$gave" ]; then
  echo "== $name ended with exit status $status, its tests never started or never ended"
else
  # What runs after the tests: a static destructor, an atexit handler, the
  # leak check at exit, whose report above names where each leak was made.
  echo "== $name ended with exit status $status after its tests had given $gave," \
    "in what runs at its exit (a destructor, the leak check)"
fi
case $status in 0 | 77) exit 1 ;; *) exit "$status" ;; esac
