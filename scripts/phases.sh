# shellcheck shell=bash
# The test command's start, phases, interrupt and summary, written once for
# scripts/run-tests.sh and scripts/run-fuzz.sh, which source it, name their
# phases and hand them to velo_run; scripts/fuzz-target.sh takes its time
# share from it.
#
# Each phase runs in a process group of its own, reading /dev/null, and
# prints how long it took, on the clock and in CPU time. A build or set-up
# that fails stops the command; a test pass that fails does not, and the
# command fails at the end. An interrupt (SIGINT, SIGTERM, SIGHUP: Ctrl+C
# reaches the command alone, whose phase is not in the terminal's foreground
# group) goes on at once to the running phase's whole group; the command
# waits for that group to be gone (after 10 s it kills what is left) and
# exits with 128 + the signal's number. However it ends, it ends what the
# phases started that is still there (velo_end_strays). The summary names
# every phase: how long it took, or that the interrupt cut it short, or
# that it did not run.
# Between phases the main shell starts no process but the phases, so that
# no interrupt finds it half-way through its own bookkeeping.
#   VELO_JOBS: parallel build and test jobs (default: the processors)
#   VELO_TEST_BUILD: the sanitizer build's directory (default build-test;
#   the optimised one is <it>-release)
#   CI: set and not "false", the command runs where it set up the machine
#   VELO_TEST_SEED: the seed of the whole runs' shards and order (default:
#   drawn; run-tests.sh prints it at the start and after the summary)
# Every phase runs with TMPDIR inside the command's own directory, removed
# however the command ends; VELO_OUTER_TMPDIR is the TMPDIR it was given,
# for what must outlive it. VELO_TEST_RUN marks every process a phase
# starts: what is still there as the command ends is ended with it.
# A phase's CPU time is that of every process it started, however the
# phase ends: the command adopts what their parents leave behind
# (velo_adopt), so that it waits for them, and their time counts, as it
# does for its own.

# velo_in_ci: whether the command runs under CI (CI set, not "false").
velo_in_ci() { [ -n "${CI:-}" ] && [ "$CI" != false ]; }

# velo_adopt <script argument>...: makes the command the reaper of the
# processes its phases leave without a parent (Linux's child subreaper),
# through perl, which runs the script again in this process; sets adopts to
# 1 once it is, or to 0 where perl cannot. Without it, a process whose
# parent ended first (a test's child when ctest is stopped, a child in a
# session of its own) goes to init, and its CPU with it. prctl's number is
# the kernel's for the architecture, else perl's syscall.ph (a package
# that a fresh machine may not have yet, and that takes a twentieth of a
# second to load).
velo_adopt() {
  local said=${VELO_ADOPTED:-} prctl='' trace=()
  unset VELO_ADOPTED
  adopts=0
  if [ "$said" = "$$" ]; then adopts=1; fi
  if [ "$said" = "$$" ] || [ "$said" = "no $$" ] || ! command -v perl >/dev/null; then return; fi
  case $HOSTTYPE in
    x86_64) prctl=157 ;;
    aarch64) prctl=167 ;;
  esac
  # bash -x traces the script again.
  [[ $- != *x* ]] || trace=(-x)
  # PR_SET_CHILD_SUBREAPER is 36.
  VELO_ADOPTED=$$ exec perl -e '
    my $nr = shift;
    my $done = $nr ne "" ? syscall($nr, 36, 1, 0, 0, 0) == 0
                         : eval { require "syscall.ph"; syscall(&SYS_prctl, 36, 1, 0, 0, 0) == 0 };
    $ENV{VELO_ADOPTED} = "no $$" unless $done;
    exec { $ARGV[0] } @ARGV or die "$ARGV[0]: $!\n";' -- "$prctl" "$BASH" "${trace[@]}" "$0" "$@"
}

