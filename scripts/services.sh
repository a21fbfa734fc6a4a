#!/usr/bin/env bash
# The services the tests need, started for one run of ./scripts/test: a throw-away PostgreSQL
# cluster in a temporary folder and, without a display, a virtual one (Xvfb). Outside CI a
# service that cannot start is skipped with a message (its tests skip); with CI=true it is a
# failure, so a green run always means every suite ran. Sourced by ./scripts/test.
#
# DT_PG_BIN (PostgreSQL's bin folder) and DT_XVFB (the X server command) may be set to choose
# other programs; DT_DISPLAY_WAIT is how many seconds the display may take to answer.

# shellcheck source=procs.sh
source "$(dirname "${BASH_SOURCE[0]}")/procs.sh"

dt_in_ci() { [ "${CI:-}" = true ]; }

# Reports a service that is not there: a failure in CI, a note otherwise.
dt_service_missing() {
  if dt_in_ci; then
    echo "error: $1 (CI=true: every test suite must run)" >&2
    return 1
  fi
  echo "$1; its tests will be skipped"
}

# A loopback port nobody listens on.
dt_free_port() {
  local p
  while :; do
    p=$((20000 + RANDOM % 40000))
    (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null || { echo "$p"; return; }
  done
}

dt_pg_run() { if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi; }

# Starts a cluster of our own under WORKDIR/pg, run as an unprivileged user, and exports
# DANCETILES_TEST_PG. Sets dt_pg_ctl for dt_stop_services.
dt_start_postgres() {
  local workdir=$1
  local pg_bin=${DT_PG_BIN:-$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1 || true)}
  if [ -z "$pg_bin" ] || [ ! -x "$pg_bin/initdb" ]; then
    dt_service_missing "PostgreSQL is not installed"
    return
  fi
  if [ "$(id -u)" = 0 ] && ! id postgres >/dev/null 2>&1; then
    dt_service_missing "PostgreSQL cannot run here (no postgres user to run it as)"
    return
  fi
  mkdir -p "$workdir/pg"
  [ "$(id -u)" = 0 ] && chown postgres "$workdir" "$workdir/pg"
  chmod 755 "$workdir"
  local password port
  password=$(openssl rand -hex 16)
  printf '%s\n' "$password" > "$workdir/pgpass"
  [ "$(id -u)" = 0 ] && chown postgres "$workdir/pgpass"
  port=$(dt_free_port)
  if dt_pg_run "$pg_bin/initdb" -D "$workdir/pg" -U dancetiles --pwfile="$workdir/pgpass" -A scram-sha-256 \
        -E UTF8 --locale=C.UTF-8 >"$workdir/initdb.log" 2>&1 &&
     dt_pg_run "$pg_bin/pg_ctl" -D "$workdir/pg" -l "$workdir/pg.log" -w \
        -o "-h 127.0.0.1 -p $port -k $workdir/pg -c fsync=on" start >/dev/null; then
    dt_pg_ctl="$pg_bin/pg_ctl"
    dt_pg_dir="$workdir/pg"
    PGPASSWORD="$password" "$pg_bin/createdb" -h 127.0.0.1 -p "$port" -U dancetiles dancetiles_test
    export DANCETILES_TEST_PG="postgresql://dancetiles:$password@127.0.0.1:$port/dancetiles_test"
    echo "PostgreSQL test cluster on 127.0.0.1:$port"
  else
    cat "$workdir/initdb.log" "$workdir/pg.log" 2>/dev/null | tail -n 20 || true
    dt_service_missing "PostgreSQL could not be started here (see $workdir/initdb.log)"
  fi
}

# Without a display, starts Xvfb on a display it picks and waits until it accepts clients, then
# exports DISPLAY. Sets dt_xvfb_pid for dt_stop_services.
dt_start_display() {
  local workdir=$1
  [ -n "${DISPLAY:-}" ] && return 0
  local xvfb=${DT_XVFB:-Xvfb}
  if ! command -v "$xvfb" >/dev/null; then
    dt_service_missing "there is no display and Xvfb is not installed"
    return
  fi
  # Xvfb writes its display number to the descriptor once it is ready for clients.
  local numberfile="$workdir/xvfb-display"
  : > "$numberfile"
  "$xvfb" -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$numberfile" >"$workdir/xvfb.log" 2>&1 &
  dt_xvfb_pid=$!
  local waited=0 limit=$(( ${DT_DISPLAY_WAIT:-20} * 10 ))
  while [ ! -s "$numberfile" ]; do
    if ! kill -0 "$dt_xvfb_pid" 2>/dev/null || [ "$waited" -ge "$limit" ]; then
      dt_end "$dt_xvfb_pid"
      dt_xvfb_pid=
      tail -n 20 "$workdir/xvfb.log" 2>/dev/null || true
      dt_service_missing "the virtual display (Xvfb) did not start"
      return
    fi
    sleep 0.1
    waited=$((waited + 1))
  done
  export DISPLAY=":$(tr -d '[:space:]' < "$numberfile")"
  echo "Virtual display $DISPLAY"
}

dt_stop_services() {
  if [ -n "${dt_pg_ctl:-}" ] && [ -d "${dt_pg_dir:-}" ]; then
    dt_pg_run "$dt_pg_ctl" -D "$dt_pg_dir" -m immediate stop >/dev/null 2>&1 || true
  fi
  if [ -n "${dt_xvfb_pid:-}" ]; then
    dt_end "$dt_xvfb_pid"
    dt_xvfb_pid=
  fi
}
