#!/usr/bin/env bash
# Ending what a script started: a server started through a function that runs it in a shell of
# its own, a chain of shells below a background job, and a script stopped half-way by SIGTERM or
# SIGINT leave no process behind.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/procs.sh"

failures=0
work=$(mktemp -d /tmp/dt-procs-test.XXXXXX)
trap 'dt_end_children; rm -rf "$work"' EXIT
# A stand-in for a long-running server, named so that what is left of it can be found.
marker="dt-procs-test-$$"
cat > "$work/$marker" <<'X'
#!/usr/bin/env bash
trap '' TERM  # a server slow to stop: only SIGKILL ends it
exec sleep 60
X
cat > "$work/$marker-quick" <<'X'
#!/usr/bin/env bash
exec sleep 60
X
chmod +x "$work/$marker" "$work/$marker-quick"

left() { pgrep -f "$marker" || true; }
check_none_left() {  # WHAT
  local rest
  rest=$(left)
  if [ -n "$rest" ]; then
    echo "FAIL: $1: left running: $(ps -o pid=,args= -p "$(echo $rest | tr ' ' ',')")"
    failures=$((failures + 1))
    kill -KILL $rest 2>/dev/null
  else
    echo "ok: $1"
  fi
}

# A background job whose function starts the server in a nested subshell: the job's pid is not
# the server's, and ending the job alone would orphan it.
nested() { ( "$work/$marker-quick" ) ; }
nested &
job=$!
sleep 0.3
dt_end "$job"
check_none_left "a server below a background job's subshell ends with the job"

# One that ignores SIGTERM is killed after the wait.
"$work/$marker" &
stubborn=$!
sleep 0.3
DT_END_WAIT=1 dt_end "$stubborn" 2>/dev/null
check_none_left "a process that ignores SIGTERM is killed after the wait"

# A script interrupted half-way ends what it started through its exit trap.
cat > "$work/script.sh" <<X
#!/usr/bin/env bash
set -euo pipefail
source "$here/../../scripts/procs.sh"
trap dt_end_children EXIT
dt_trap_signals
( ( "$work/$marker-quick" ) ) &
"$work/$marker-quick" &
echo started
# The step it is interrupted in; bash runs a trap once the foreground command of the moment ends.
while :; do sleep 0.1; done
X
for signal in TERM INT; do
  # A background job of a script starts with SIGINT ignored; the script is given it as a terminal
  # would give it.
  env --default-signal=INT bash "$work/script.sh" > "$work/out" &
  script=$!
  for _ in $(seq 50); do [ -s "$work/out" ] && break; sleep 0.1; done
  sleep 0.3
  kill "-$signal" "$script"
  wait "$script" 2>/dev/null
  # The exit trap runs before the script's pid is released.
  check_none_left "SIG$signal half-way through a script ends everything it started"
done

[ "$failures" = 0 ] && echo "every started process ended"
[ "$failures" = 0 ]
