#!/usr/bin/env bash
# A whole deployment on one machine's loopback: a PostgreSQL cluster, three dancetiles-server
# instances on it and nginx balancing over them. For trying the deployment and for load tests.
#
#   deploy/cluster.sh start [--dir DIR] [--port PORT] [--servers N] [--binary PATH]
#   deploy/cluster.sh kill I      kill -9 instance I (1..N), as a crash would
#   deploy/cluster.sh restart I   start instance I again on its port
#   deploy/cluster.sh status      the addresses and which instances run
#   deploy/cluster.sh stop        stop everything and remove DIR
#
# DIR (default /tmp/dancetiles-cluster) holds the database, the logs and cluster.env, which the
# other commands read. PORT (default 8080) is nginx's; the instances take the ports after it.
# The players' URL is http://127.0.0.1:PORT; the database URL is in cluster.env (DANCETILES_DB).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=../scripts/procs.sh
source "$root/scripts/procs.sh"

dir=/tmp/dancetiles-cluster
port=8080
servers=3
binary=
cmd=${1:-}
[ $# -gt 0 ] && shift
while [ $# -gt 0 ]; do
  case "$1" in
    --dir) dir=$2; shift ;;
    --port) port=$2; shift ;;
    --servers) servers=$2; shift ;;
    --binary) binary=$2; shift ;;
    -h|--help) sed -n '2,13p' "$0"; exit 0 ;;
    *) if [ -z "${instance:-}" ]; then instance=$1; else echo "unknown option: $1" >&2; exit 2; fi ;;
  esac
  shift
done

pg_bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1 || true)
# PostgreSQL refuses to run as root; it runs as its own user then.
as_pg() { if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi; }

find_binary() {
  if [ -n "$binary" ]; then echo "$binary"; return; fi
  local b
  for b in "$root/build/server/dancetiles-server" "$root/build/test-plain/server/dancetiles-server" \
           "$(command -v dancetiles-server 2>/dev/null || true)"; do
    [ -n "$b" ] && [ -x "$b" ] && { echo "$b"; return; }
  done
  echo "no dancetiles-server found; build it (cmake --build build --target dancetiles-server) or pass --binary" >&2
  exit 1
}

wait_for_port() {  # $1 port, $2 what
  local i
  for i in $(seq 1 100); do
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null && return 0
    sleep 0.1
  done
  echo "$2 did not start on port $1" >&2
  return 1
}

start_instance() {  # $1 index
  local i=$1 p=$((port + $1))
  # The instances trust nginx's X-Forwarded-For; nothing but nginx can reach their loopback port.
  DANCETILES_DB="$DANCETILES_DB" setsid "$DANCETILES_BINARY" serve --listen "127.0.0.1:$p" --trust-proxy \
      ${DANCETILES_SERVE_OPTIONS:-} >>"$dir/server$i.log" 2>&1 < /dev/null &
  echo $! > "$dir/server$i.pid"
  wait_for_port "$p" "instance $i"
}

# Stops everything of the cluster in $dir that runs (nginx, the instances, PostgreSQL), waiting
# until each has gone, and removes $dir.
stop_all() {
  if [ -f "$dir/nginx/nginx.pid" ]; then
    local nginx_pid
    nginx_pid=$(cat "$dir/nginx/nginx.pid" 2>/dev/null || true)
    nginx -p "$dir/nginx" -c "$dir/nginx/nginx.conf" -s stop 2>/dev/null || true
    dt_end "$nginx_pid"
  fi
  local i pid
  for i in $(seq 1 "$servers"); do
    pid=$(cat "$dir/server$i.pid" 2>/dev/null || true)
    dt_end "$pid"
  done
  [ -f "$dir/pg/PG_VERSION" ] && { as_pg "$pg_bin/pg_ctl" -D "$dir/pg" -m fast stop > /dev/null 2>&1 || true; }
  rm -rf "$dir"
}

load_env() {
  [ -f "$dir/cluster.env" ] || { echo "no cluster in $dir (deploy/cluster.sh start first)" >&2; exit 1; }
  # shellcheck disable=SC1091
  source "$dir/cluster.env"
}

