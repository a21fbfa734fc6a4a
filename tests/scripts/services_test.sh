#!/usr/bin/env bash
# The test runner's services: with CI=true a PostgreSQL or display that cannot be had fails the
# run instead of skipping its suites, and the virtual display is waited for before tests use it.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/services.sh"

failures=0
check() {  # check WHAT EXPECTED_STATUS ACTUAL_STATUS
  if [ "$2" != "$3" ]; then
    echo "FAIL: $1: expected status $2, got $3"
    failures=$((failures + 1))
  else
    echo "ok: $1"
  fi
}

work=$(mktemp -d /tmp/dt-services-test.XXXXXX)
trap 'dt_stop_services; rm -rf "$work"' EXIT

# A stand-in X server that answers only after a while, as a loaded machine's Xvfb does.
mkdir -p "$work/bin"
cat > "$work/bin/slow-xvfb" <<'X'
#!/usr/bin/env bash
sleep 0.5
echo 77 >&3
exec sleep 30
X
cat > "$work/bin/dead-xvfb" <<'X'
#!/usr/bin/env bash
exit 1
X
chmod +x "$work/bin/slow-xvfb" "$work/bin/dead-xvfb"

# name | CI | what is missing | expected status
while IFS='|' read -r what ci missing expected; do
  [ -z "$what" ] && continue
  status=0
  case "$missing" in
    postgres) (CI=$ci DT_PG_BIN=/nonexistent dt_start_postgres "$work" >/dev/null 2>&1) || status=$? ;;
    xvfb) (unset DISPLAY; CI=$ci DT_XVFB=/nonexistent/Xvfb dt_start_display "$work" >/dev/null 2>&1) || status=$? ;;
    deadxvfb) (unset DISPLAY; CI=$ci DT_XVFB="$work/bin/dead-xvfb" dt_start_display "$work" >/dev/null 2>&1) || status=$? ;;
  esac
  [ "$status" = 0 ] || status=1
  check "$what" "$expected" "$status"
done <<'CASES'
no PostgreSQL in CI fails|true|postgres|1
no PostgreSQL outside CI skips|false|postgres|0
no Xvfb in CI fails|true|xvfb|1
no Xvfb outside CI skips|false|xvfb|0
an X server that dies in CI fails|true|deadxvfb|1
CASES

# The display is exported only once the server has said it is ready.
(
  unset DISPLAY
  CI=true DT_XVFB="$work/bin/slow-xvfb" dt_start_display "$work" >/dev/null || exit 1
  [ "$DISPLAY" = ":77" ] || { echo "DISPLAY is '$DISPLAY'"; exit 1; }
  dt_stop_services
)
check "the display is waited for and named by the server" 0 $?

[ "$failures" = 0 ]
