#!/usr/bin/env bash
# Runs one end-to-end case: a folder holding
#   args      the command-line words, one per line (optional)
#   columns   the value of COLUMNS (optional; without it COLUMNS is unset)
#   stdin     standard input (optional; without it standard input is empty)
#   stdout, stderr, status   what quarn must print and return
# quarn runs inside the folder, started under the name "quarn".
set -u
bin=$1
dir=$2
cd "$dir" || exit 1
args=()
if [ -f args ]; then
  while IFS= read -r line || [ -n "$line" ]; do args+=("$line"); done < args
fi
input=/dev/null
[ -f stdin ] && input=stdin
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
if [ -f columns ]; then
  COLUMNS=$(cat columns) bash -c 'exec -a quarn "$0" "$@"' "$bin" "${args[@]}" <"$input" >"$out" 2>"$err"
else
  env -u COLUMNS bash -c 'exec -a quarn "$0" "$@"' "$bin" "${args[@]}" <"$input" >"$out" 2>"$err"
fi
status=$?
fail=0
expected_status=$(cat status 2>/dev/null || echo 0)
if [ "$status" != "$expected_status" ]; then
  echo "status: expected $expected_status, got $status"; fail=1
fi
for stream in stdout stderr; do
  expected=/dev/null
  [ -f "$stream" ] && expected=$stream
  actual=$out
  [ "$stream" = stderr ] && actual=$err
  if ! cmp -s "$expected" "$actual"; then
    echo "$stream differs:"; diff "$expected" "$actual" | head -n 40; fail=1
  fi
done
exit $fail