case "$cmd" in
  start)
    [ -n "$pg_bin" ] || { echo "PostgreSQL is not installed (scripts/deps.sh installs it)" >&2; exit 1; }
    command -v nginx >/dev/null || [ -x /usr/sbin/nginx ] || { echo "nginx is not installed" >&2; exit 1; }
    [ -e "$dir/cluster.env" ] && { echo "a cluster runs in $dir already (deploy/cluster.sh stop first)" >&2; exit 1; }
    [ -d "$dir" ] && [ -n "$(ls -A "$dir")" ] && { echo "$dir is not empty; give a new folder with --dir" >&2; exit 1; }
    bin=$(find_binary)
    # A start that fails half-way (or is interrupted) stops what it had started.
    trap 'status=$?; if [ "$status" != 0 ]; then echo "the cluster did not start; stopping what had started" >&2; stop_all; fi' EXIT
    dt_trap_signals
    mkdir -p "$dir/pg" "$dir/nginx"
    chmod 755 "$dir"
    [ "$(id -u)" = 0 ] && chown postgres "$dir/pg"
    password=$(openssl rand -hex 16)
    printf '%s\n' "$password" > "$dir/pgpass"
    [ "$(id -u)" = 0 ] && chown postgres "$dir/pgpass"
    pg_port=$((port + servers + 1))
    as_pg "$pg_bin/initdb" -D "$dir/pg" -U dancetiles --pwfile="$dir/pgpass" -A scram-sha-256 -E UTF8 \
        --locale=C.UTF-8 > "$dir/initdb.log" 2>&1
    rm -f "$dir/pgpass"
    # Enough connections for every instance's pool (32 each) and the operators' commands.
    as_pg "$pg_bin/pg_ctl" -D "$dir/pg" -l "$dir/pg/postgresql.log" -w \
        -o "-h 127.0.0.1 -p $pg_port -k $dir/pg -c max_connections=$((servers * 40 + 20))" start > /dev/null
    PGPASSWORD=$password "$pg_bin/createdb" -h 127.0.0.1 -p "$pg_port" -U dancetiles dancetiles
    {
      echo "DANCETILES_DB='postgresql://dancetiles:$password@127.0.0.1:$pg_port/dancetiles'"
      echo "DANCETILES_BINARY='$bin'"
      echo "port=$port servers=$servers pg_port=$pg_port"
    } > "$dir/cluster.env"
    chmod 600 "$dir/cluster.env"
    load_env
    upstreams=
    for i in $(seq 1 "$servers"); do
      upstreams+="server 127.0.0.1:$((port + i)) max_fails=1 fail_timeout=3s;\\n    "
    done
    sed -e "s|@UPSTREAM_SERVERS@|$upstreams|" -e "s|@LISTEN@|127.0.0.1:$port|" -e "s|@WEB_ROOT@|$root/build/web|" \
        "$root/deploy/dancetiles-nginx.conf" > "$dir/nginx/dancetiles.conf"
    cat > "$dir/nginx/nginx.conf" <<CONF
worker_processes 2;
pid $dir/nginx/nginx.pid;
error_log $dir/nginx/error.log warn;
events { worker_connections 8192; }
worker_rlimit_nofile 20000;
http {
    access_log off;
    client_body_temp_path $dir/nginx/body;
    proxy_temp_path $dir/nginx/proxy;
    fastcgi_temp_path $dir/nginx/fastcgi;
    uwsgi_temp_path $dir/nginx/uwsgi;
    scgi_temp_path $dir/nginx/scgi;
    include $dir/nginx/dancetiles.conf;
}
CONF
    # The first instance creates the tables; the others start on them together.
    start_instance 1
    for i in $(seq 2 "$servers"); do start_instance "$i"; done
    nginx -p "$dir/nginx" -c "$dir/nginx/nginx.conf"
    wait_for_port "$port" nginx
    echo "players' URL  http://127.0.0.1:$port  (instances on ports $((port + 1))..$((port + servers)))"
    echo "database      DANCETILES_DB from $dir/cluster.env"
    trap - EXIT INT TERM HUP
    ;;
  kill)
    load_env
    [ -n "${instance:-}" ] || { echo "which instance? deploy/cluster.sh kill 1" >&2; exit 2; }
    kill -9 "$(cat "$dir/server$instance.pid")"
    echo "killed instance $instance"
    ;;
  restart)
    load_env
    [ -n "${instance:-}" ] || { echo "which instance? deploy/cluster.sh restart 1" >&2; exit 2; }
    port=${port}
    start_instance "$instance"
    echo "instance $instance runs again on port $((port + instance))"
    ;;
  status)
    load_env
    echo "players' URL http://127.0.0.1:$port"
    for i in $(seq 1 "$servers"); do
      if kill -0 "$(cat "$dir/server$i.pid")" 2>/dev/null; then s=running; else s=stopped; fi
      echo "instance $i on 127.0.0.1:$((port + i)): $s"
    done
    ;;
  stop)
    load_env
    stop_all
    echo "stopped"
    ;;
  *)
    sed -n '2,13p' "$0"
    exit 2
    ;;
esac
