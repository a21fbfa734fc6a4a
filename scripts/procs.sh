#!/usr/bin/env bash
# Ending what a script started. A script that starts background processes sources this, calls
# dt_end_children from its exit trap and dt_trap_signals once, so an interrupted run ends them too:
# no server, display or game it started outlives it.
#
# DT_END_WAIT is how many seconds a process may take to end after SIGTERM before it gets SIGKILL.

# Every process below PID, each listed before its parent.
dt_descendants() {
  local child
  for child in $(pgrep -P "$1" 2>/dev/null); do
    dt_descendants "$child"
    echo "$child"
  done
}

# Ends each PID and everything below it: SIGTERM, a wait of up to DT_END_WAIT seconds (5 by
# default) until all have gone, then SIGKILL for what is left. Returns once none is alive.
dt_end() {
  local pids=() p
  for p in "$@"; do
    [ -n "$p" ] || continue
    kill -0 "$p" 2>/dev/null || continue
    # The children are gathered first: once their parent has gone they can no longer be found.
    pids+=($(dt_descendants "$p") "$p")
  done
  [ ${#pids[@]} -gt 0 ] || return 0
  kill -TERM "${pids[@]}" 2>/dev/null || true
  local waited=0 limit=$(( ${DT_END_WAIT:-5} * 10 )) alive
  while :; do
    alive=()
    for p in "${pids[@]}"; do
      # A child of this shell that has ended is a zombie until waited for; it counts as gone.
      if kill -0 "$p" 2>/dev/null && [ "$(ps -o stat= -p "$p" 2>/dev/null | cut -c1)" != Z ]; then
        alive+=("$p")
      fi
    done
    [ ${#alive[@]} -gt 0 ] || break
    if [ "$waited" -ge "$limit" ]; then
      kill -KILL "${alive[@]}" 2>/dev/null || true
      sleep 0.1
      break
    fi
    sleep 0.1
    waited=$((waited + 1))
  done
  for p in "$@"; do wait "$p" 2>/dev/null || true; done
}

# Ends every process this shell started and still runs, with everything below them.
dt_end_children() {
  local kids=() p self=${BASHPID:-$$}
  for p in $(pgrep -P "$$" 2>/dev/null); do
    [ "$p" = "$self" ] || kids+=("$p")
  done
  dt_end "${kids[@]}"
}

# An interrupt or a stop request ends the script through its EXIT trap (bash would otherwise die
# of SIGTERM without running it).
dt_trap_signals() {
  trap 'exit 130' INT
  trap 'exit 143' TERM
  trap 'exit 129' HUP
}
