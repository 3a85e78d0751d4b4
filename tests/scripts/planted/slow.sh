#!/bin/sh
# A step of the planted project (planted_tree.h): a slow run when
# PLANTED_SLOW names the step, with its pid in a file of PLANTED_PIDS,
# beside a folder of its own in TMPDIR, as a test or a compiler makes;
# otherwise nothing. With PLANTED_BUSY, the pid is that of a process the
# step leaves behind once it has used a second of CPU: one in the step's
# process group that spins on (group), one in a session of its own that
# spins on (session), or one that then ends, the step waiting for it to be
# gone (ends).
#   slow.sh <step>
[ "${PLANTED_SLOW:-}" = "$1" ] || [ "$1" = --busy ] || exit 0
if [ "$1" = --busy ]; then
  how=$2 second=$(getconf CLK_TCK)
  while :; do
    i=0
    while [ $i -lt 1000 ]; do i=$((i + 1)); done
    # Its user and system time, in ticks; its name, (sh), holds no blank.
    read -r stat </proc/$$/stat
    # shellcheck disable=SC2086
    set -- $stat
    [ $((${14} + ${15})) -lt "$second" ] || break
  done
  echo $$ >"$PLANTED_PIDS/$$"
  [ "$how" = ends ] && exit 0
  while :; do :; done
fi
mktemp -d "${TMPDIR:-/tmp}/planted-slow.XXXXXX" >/dev/null
case ${PLANTED_BUSY:-} in
  group) sh "$0" --busy group & ;;
  session) setsid sh "$0" --busy session & ;;
  ends)
    # Its parent ends at once: no one waits for it but whoever adopts it.
    # The step waits for it to be gone: the end of its output, which it
    # holds open until it ends.
    : "$( (sh "$0" --busy ends &) )"
    exit 0 ;;
  *) echo $$ >"$PLANTED_PIDS/$$" ;;
esac
exec sleep 600 >/dev/null 2>&1
