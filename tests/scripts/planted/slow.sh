#!/bin/sh
# A step of the planted project (planted_tree.h): a slow run when
# PLANTED_SLOW names the step, with its pid in a file of PLANTED_PIDS,
# beside a folder of its own in TMPDIR, as a test or a compiler makes;
# otherwise nothing.
#   slow.sh <step>
[ "${PLANTED_SLOW:-}" = "$1" ] || exit 0
mktemp -d "${TMPDIR:-/tmp}/planted-slow.XXXXXX" >/dev/null
echo $$ >"$PLANTED_PIDS/$$"
exec sleep 600 >/dev/null 2>&1
