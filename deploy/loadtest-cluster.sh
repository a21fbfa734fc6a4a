#!/usr/bin/env bash
# The load test of a whole deployment: three instances behind nginx on one PostgreSQL (started
# with deploy/cluster.sh), PLAYERS simulated players for MINUTES, and half-way one instance
# killed with kill -9 and started again RESTART seconds later. The load test's own check then
# reads the database: no acknowledged write may be lost.
#
#   deploy/loadtest-cluster.sh [--players 2000] [--minutes 4] [--restart 10] [--port 8080]
#                              [--binary PATH] [--dir DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
players=2000
minutes=4
restart=10
port=8080
dir=/tmp/dancetiles-loadtest-cluster
binary=()
while [ $# -gt 0 ]; do
  case "$1" in
    --players) players=$2; shift ;;
    --minutes) minutes=$2; shift ;;
    --restart) restart=$2; shift ;;
    --port) port=$2; shift ;;
    --dir) dir=$2; shift ;;
    --binary) binary=(--binary "$2"); shift ;;
    -h|--help) sed -n '2,8p' "$0"; exit 0 ;;
    *) echo "unknown option: $1" >&2; exit 2 ;;
  esac
  shift
done

# Every simulated player comes from this machine's one address.
export DANCETILES_SERVE_OPTIONS="--device-limit 1000000 --threads 1024"
"$root/deploy/cluster.sh" start --dir "$dir" --port "$port" "${binary[@]}"
trap '"$root/deploy/cluster.sh" stop --dir "$dir" >/dev/null' EXIT
# shellcheck disable=SC1091
source "$dir/cluster.env"

half=$(/usr/bin/python3 -c "print($minutes * 30)")
(
  sleep "$half"
  echo "=== $(date -u +%T) kill -9 of instance 2 ==="
  "$root/deploy/cluster.sh" kill 2 --dir "$dir" >/dev/null
  sleep "$restart"
  "$root/deploy/cluster.sh" restart 2 --dir "$dir" >/dev/null
  echo "=== $(date -u +%T) instance 2 runs again ==="
) &
killer=$!
status=0
/usr/bin/python3 "$root/tools/loadtest/loadtest.py" --url "http://127.0.0.1:$port" --db "$DANCETILES_DB" \
    --players "$players" --minutes "$minutes" --binary "$DANCETILES_BINARY" --max-errors 1000000000 || status=$?
wait "$killer" || true
echo "requests each instance answered (from its /metrics):"
for i in 1 2 3; do
  n=$(curl -s "http://127.0.0.1:$((port + i))/metrics" | awk '/^dancetiles_requests_total/ {s += $2} END {print s + 0}')
  echo "  instance $i: $n (instance 2 counts only since its restart)"
done
exit $status
