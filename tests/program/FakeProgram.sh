#!/bin/sh
# Stands in for the program in the random-input run's own tests: it fails as
# FAKE_FAULT says when the input script holds a "back" line, and otherwise ends
# well. signal: killed by SIGSEGV; asan: a sanitizer report and status 1.
input=
while [ $# -gt 0 ]; do
  [ "$1" = --input ] && input=$2
  shift
done
[ -n "$input" ] && grep -q ' back$' "$input" || exit 0
case $FAKE_FAULT in
signal) kill -SEGV $$ ;;
asan)
  echo "==1==ERROR: AddressSanitizer: heap-use-after-free on address 0x1 at pc 0x2" >&2
  echo "    #0 0x3 in Screen::Tap() /x/src/screens/Screen.cpp:10" >&2
  exit 1
  ;;
esac
exit 0
