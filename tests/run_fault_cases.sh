#!/usr/bin/env bash
# Faults of the environment: odd source and region paths, closed standard
# streams, a full disk and a closed pipe. Each must end with its status and a
# one-line report on standard error, never with a signal or a silent loss.
set -u
bin=$1
examples=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$examples/counter.aut" "$examples/counter.reg" "$work/"
cd "$work" || exit 1
mkdir dir.aut
mkfifo fifo.aut
fails=0

# check NAME STATUS EXPECTED-STDERR COMMAND...
check() {
  local name=$1 want_status=$2 want_err=$3
  shift 3
  local err status
  err=$("$@" 2>&1 >/dev/null)
  status=$?
  if [ "$status" != "$want_status" ] || [ "$err" != "$want_err" ]; then
    echo "$name: expected status $want_status and stderr <$want_err>, got $status and <$err>"
    fails=$((fails + 1))
  fi
}
run() { bash -c 'exec -a quarn "$0" "$@"' "$bin" "$@"; }

check "directory as source" 2 'Fatal error: exception Sys_error("Is a directory")' \
  run dir.aut
check "directory as region file" 2 'Fatal error: exception Sys_error("Is a directory")' \
  run -region dir.aut counter.aut
check "/dev/null as source" 1 '/dev/null: line 1, char 0-0: syntax error: `'"'" \
  run -format aut /dev/null
check "closed standard input" 2 'Fatal error: exception Sys_error("Bad file descriptor")' \
  bash -c 'exec -a quarn "$0" -format aut <&-' "$bin"

# A FIFO is read like any stream.
(cat counter.aut > fifo.aut &)
out=$(run -region counter.reg fifo.aut 2>&1)
case "$out" in
  *"Invariant verification: success"*) ;;
  *) echo "FIFO as source: unexpected output"; fails=$((fails + 1)) ;;
esac

check "report to a full disk" 2 'Fatal error: exception Sys_error("No space left on device")' \
  bash -c 'exec -a quarn "$0" -region counter.reg counter.aut >/dev/full' "$bin"
check "help to a full disk" 2 'Fatal error: exception Sys_error("No space left on device")' \
  bash -c 'exec -a quarn "$0" -help >/dev/full' "$bin"
check "closed standard output" 2 'Fatal error: exception Sys_error("Bad file descriptor")' \
  bash -c 'exec -a quarn "$0" -region counter.reg counter.aut >&-' "$bin"

# A pipe whose reader is gone before anything is written.
mkfifo pipe
check "closed pipe" 2 'Fatal error: exception Sys_error("Broken pipe")' \
  bash -c 'exec 4<>pipe 5>pipe; exec 4<&-; exec -a quarn "$0" -region counter.reg counter.aut >&5' "$bin"

# Input is tokenized as its bytes arrive: an error is reported while the
# writer still holds the pipe open, not once the input ends.
# arriving NAME INPUT EXPECTED-STDERR [stdin|region] ARGS...
arriving() {
  local name=$1 input=$2 want_err=$3 via=$4
  shift 4
  rm -f arrive.fifo
  mkfifo arrive.fifo
  if [ "$via" = stdin ]; then
    run "$@" <arrive.fifo >/dev/null 2>arrive.err &
  else
    run -region arrive.fifo "$@" >/dev/null 2>arrive.err &
  fi
  local pid=$! waited=1 i
  exec 6<>arrive.fifo
  printf '%s' "$input" >&6
  for ((i = 0; i < 600; i++)); do
    kill -0 "$pid" 2>/dev/null || { waited=0; break; }
    sleep 0.1
  done
  exec 6>&-
  wait "$pid"
  local status=$? err
  err=$(cat arrive.err)
  if [ "$waited" = 1 ] || [ "$status" != 1 ] || [ "$err" != "$want_err" ]; then
    echo "$name: expected status 1 and stderr <$want_err> before the input ended," \
      "got $status and <$err> (waited for the end: $waited)"
    fails=$((fails + 1))
  fi
}
arriving "automaton on a pipe" 'a { } }' \
  '<stdin>: line 1, char 6-7: syntax error: `}'"'" stdin -format aut
arriving "program on a pipe" 'int main() { x = ;' \
  '<stdin>: line 1, char 17-18: syntax error: `;'"'" stdin -format prg
arriving "region on a pipe" 'l0 : ;' \
  'arrive.fifo: line 1, char 5-6: syntax error: `;'"'" region counter.aut

# Limits of the process: a sanitizer's shadow memory does not fit under an
# address-space limit, so these run only in a plain build.
if ! ldd "$bin" 2>/dev/null | grep -q libasan; then
  # No memory for the solver's context.
  check "no memory for the context" 2 'Fatal error: exception Out_of_memory' \
    bash -c 'ulimit -v 36000; exec -a quarn "$0" -region counter.reg counter.aut' "$bin"

  # An automaton whose first location is checked with a deep term.
  awk 'BEGIN { printf "deep { var x; initial a; final b; from a | x := x";
               for (i = 0; i < 3000; i++) printf " / 2"; print " --> c; }" }' >deep.aut

  # The large stack cannot be reserved, so the run goes on the ordinary stack,
  # which the deep term then exhausts: the report so far, then one line.
  printf 'a : tt;\nb : ff;\nc : x > -1 || x < 0;\n' >deep.reg
  bash -c 'ulimit -v 1000000; ulimit -s 1024; exec -a quarn "$0" -region deep.reg deep.aut' \
    "$bin" >deep.out 2>deep.err
  status=$?
  if [ "$status" != 2 ] || [ "$(cat deep.err)" != 'Fatal error: exception Stack_overflow' ] ||
    [ "$(tail -n 1 deep.out)" != 'Inductive invariant checking: forward' ]; then
    echo "stack exhausted: got status $status, stderr <$(cat deep.err)>," \
      "last line of stdout <$(tail -n 1 deep.out)>"
    fails=$((fails + 1))
  fi

  # Memory runs out inside the solver, in the run or in one of its own threads.
  # The check runs for seconds before memory runs out, too close to the default
  # time-out on a busy machine, so it gets an hour, which it cannot reach; not 0
  # (no limit), because the solver starts its timer thread only for a time-out.
  awk 'BEGIN { printf "a : x"; for (i = 0; i < 3000; i++) printf " / 2"; print " == 1;" }' \
    >chain.reg
  err=$(bash -c 'ulimit -v 1500000
                 exec -a quarn "$0" -z3-timeout 3600000 -region chain.reg deep.aut' "$bin" \
    2>&1 >/dev/null)
  status=$?
  case "$status:$err" in
    '2:Fatal error: exception Out_of_memory' | '2:Fatal error: exception Z3.Error("out of memory")') ;;
    *) echo "memory exhausted in the solver: got status $status and <$err>"; fails=$((fails + 1)) ;;
  esac
fi

[ "$fails" -eq 0 ] && echo "all fault cases passed"
exit $((fails > 0))
