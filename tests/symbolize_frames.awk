# Passes a test's output through unchanged, except the frames of sanitizer reports printed
# without symbols ("#3 0x55eb4a10f0f0  (/path/module+0x10f0)"), which get their function and
# source line from addr2line (inlined calls on lines of their own, as the sanitizers print them).
# Each line goes on at once, so a test that hangs still shows everything it printed.
# It also follows GoogleTest's lines: at the end it names a test that started and never finished
# (the process ended in it: a sanitizer's report, a crash, an exit), and says when every test the
# run finished was skipped.
/^\[ RUN      \] / { running = $4; print; fflush(); next }
/^\[       OK \] [^ ]+(, where .*)? \([0-9]+ ms\)$/ { running = ""; passed++; print; fflush(); next }
/^\[  FAILED  \] [^ ]+(, where .*)? \([0-9]+ ms\)$/ { running = ""; failed++; print; fflush(); next }
/^\[  SKIPPED \] [^ ]+(, where .*)? \([0-9]+ ms\)$/ { running = ""; skipped++; print; fflush(); next }
/^ *#[0-9]+ 0x[0-9a-f]+ +\(.+\+0x[0-9a-f]+\)$/ {
  indent = $0; sub(/#.*/, "", indent)
  frame = $1; pc = $2
  where = $0; sub(/^[^(]*\(/, "", where); sub(/\)$/, "", where)
  plus = match(where, /\+0x[0-9a-f]+$/)
  module = substr(where, 1, plus - 1); offset = substr(where, plus + 1)
  if (module ~ /'/) { print; fflush(); next }
  command = "addr2line -C -f -i -e '" module "' " offset " 2>/dev/null"
  n = 0
  while ((command | getline function_name) > 0 && (command | getline source) > 0) {
    if (function_name == "??" && source ~ /^\?\?/) break
    printf "%s%s %s in %s %s (%s)\n", indent, (n == 0 ? frame : "  "), pc, function_name, source, where
    n++
  }
  close(command)
  if (n == 0) print
  fflush()
  next
}
{ print; fflush() }
END {
  if (running != "") print "*** The process ended during " running
  else if (skipped > 0 && passed == 0 && failed == 0) print "Every test of this run was skipped."
}
