#!/usr/bin/env bash
# Measures the server with wrk (64 connections) side by side with nginx on this machine:
#   1. GET /date against nginx serving a static file of the same size;
#   2. PUT of a 1.5 KiB record under "PlayData/" (durable, acknowledged), SQLite and PostgreSQL,
#      against a plain loop of one-transaction upserts with the same durability on the same disk.
#   3. the attacks of bench/server/attacks.py (compressed bombs, a huge chunked body, 100,000
#      headers, 5,000 idle and 200 slow connections, one account filling the disk) against the
#      default limits while a normal client measures GET /date, then SIGTERM with slow clients.
# Prints requests/s, p50/p99 latency and the server's memory after each run.
# With --baseline the durable PUT runs interleaved with another server binary (an earlier build,
# for example the thread-per-connection server of commit a50c123) for --rounds rounds, each on a
# fresh database, beside the plain loop, and prints the medians and their ratios.
# Usage: bench/server/run.sh [--seconds N] [--no-postgres] [--baseline SERVER_BINARY] [--rounds N]
#                            [--put-only]
# DT_BENCH_SERVER_OPTIONS adds options to this server's runs (for example "--threads 4").
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/procs.sh
seconds=10
postgres=1
baseline=""
rounds=3
put_only=0
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds=$2; shift ;;
    --no-postgres) postgres=0 ;;
    --baseline) baseline=$(realpath "$2"); shift ;;
    --rounds) rounds=$2; shift ;;
    --put-only) put_only=1 ;;
    -h|--help) sed -n '2,13p' "$0"; exit 0 ;;
    *) echo "unknown option: $1" >&2; exit 2 ;;
  esac
  shift
done
for tool in wrk nginx curl python3; do
  command -v "$tool" >/dev/null || { echo "$tool is needed (apt-get install wrk nginx curl python3)" >&2; exit 1; }
done

builddir=build/bench
cmake -S . -B "$builddir" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$builddir" -j "${DT_JOBS:-4}" --target dancetiles-server dt_bench_upsert_loop >/dev/null
server_bin=$builddir/server/dancetiles-server
loop_bin=$builddir/bench/dt_bench_upsert_loop

work=$(mktemp -d "${TMPDIR:-/tmp}/dancetiles-bench.XXXXXX")
chmod 755 "$work"  # nginx workers run as another user when started as root
pids=()
pg_ctl=""
# Everything the run started (servers, nginx, load clients, PostgreSQL) ends with it, also when a
# step fails or the run is interrupted.
cleanup() {
  dt_end "${pids[@]}"
  dt_end_children
  [ -n "$pg_ctl" ] && pg_as "$pg_ctl" -D "$work/pg" -m fast stop >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
dt_trap_signals
pg_as() { if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi; }
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }

# wrk's summary as "rps p50 p99 non2xx".
run_wrk() {
  local out
  out=$(wrk -t 4 -c 64 -d "${seconds}s" --latency "$@")
  python3 - "$out" <<'PY'
import re, sys
t = sys.argv[1]
rps = re.search(r"Requests/sec:\s+([\d.]+)", t).group(1)
def pct(p):
    m = re.search(r"^\s+%s%%\s+([\d.]+)(us|ms|s)\s*$" % p, t, re.M)
    v, u = float(m.group(1)), m.group(2)
    return "%.3fms" % (v / 1000 if u == "us" else v * 1000 if u == "s" else v)
bad = re.search(r"Non-2xx or 3xx responses:\s+(\d+)", t)
errs = re.search(r"Socket errors:.*", t)
print(rps, pct(50), pct(99), bad.group(1) if bad else "0", (errs.group(0) if errs else "").replace(" ", "_") or "-")
PY
}

start_server() {  # $1 = database URL, then more options; sets server_pid and server_port
  local db=$1
  shift
  : >"$work/server.out"
  "${bin:-$server_bin}" serve --listen 127.0.0.1:0 --db "$db" "$@" >"$work/server.out" 2>"$work/server.log" &
  server_pid=$!
  pids+=("$server_pid")
  for _ in $(seq 100); do
    server_port=$(sed -n 's/.*listening on .*:\([0-9]*\)$/\1/p' "$work/server.out")
    [ -n "$server_port" ] && return 0
    sleep 0.1
  done
  echo "the server did not start:" >&2; cat "$work/server.log" >&2; exit 1
}
stop_server() { dt_end "$server_pid"; }
memory() { awk '/VmRSS|VmHWM/ {printf "%s %d MiB  ", $1, $2/1024}' "/proc/$1/status"; }

