#!/usr/bin/env bash
# The listing a test program's link runs (cmake/ListTests.cmake) cannot be held up by the device of
# the tests that run in the program's folder: with a log reader on that folder's default device and
# the device's message-queue lock held by another process, the listing of a program whose library
# attaches at load (and logs its attach to a reader) still ends, lists the program's tests, and
# leaves nothing behind. Without a device of its own the listing would wait for that lock until
# ListTests.cmake's own limit, and fail.
# $1: cmake; $2: cmake/ListTests.cmake; $3: a test program linking TeskaUtils; $4: the log reader.
set -u
cmake=$1
script=$2
program=$3
reader=$4
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

work=$(mktemp -d "${TMPDIR:-/tmp}/list-tests.XXXXXX")
reader_pid=
cleanup() {
  [ -n "$reader_pid" ] && kill "$reader_pid" 2>/dev/null && wait "$reader_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# The default device of programs started in $work: a reader holds the log's queue there.
mkfifo "$work/reader.out"
"$reader" --device "$work/device" --ready > "$work/reader.out" 2>&1 &
reader_pid=$!
exec {from_reader}< "$work/reader.out"
read -r line <&"$from_reader"
[ "$line" = "ready" ] || { echo "FAILED: the log reader did not start: '$line'"; exit 1; }

# Another process holds the device's message-queue lock (here: this shell, until it ends).
lock="$work/device/run/msgq/.lock"
[ -e "$lock" ] || fail "the reader's device has no message-queue lock at $lock"
exec {held}> "$lock"
flock "$held" || fail "the message-queue lock could not be taken"

(cd "$work" && "$cmake" -D PROGRAM="$program" -D VARIABLE=listed -D OUTPUT="$work/listed.cmake" -P "$script") \
  > "$work/listing.log" 2>&1
code=$?
[ "$code" -eq 0 ] || fail "the listing failed ($code): $(cat "$work/listing.log")"
grep -q '^set(listed ".*\..*")$' "$work/listed.cmake" 2>/dev/null || fail "no tests were listed: $(cat "$work/listed.cmake" 2>&1)"
[ -e "$work/listed.cmake.device" ] && fail "the listing's own device was left behind"
flock -u "$held"

[ "$failures" -eq 0 ] && echo "listing passed"
exit $((failures > 0))