# velo_start <script argument>...: from the source tree, with the builds'
# settings: build, jobs, procs (the processors it may use), in_ci (1 under
# CI), and a directory for the command's own records.
velo_start() {
  velo_adopt "$@"
  cd "$(dirname "${BASH_SOURCE[0]}")/.." || exit
  # shellcheck source=scripts/builds.sh
  source scripts/builds.sh
  build=${VELO_TEST_BUILD:-build-test}
  procs=$(nproc)
  jobs=${VELO_JOBS:-$procs}
  # The plan divides by it, ctest and the fuzz pass's share take it: a
  # count, refused in words before anything starts.
  if ! [[ $jobs =~ ^[1-9][0-9]{0,3}$ ]]; then
    echo "VELO_JOBS must be a number of jobs, 1 or more, not \"$jobs\"" >&2
    exit 2
  fi
  in_ci=0
  if velo_in_ci; then in_ci=1; fi
  velo_main=$BASHPID
  # Named before it exists, and made once an interrupt removes it (velo_run
  # sets the command's own handlers later). Its tmp/ is every phase's
  # TMPDIR, open to all as TMPDIR is (tests act as a second account), so
  # that what a test, a fuzz target or a compiler leaves there when it is
  # stopped goes with the command.
  velo_outer_tmp=${TMPDIR:-/tmp}
  velo_tmp=$velo_outer_tmp/velo-test.$BASHPID.$RANDOM$RANDOM
  trap 'velo_early HUP' HUP
  trap 'velo_early INT' INT
  trap 'velo_early TERM' TERM
  mkdir -m 711 "$velo_tmp" && mkdir -m 1777 "$velo_tmp/tmp" || exit
  # The whole runs' shards and order (tests/support/isolation.cpp).
  export VELO_TEST_SEED=${VELO_TEST_SEED:-$((RANDOM * 32768 + RANDOM))}
  started=$SECONDS
  declare -gA velo_about=()
  planned=()  # the phases, as named at the start
  summary=()  # a line for each phase that ran to its end, in their order
  failed=()
  current=     # the phase running
  records=     # the prefix of the files where its process says how it went
  current_t0=0 # since when it runs, and the CPU time by then
  current_c0=0
  stopped_by=  # the signal that interrupted the command
}

# velo_early <signal>: the handler of SIGINT, SIGTERM and SIGHUP until the
# phases are named: no phase has begun, and the signal ends the command as
# it ends any program, its directory removed. In a process forked a moment
# ago it has its own effect alone.
velo_early() {
  trap - "$1"
  [ "$BASHPID" != "$velo_main" ] || velo_remove_tmp
  kill -s "$1" "$BASHPID"
}

# velo_remove_tmp: the command's directory, with what the phases left in
# their TMPDIR, even a folder a test took its own permissions from.
velo_remove_tmp() {
  [ -d "$velo_tmp" ] || return 0
  chmod -R u+rwx "$velo_tmp" 2>/dev/null
  rm -rf "$velo_tmp"
}

