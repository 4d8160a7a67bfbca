#!/usr/bin/env bash
# Keeps every record list an editor can hold a row of a list whose rows never
# move: the element types of the RecordList fields of the data layer may not be
# held in a std::vector anywhere in the program, and nothing makes a shared
# pointer that aliases an element of a list (a lookup shares the row's own cell).
# Usage: RecordListCheck.sh SOURCE_DIR
set -uo pipefail
root=$1
status=0

types=$(grep -rhoE 'RecordList<[A-Za-z_]+>' "$root/src/data" --include='*.h' |
  sed -E 's/RecordList<([A-Za-z_]+)>/\1/' | sort -u | grep -vE '^[A-Z]$')
if [ -z "$types" ]; then
  echo "no RecordList fields found in $root/src/data" >&2
  exit 1
fi
alternatives=$(echo "$types" | paste -sd'|')
found=$(grep -rnE "std::vector<($alternatives)>" "$root/src" "$root/tools" "$root/bench" "$root/tests" \
  --include='*.h' --include='*.cpp')
if [ -n "$found" ]; then
  echo "records that editors keep rows of, held in a vector (use RecordList):" >&2
  echo "$found" >&2
  status=1
fi

# An aliasing shared pointer into a list's element: shared_ptr<T>(owner, &element).
aliases=$(grep -rnE 'shared_ptr<[A-Za-z_:<> ]+>\([A-Za-z_:>()*-]+, *&' "$root/src" \
  --include='*.h' --include='*.cpp' | grep -v 'src/data/RecordList.h' |
  grep -v 'src/data/SingleData.cpp:.*(\*root)\.\*member')
if [ -n "$aliases" ]; then
  echo "shared pointers aliasing an element of a list (share the row instead):" >&2
  echo "$aliases" >&2
  status=1
fi

[ "$status" -eq 0 ] && echo "record lists: $(echo "$types" | wc -l) row types, none held by address"
exit "$status"
