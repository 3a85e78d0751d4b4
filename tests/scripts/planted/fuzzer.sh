#!/bin/sh
# Plays the libFuzzer target its file name says (planted_tree.h). Like
# libFuzzer it refuses a corpus argument that is no directory, and writes
# the inputs it finds into the first.
prefix='' seconds=1 found=''
for a in "$@"; do
  case $a in
    -artifact_prefix=*) prefix=${a#*=} ;;
    -max_total_time=*) seconds=${a#*=} ;;
    -*) ;;
    *)
      if [ ! -d "$a" ]; then
        echo "ERROR: the required directory \"$a\" does not exist"
        exit 1
      fi
      found=${found:-$a}
      corpus=$a
      ;;
  esac
done
name=${0##*/}
[ "$name" = silent ] && exit 3
if [ "${name#slow}" != "$name" ]; then
  # With its scratch folder, as a target that works with files.
  mktemp -d "${TMPDIR:-/tmp}/planted-fuzz.XXXXXX" >/dev/null
  echo $$ >"$PLANTED_PIDS/$$"
  exec sleep 600 >/dev/null 2>&1
fi
echo "INFO: Seed: 1"
if [ "$name" = crash_early ]; then
  for f in "$corpus"/*; do
    if grep -q CRASH "$f"; then
      echo "==1==ERROR: AddressSanitizer: SEGV on unknown address 0x000000000000"
      cp "$f" "${prefix}crash-early"
      kill -SEGV $$
    fi
  done
fi
echo "#2	INITED cov: 12 ft: 12 corp: 2/9b exec/s: 0 rss: 30Mb"
found() {
  echo "#512	NEW    cov: 14 ft: 15 corp: 3/12b lim: 4 exec/s: 0 rss: 31Mb"
  printf '%s' "$1" >"$prefix$1"
  echo "$2"
  echo "SUMMARY: libFuzzer: $3"
}
case $name in
  crash_late) found crash-late "==1== ERROR: libFuzzer: deadly signal" "deadly signal"; exit 1 ;;
  timeout) found timeout-late "ALARM: working on the last Unit for 10 seconds" timeout; exit 70 ;;
  oom)
    found oom-late "==1== ERROR: libFuzzer: out-of-memory (used: 2100Mb; exceeds: 2048Mb)" \
      out-of-memory
    echo "stat::number_of_executed_units: 512"
    exit 71 ;;
esac
echo new >"$found/new-input"
sleep "$seconds"
echo "Done 1000 runs in $seconds second(s)"
echo "stat::number_of_executed_units: 1000"