# velo_strays: sets strays to the processes the phases started that are
# still there (by the VELO_TEST_RUN they carry): a test's child in a session
# of its own, or that child's own child, which no signal to the phase's
# group reaches and no parent's death ends. False when there are none.
velo_strays() {
  local file
  strays=()
  while IFS= read -r file; do
    file=${file#/proc/}
    strays+=("${file%/environ}")
  done < <(VELO_TEST_RUN='' grep -lzxF "VELO_TEST_RUN=$velo_tmp" /proc/[0-9]*/environ 2>/dev/null)
  [ ${#strays[@]} -gt 0 ]
}

# velo_end_strays: ends them, with SIGTERM and, 2 s on, SIGKILL, so that
# none outlives the command, and says so.
velo_end_strays() {
  local signal waited
  velo_strays || return 0
  echo "== ending what the phases left running: ${strays[*]}" >&2
  for signal in TERM KILL; do
    kill -s "$signal" "${strays[@]}" 2>/dev/null
    for ((waited = 0; waited < 20; waited++)); do
      velo_strays || return 0
      sleep 0.1
    done
  done
}

# velo_fuzz_share <targets>: sets fuzz_seconds, each fuzz target's time:
# VELO_FUZZ_SECONDS, or else VELO_FUZZ_BUDGET seconds for each job (default
# 90) shared among the targets, at least 5 s each, so that the pass takes
# about as long on 2 processors as on 8; and fuzz_limit, when ctest ends a
# target that hangs where libFuzzer cannot stop itself (before its loop, or
# on its way out).
velo_fuzz_share() {
  local share=$((${VELO_FUZZ_BUDGET:-90} * jobs / ($1 > 0 ? $1 : 1)))
  [ "$share" -ge 5 ] || share=5
  fuzz_seconds=${VELO_FUZZ_SECONDS:-$share}
  fuzz_limit=$((fuzz_seconds * 2 + 120))
}

# velo_cpu: sets cpu to the CPU time, in milliseconds (user and system,
# each to the millisecond, so that a phase's share is not short by up to
# two seconds), of every process this shell has waited for, and of theirs;
# read with builtins alone.
velo_cpu() {
  local user system t m s
  times >"$velo_tmp/times"
  { read -r _ _ && read -r user system; } <"$velo_tmp/times"
  cpu=0
  for t in "$user" "$system"; do  # as 1m2.345s
    m=${t%%m*} s=${t#*m}
    s=${s%s}
    [[ $s == *.* ]] || s=$s.000
    cpu=$((cpu + (10#$m * 60 + 10#${s%.*}) * 1000 + 10#${s#*.}))
  done
}

# velo_mmss <var> <seconds>
velo_mmss() { printf -v "$1" '%3dm%02ds' $(($2 / 60)) $(($2 % 60)); }

# velo_took: sets took to the running phase's name and how long it has
# taken, on the clock and in CPU time.
velo_took() {
  local wall used
  velo_cpu
  velo_mmss wall $((SECONDS - current_t0))
  velo_mmss used $(((cpu - current_c0) / 1000))
  printf -v took '%-34s %s (cpu %s)' "$current" "$wall" "$used"
}

# velo_ended <status>: the running phase's line in the summary, once it ran
# to its end (a pass adds its note, written to $records.note, and the tests
# that failed, one a line in $records.failing: the summary names the first
# few, as a long run's log keeps only its end).
velo_ended() {
  local line names note=
  [ "$1" -eq 0 ] || failed+=("$current")
  velo_took
  line=$took
  [ ! -s "$records.note" ] || read -r note <"$records.note"
  [ -z "$note" ] || line="$line  $note"
  [ "$1" -eq 0 ] || line="$line  FAILED ($1)"
  if [ "$1" -ne 0 ] && [ -s "$records.failing" ]; then
    names=$(awk 'NR <= 5 { printf "%s%s", (NR > 1 ? ", " : ""), $0 }
      END { if (NR > 5) printf " and %d more", NR - 5 }' "$records.failing")
    line="$line: $names"
  fi
  echo "== $line" >&2
  summary+=("$line")
  current=
}

# velo_phase <command>...: the body of a phase's process: it says that the
# phase has begun, runs the command and records that it ended, and how.
velo_phase() {
  local status=0
  : >"$records.began"
  echo "== $current" >&2
  "$@" || status=$?
  echo "$status" >"$records.ended"
  return "$status"
}

# timed build|pass <phase> <command>...: runs the phase, in a process group
# of its own, and records how long it took. A build that fails returns its
# status, which ends the command; a test pass that fails does not.
timed() {
  local kind=$1 name=$2 status=0
  shift 2
  records=$velo_tmp/$((${#summary[@]} + 1))
  velo_cpu
  current_t0=$SECONDS current_c0=$cpu
  current=$name
  set -m
  velo_phase "$@" </dev/null &
  set +m
  wait $! || status=$?
  velo_ended "$status"
  if [ "$kind" = build ]; then return "$status"; fi
}

# velo_minutes <var> <seconds>: the seconds as the plan says them, to the
# half minute.
velo_minutes() {
  local halves=$((($2 + 15) / 30))
  if [ "$2" -lt 60 ]; then
    printf -v "$1" 'under 1 min'
  elif [ $((halves % 2)) = 0 ]; then
    printf -v "$1" '%d min' $((halves / 2))
  else
    printf -v "$1" '%d.5 min' $((halves / 2))
  fi
}

# announce build|pass <phase>...: the phase in the plan, with what it
# takes with the command's jobs where the command knows (velo_about: phase
# -> "<CPU seconds> <least seconds on the clock>", its CPU shared among the
# jobs, but never less than its longest step; or "fuzz", the fuzz pass's
# share of the time).
announce() {
  local about=${velo_about[$2]:-} cpu least clock each clock_text cpu_text
  planned+=("$2")
  if [ -z "$about" ]; then
    echo "   $2" >&2
    return
  fi
  each=$((jobs < procs ? jobs : procs))
  if [ "$about" = fuzz ]; then
    if [ -n "${VELO_FUZZ_SECONDS:-}" ]; then
      printf '   %-34s %ss a target, %s at a time\n' "$2" "$VELO_FUZZ_SECONDS" "$jobs" >&2
      return
    fi
    clock=${VELO_FUZZ_BUDGET:-90}
    cpu=$((clock * each))
  else
    cpu=${about% *} least=${about#* }
    clock=$((cpu / each > least ? cpu / each : least))
  fi
  velo_minutes clock_text "$clock"
  velo_minutes cpu_text "$cpu"
  [ "$clock" -lt 60 ] || clock_text="about $clock_text"
  printf '   %-34s %s (cpu %s)\n' "$2" "$clock_text" "$cpu_text" >&2
}

# velo_interrupted <signal> <number>: the handler of SIGINT, SIGTERM and
# SIGHUP. A process forked a moment ago may still run it, before it set
# handlers of its own: there the signal has its own effect and nothing of
# the command's.
velo_interrupted() {
  local phase pid status waited
  if [ "$BASHPID" != "$velo_main" ]; then
    trap - "$1"
    kill -s "$1" "$BASHPID"
    return
  fi
  trap '' INT TERM HUP
  stopped_by=$1
  # The phase's process, once forked, even if the signal came before the
  # shell noted its pid: the last job still running.
  jobs -pr >"$velo_tmp/jobs"
  phase=
  while read -r pid; do phase=$pid; done <"$velo_tmp/jobs"
  if [ -n "$current" ] && [ -s "$records.ended" ]; then
    # It ran to its end: not cut short.
    [ -z "$phase" ] || wait "$phase" || true
    read -r status <"$records.ended"
    velo_ended "$status"
  else
    if [ -n "$phase" ]; then
      kill -s "$1" -- "-$phase" 2>/dev/null || true
      kill -s CONT -- "-$phase" 2>/dev/null || true
      for ((waited = 0; waited < 100; waited++)); do
        kill -s 0 -- "-$phase" 2>/dev/null || break
        sleep 0.1
      done
      kill -s KILL -- "-$phase" 2>/dev/null || true
      wait "$phase" || true
    fi
    # Stopped before it began, it did not run.
    [ -e "$records.began" ] || current=
  fi
  exit $((128 + $2))
}

# velo_reap: waits (5 s at most) until the command has reaped every
# process that it adopted and that has ended, so that their CPU is in its
# count.
velo_reap() {
  local stat line waited waiting
  [ "$adopts" = 1 ] || return 0
  for ((waited = 0; waited < 50; waited++)); do
    waiting=0
    for stat in /proc/[0-9]*/stat; do
      read -r line 2>/dev/null <"$stat" || continue
      # "<pid> (<name>) <state> <parent> ..."; a name may hold ") ".
      if [[ ${line##*) } == "Z $velo_main "* ]]; then
        waiting=1
        break
      fi
    done
    [ "$waiting" = 1 ] || return 0
    sleep 0.1  # waiting for it, the shell reaps any child that has ended
  done
}

# The summary: every phase named at the start, with how long it took, or
# that it was interrupted, or that it did not run; what the phases left
# running ended first, its CPU in the phase cut short, or in the total.
velo_finish() {
  local status=$? i load total used
  [ "$BASHPID" = "$velo_main" ] || return 0
  trap '' INT TERM HUP
  velo_end_strays
  velo_reap
  read -r -a load </proc/loadavg
  echo "== phases (jobs: $jobs, load at the end: ${load[*]:0:3})" >&2
  for ((i = 0; i < ${#planned[@]}; i++)); do
    if [ "$i" -lt ${#summary[@]} ]; then
      echo "   ${summary[i]}" >&2
    elif [ "$i" = ${#summary[@]} ] && [ "$current" = "${planned[i]}" ]; then
      velo_took
      echo "   $took  INTERRUPTED (SIG$stopped_by)" >&2
    else
      printf '   %-34s not run\n' "${planned[i]}" >&2
    fi
  done
  velo_cpu
  velo_remove_tmp
  velo_mmss total $((SECONDS - started))
  velo_mmss used $((cpu / 1000))
  printf '   %-34s %s (cpu %s)\n' total "$total" "$used" >&2
  [ -z "${velo_plan_note:-}" ] || echo "$velo_plan_note" >&2
  [ ${#failed[@]} -eq 0 ] || echo "== failed: ${failed[*]}" >&2
  if [ -n "$stopped_by" ]; then
    echo "== interrupted by SIG$stopped_by${current:+ in: $current}" >&2
    exit "$status"
  fi
  [ ${#failed[@]} -eq 0 ] || exit 1
}

# velo_run <phases> <argument>...: names the phases (and says
# velo_plan_note, when set, after them and again after the summary), then
# runs them. The
# function <phases> calls "$1" build|pass <phase> <command>... for each
# phase in its order, the rest of its arguments being velo_run's.
velo_run() {
  local list=$1 ci=
  shift
  [ "$in_ci" = 0 ] || ci=', under CI'
  echo "== the phases (jobs: $jobs$ci):" >&2
  "$list" announce "$@"
  [ -z "${velo_plan_note:-}" ] || echo "$velo_plan_note" >&2
  [ "$adopts" = 1 ] ||
    echo "== perl cannot make the command a reaper here: the CPU of a process whose parent ended first is not counted" >&2
  export VELO_OUTER_TMPDIR=$velo_outer_tmp TMPDIR=$velo_tmp/tmp VELO_TEST_RUN=$velo_tmp
  trap velo_finish EXIT
  trap 'velo_interrupted HUP 1' HUP
  trap 'velo_interrupted INT 2' INT
  trap 'velo_interrupted TERM 15' TERM
  "$list" timed "$@"
}

# report_skips <skip log> <ctest's output>: how many tests the pass skipped
# and why, grouped by what the machine lacks; the count is the pass's note.
# The test programs log each skip with its reason, those inside a
# whole-program run too; a test ctest says it skipped with nothing logged
# counts with no reason, and one that ctest says failed (a skip, then a
# failure as its program ends) does not count. (The tests ctest lists as
# disabled are the bodies gtest's DISABLED_ keeps for other tests to run in
# a child.) Under CI a skip fails the pass.
report_skips() {
  local log=$1 out=$2 report count
  local skipped='/^The following tests did not run:$/,$ s/^\s*[0-9]* - \(.*\) (Skipped)$/\1/p'
  local failing='/^The following tests FAILED:$/,$ s/^\s*[0-9]* - \(.*\) ([^()]*)$/\1/p'
  sed -n "$failing" "$out" >"$velo_tmp/failing"
  cp "$velo_tmp/failing" "$records.failing"
  report=$(sed -n "$skipped" "$out" |
    awk -F'\t' -v failing="$velo_tmp/failing" -v skips="$log" '
      function add(reason, line,   i, g) {
        g = needs + 1
        for (i = 1; i <= needs; i++)
          if (reason == need[i] || index(reason, need[i] ": ") == 1) { g = i; break }
        lines[g] = lines[g] "     " line "\n"
        count[g]++
        total++
      }
      FILENAME == ARGV[1] {
        if ($0 ~ /^VELO_SKIP_REASON\(/) {
          t = $0
          sub(/^[^"]*"/, "", t)
          sub(/".*/, "", t)
          need[++needs] = t
        }
        next
      }
      FILENAME == failing { failed[$0] = 1; next }
      FILENAME == skips {
        if (!($2 in failed)) { logged[$2] = 1; add($3, $1 " " $2 ": " $3) }
        next
      }
      {
        name = $0
        sub(/[ \t].*/, "", name)
        if (!(name in logged)) add("", name ": ctest skipped it, no reason logged")
      }
      END {
        print total + 0
        need[needs + 1] = "other reasons"
        for (i = 1; i <= needs + 1; i++)
          if (count[i]) printf "   %s (%d)\n%s", need[i], count[i], lines[i]
      }' tests/support/skip_reasons.def "$velo_tmp/failing" "$log" -) || return 1
  count=${report%%$'\n'*}
  echo "$count skipped" >"$records.note"
  echo "== skipped: $count" >&2
  [ "$count" = 0 ] && return 0
  printf '%s\n' "${report#*$'\n'}" >&2
  if [ "$in_ci" = 1 ]; then
    echo "== under CI a skip fails the pass: the set-up provides what every test needs" >&2
    return 1
  fi
}

# run_ctest <build> <ctest argument>...: ctest over one build; the
# arguments select tests, and a selection that matches none fails. Then its
# skips.
run_ctest() {
  local dir=$1 status=0 log=$velo_tmp/skips out=$velo_tmp/ctest
  shift
  : >"$log"
  VELO_TEST_SKIP_LOG=$log ctest --test-dir "$dir" --output-on-failure --no-tests=error \
    -j "$jobs" "$@" | tee "$out" || status=$?
  report_skips "$log" "$out" || [ "$status" -ne 0 ] || status=1
  return "$status"
}

# build_tree <dir> <configure> [cmake --build argument...]: configures the
# build, then builds it, saying each step as it starts (a fresh tree's
# configure takes most of a minute and prints nothing).
build_tree() {
  local dir=$1 configure=$2
  shift 2
  echo "== configuring $dir" >&2
  "$configure" "$dir" || return
  echo "== building $dir, $jobs jobs at a time" >&2
  cmake --build "$dir" -j "$jobs" "$@"
}

# fuzz_pass: every fuzz target of the sanitizer build under libFuzzer, as
# the ctest tests labelled fuzz (cmake/TestCommand.cmake), each for its
# share of the time and ended by ctest past its limit; then each target's
# coverage. A target that fails names itself with its exit status and the
# last lines of its log (scripts/fuzz-target.sh).
fuzz_pass() {
  local targets status=0
  targets=$(ctest --test-dir "$build" -N -L fuzz | sed -n 's/^Total Tests: //p')
  velo_fuzz_share "${targets:-0}"
  echo "fuzz: ${targets:-0} targets, $jobs at a time, ${fuzz_seconds}s each"
  rm -rf "$build/fuzz"
  VELO_FUZZ_SECONDS=$fuzz_seconds run_ctest "$build" -L fuzz --timeout "$fuzz_limit" ||
    status=$?
  cat "$build"/fuzz/*/summary 2>/dev/null || true
  return "$status"
}
