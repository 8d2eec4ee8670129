#!/usr/bin/env bash
# Runs a test program (one entry of ctest: a suite's tests or one test) and fails it when the
# process ended before GoogleTest finished its tests (code under test that ends the process with
# code 0 would otherwise pass unseen). GoogleTest makes the file named by TEST_PREMATURE_EXIT_FILE
# when it starts and removes it when it is done.
#
# The output passes through tests/symbolize_frames.awk, which names the test a process ended in
# and says when every test of the run was skipped (what ctest counts as a skipped entry). When the
# sanitizers are told not to symbolize (scripts/test.sh does: LeakSanitizer otherwise reads the
# debug information of every loaded object at each exit, only to match the suppressed library
# leaks by module, about 0.3 s a process), it also symbolizes the frames of a report.
# No helper programs (mktemp, dirname) here: this runs once an entry.
marker=${TMPDIR:-/tmp}/test-running-$$
rm -f "$marker"
case $0 in */*) here=${0%/*} ;; *) here=. ;; esac
TEST_PREMATURE_EXIT_FILE=$marker "$@" 2>&1 | awk -f "$here/symbolize_frames.awk"
code=${PIPESTATUS[0]}
if [ -e "$marker" ]; then
  rm -f "$marker"
  echo "The test program ended before its tests finished (exit code $code)." >&2
  [ "$code" -eq 0 ] && code=1
fi
exit "$code"
