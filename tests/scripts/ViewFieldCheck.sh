#!/usr/bin/env bash
# Keeps view fields out of null tests: a built view binds every element of its
# layout or is refused whole, so `if (view->m_title)` only hides a refused
# layout or a view that was never built. Test the view itself, not its fields.
# Usage: ViewFieldCheck.sh SOURCE_DIR
set -uo pipefail
root=$1
# A field read ends the chain: not a call or a member of it, not one side of a comparison.
field='(?<![=!]= )(?<![A-Za-z0-9_.>])[A-Za-z_][A-Za-z0-9_]*(->|\.)(m_[A-Za-z0-9_]+(->|\.))*m_[A-Za-z0-9_]+(?![A-Za-z0-9_]|->|\.|\()'
# A field as a whole condition, negated, joined by && or ||, before ?, or
# declared in an if.
pattern="(if \(!?$field\)|!$field\b|&& $field *(&&|\)|\?)|\|\| !?$field *(\|\||\))|$field \?|if \([A-Za-z_:]+ ?\* ?[A-Za-z_]+ = $field\))"
# The zip and audio services' m_ fields are flags of their jobs, not views.
found=$(grep -rnP "$pattern" "$root/src" --include='*.h' --include='*.cpp' |
  grep -v "^$root/src/services/zip/\|^$root/src/services/audio/")
# The view classes' own logic reads its fields bare.
own='(?<![A-Za-z0-9_.>])m_[A-Za-z0-9_]+(?![A-Za-z0-9_]|->|\.|\()'
found+=$(grep -rnP "(if \(!?$own\)|!$own\b|&& $own *(&&|\)|\?)|\|\| !?$own *(\|\||\)))" \
  "$root/src/frame/views" "$root/src/screens/views" --include='*.h' --include='*.cpp')
if [ -n "$found" ]; then
  echo "view fields tested for null (a built view has every field):" >&2
  echo "$found" >&2
  exit 1
fi
echo "view fields: none tested for null"
