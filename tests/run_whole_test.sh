#!/usr/bin/env bash
# The test wrapper: the exit code passes through it with and without the frame symbolizing, a
# program that ends before its tests did fails, an unsymbolized frame gets its function, a process
# that ends inside a test names it, and a run whose every test was skipped says so (ctest's mark
# of a skipped entry) while a run with one test skipped among others does not.
# $1: a program built with symbols (its `main` is looked up in it).
set -u
here=$(dirname "$0")
program=$1
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

for options in "" "symbolize=0"; do
  ASAN_OPTIONS=$options "$here/run_whole.sh" sh -c 'echo out; exit 3' > /tmp/run_whole_test.$$ 2>&1
  code=$?
  [ "$code" -eq 3 ] || fail "[$options] exit code 3 came out as $code"
  grep -qx out /tmp/run_whole_test.$$ || fail "[$options] the program's output was lost"
  ASAN_OPTIONS=$options "$here/run_whole.sh" sh -c ': > "$TEST_PREMATURE_EXIT_FILE"; exit 0' > /tmp/run_whole_test.$$ 2>&1
  code=$?
  [ "$code" -eq 1 ] || fail "[$options] a premature exit ended with $code"
  grep -q "ended before its tests finished" /tmp/run_whole_test.$$ || fail "[$options] a premature exit was not reported"
done

offset=$(nm "$program" | awk '$3 == "main" { print $1; exit }' | sed 's/^0*//')
frame="    #4 0x55eb4a10f255  ($program+0x$offset)"
ASAN_OPTIONS=symbolize=0 "$here/run_whole.sh" sh -c 'echo "$1"; echo "    #5 0x1  (/no/such/module+0x10)"' sh "$frame" > /tmp/run_whole_test.$$ 2>&1
grep -q "^    #4 0x55eb4a10f255 in main .*($program+0x$offset)\$" /tmp/run_whole_test.$$ || fail "the frame was not symbolized: $(cat /tmp/run_whole_test.$$)"
grep -qx "    #5 0x1  (/no/such/module+0x10)" /tmp/run_whole_test.$$ || fail "a frame of a missing module was not left as it was"

"$here/run_whole.sh" sh -c 'echo "[ RUN      ] Suite.Passes"; echo "[       OK ] Suite.Passes (3 ms)"
  echo "[ RUN      ] Suite.Crashes"; exit 6' > /tmp/run_whole_test.$$ 2>&1
code=$?
[ "$code" -eq 6 ] || fail "a crash in a test ended with $code"
grep -qx "\*\*\* The process ended during Suite.Crashes" /tmp/run_whole_test.$$ || fail "the test a process ended in was not named: $(cat /tmp/run_whole_test.$$)"
"$here/run_whole.sh" sh -c 'echo "[ RUN      ] Suite.Skips"; echo "[  SKIPPED ] Suite.Skips (0 ms)"
  echo "[ RUN      ] P/Suite.Skips/0"; echo "[  SKIPPED ] P/Suite.Skips/0, where GetParam() = 1 (0 ms)"' > /tmp/run_whole_test.$$ 2>&1
grep -qx "Every test of this run was skipped." /tmp/run_whole_test.$$ || fail "a run of skipped tests was not reported as such: $(cat /tmp/run_whole_test.$$)"
"$here/run_whole.sh" sh -c 'echo "[ RUN      ] Suite.Skips"; echo "[  SKIPPED ] Suite.Skips (0 ms)"
  echo "[ RUN      ] Suite.Fails"; echo "[  FAILED  ] Suite.Fails (1 ms)"; exit 1' > /tmp/run_whole_test.$$ 2>&1
if grep -q "skipped\|ended during" /tmp/run_whole_test.$$; then fail "a run with a failure was reported as skipped or ended: $(cat /tmp/run_whole_test.$$)"; fi
rm -f /tmp/run_whole_test.$$
[ "$failures" -eq 0 ] && echo "run_whole: all checks passed"
exit "$failures"