# A PUT script for 64 players: each has its own account and user code, as on real devices.
make_put_script() {
  local base=http://127.0.0.1:$server_port players=() auth code i
  for i in $(seq 64); do
    auth=$(curl -sf -X POST "$base/auth/device" -d '{"deviceName":"bench"}' |
      python3 -c 'import json,sys; d=json.load(sys.stdin); print(d["account"]+":"+d["secret"])')
    code=$(curl -sf -H "Authorization: Bearer $auth" "$base/generateUniqueCode")
    players+=("{\"Bearer $auth\", \"$code\"}")
  done
  local pad; pad=$(head -c 1450 /dev/zero | tr '\0' 'x')
  cat >"$work/put.lua" <<LUA
local players = {$(IFS=,; echo "${players[*]}")}
local n = 0
-- Every record differs, as a real save does (SQLite skips rewriting equal bytes).
request = function()
  n = n + 1
  local p = players[math.random(#players)]
  local body = '{"celebrity":20,"dancePoint":' .. n .. ',"day":7,"pad":"$pad"}'
  return wrk.format("PUT", "/db/PlayData/" .. p[2], {["Authorization"] = p[1], ["Content-Type"] = "application/json"}, body)
end
LUA
}

echo "machine: $(nproc) cores, $(uname -r); work folder $work ($(df -h "$work" | awk 'NR==2 {print $1}'))"
printf '%s\n' "results (wrk -t4 -c64 -d${seconds}s): requests/s  p50  p99  non-2xx  socket-errors"

# The throughput runs use one account with 64 records: no quota or rate limit may count.
unlimited=(--device-limit 1000000 --code-limit 1000000 --node-quota 1000000 --byte-quota 1000000000000
           --write-limit 1000000000)
# More options for this server's runs (thread counts, say), from the environment.
read -r -a extra <<<"${DT_BENCH_SERVER_OPTIONS:-}"
unlimited+=("${extra[@]}")

# The plain loop's rate on this disk ("10.484k/s" as items per second).
loop_rate() {
  DT_BENCH_DIR=$work "$loop_bin" --benchmark_filter=sqlite --benchmark_format=console 2>/dev/null |
    awk '/sqliteUpsertLoop/ {print $NF}' | sed 's/items_per_second=//; s|/s$||'
}

# 0. The durable PUT on SQLite interleaved with the baseline server and the plain loop, a fresh
#    database each run, so that a change in the machine's load touches all three alike.
if [ -n "$baseline" ]; then
  echo "interleaved PUT PlayData sqlite, $rounds rounds (this server, $baseline, the plain loop):"
  results=$work/interleaved.txt
  : >"$results"
  for round in $(seq "$rounds"); do
    for who in this baseline; do
      rm -f "$work"/round.sqlite*
      if [ "$who" = this ]; then
        bin=$server_bin start_server "sqlite:$work/round.sqlite" "${unlimited[@]}"
      else  # an older server knows only its own limits
        bin=$baseline start_server "sqlite:$work/round.sqlite" --device-limit 1000000 --code-limit 1000000
      fi
      make_put_script
      line=$(run_wrk -s "$work/put.lua" "http://127.0.0.1:$server_port")
      stop_server
      echo "  round $round $who: $line"
      echo "$who $line" >>"$results"
    done
    rate=$(loop_rate)
    echo "  round $round plain loop: $rate"
    echo "loop $rate" >>"$results"
  done
  python3 - "$results" <<'PY'
import statistics, sys
runs = {}
for line in open(sys.argv[1]):
    f = line.split()
    runs.setdefault(f[0], []).append(f[1:])
def rate(v):
    return float(v[:-1]) * 1000 if v.endswith("k") else float(v)
med = {k: statistics.median(rate(r[0]) for r in v) for k, v in runs.items()}
p99 = {k: statistics.median(float(r[2][:-2]) for r in v) for k, v in runs.items() if k != "loop"}
print("  medians: this %.0f/s (p99 %.2f ms), baseline %.0f/s (p99 %.2f ms), plain loop %.0f/s" %
      (med["this"], p99["this"], med["baseline"], p99["baseline"], med["loop"]))
print("  ratios: this / baseline %.2fx, this / plain loop %.2fx, baseline / plain loop %.2fx" %
      (med["this"] / med["baseline"], med["this"] / med["loop"], med["baseline"] / med["loop"]))
PY
fi

# 1. GET /date against nginx with a static file of the same size.
if [ "$put_only" = 0 ]; then
start_server "sqlite:$work/server.sqlite" "${unlimited[@]}"
date_body=$(curl -sf "http://127.0.0.1:$server_port/date")
mkdir -p "$work/www"
printf '%s' "$date_body" >"$work/www/date"
nginx_port=$(free_port)
cat >"$work/nginx.conf" <<NGINX
worker_processes auto;
daemon off;
pid $work/nginx.pid;
error_log $work/nginx-error.log;
events { worker_connections 4096; }
http {
  access_log off;
  keepalive_requests 1000000;
  client_body_temp_path $work/nginx-tmp;
  proxy_temp_path $work/nginx-tmp; fastcgi_temp_path $work/nginx-tmp;
  uwsgi_temp_path $work/nginx-tmp; scgi_temp_path $work/nginx-tmp;
  server { listen 127.0.0.1:$nginx_port; root $work/www; default_type text/plain; }
}
NGINX
mkdir -p "$work/nginx-tmp"
nginx -c "$work/nginx.conf" -p "$work" &
nginx_pid=$!
pids+=("$nginx_pid")
sleep 0.5
echo "nginx static ${#date_body} B:       $(run_wrk "http://127.0.0.1:$nginx_port/date")"
echo "server GET /date:            $(run_wrk "http://127.0.0.1:$server_port/date")"
echo "  server memory after: $(memory "$server_pid")"
dt_end "$nginx_pid"

# 2. Durable PUTs on SQLite, and the plain loop on the same disk.
make_put_script
echo "server PUT PlayData sqlite:  $(run_wrk -s "$work/put.lua" "http://127.0.0.1:$server_port")"
echo "  server memory after: $(memory "$server_pid")"
stop_server
DT_BENCH_DIR=$work "$loop_bin" --benchmark_filter=sqlite --benchmark_format=console 2>/dev/null |
  awk '/sqliteUpsertLoop/ {print "plain upsert loop sqlite:    " $NF " (one transaction each, WAL, synchronous=FULL)"}'
fi

# 3. The same on PostgreSQL, in a throw-away cluster on the same disk.
pg_bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1 || true)
if [ "$postgres" = 1 ] && [ -n "$pg_bin" ]; then
  mkdir -p "$work/pg"
  [ "$(id -u)" = 0 ] && chown postgres "$work" "$work/pg"
  chmod 755 "$work"
  echo bench >"$work/pgpass"
  [ "$(id -u)" = 0 ] && chown postgres "$work/pgpass"
  pg_port=$(free_port)
  pg_as "$pg_bin/initdb" -D "$work/pg" -U dancetiles --pwfile="$work/pgpass" -A scram-sha-256 -E UTF8 \
    --locale=C.UTF-8 >"$work/initdb.log" 2>&1
  pg_ctl="$pg_bin/pg_ctl"
  pg_as "$pg_ctl" -D "$work/pg" -l "$work/pg.log" -w -o "-h 127.0.0.1 -p $pg_port -k $work/pg -c max_connections=200" \
    start >/dev/null
  PGPASSWORD=bench "$pg_bin/createdb" -h 127.0.0.1 -p "$pg_port" -U dancetiles bench
  pg_url="postgresql://dancetiles:bench@127.0.0.1:$pg_port/bench"
  start_server "$pg_url" "${unlimited[@]}"
  make_put_script
  echo "server PUT PlayData postgres: $(run_wrk -s "$work/put.lua" "http://127.0.0.1:$server_port")"
  echo "  server memory after: $(memory "$server_pid")"
  stop_server
  DANCETILES_BENCH_PG=$pg_url "$loop_bin" --benchmark_filter=postgres 2>/dev/null |
    awk '/postgresUpsertLoop/ {print "plain upsert loop postgres:  " $NF " (one transaction each, one connection)"}'
fi

# 4. The attacks, on the default limits, on each store.
[ "$put_only" = 1 ] && exit 0
attack_seconds=$(( seconds > 20 ? seconds : 20 ))
stores=("sqlite:$work/attack.sqlite")
[ -n "${pg_url:-}" ] && stores+=("$pg_url")
for db in "${stores[@]}"; do
  start_server "$db"
  echo "attacks on ${db%%:*} (a normal client measures meanwhile; ${attack_seconds}s each where timed):"
  python3 bench/server/attacks.py --port "$server_port" --pid "$server_pid" --seconds "$attack_seconds" | sed 's/^/  /'
  # SIGTERM while five slow clients and a hundred idle ones are connected.
  python3 - "$server_port" <<'PY' &
import socket, sys, time
port = int(sys.argv[1])
held = [socket.create_connection(("127.0.0.1", port)) for _ in range(105)]
for s in held[:5]:
    s.sendall(b"PUT /db/PlayData/X HTTP/1.1\r\nHost: x\r\nContent-Length: 1000\r\n\r\n{")
time.sleep(30)
PY
  holder=$!
  sleep 1
  start=$(date +%s.%N)
  kill -TERM "$server_pid"
  wait "$server_pid" 2>/dev/null || true
  echo "  SIGTERM with 5 slow and 100 idle clients: stopped in $(python3 -c "print('%.2f s' % ($(date +%s.%N) - $start))")"
  kill "$holder" 2>/dev/null || true
done

