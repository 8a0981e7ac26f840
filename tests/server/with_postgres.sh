#!/bin/sh
# with_postgres.sh WORKDIR COMMAND [ARGS...]
# Starts a throwaway PostgreSQL cluster on 127.0.0.1 (a free port), runs COMMAND with
# KELVO_TEST_DB set to its URL (and KELVO_TEST_DB_PID to the postmaster's), and removes the
# cluster. initdb refuses root, so as root the cluster runs as the system user kelvo-test. A
# cluster that cannot start fails the test. The tests' data is thrown away, so the cluster skips
# fsync; KELVO_PG_SETTINGS adds server settings after that ("-c fsync=on" for a benchmark).
set -eu
work=$1
shift
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
if [ -z "$bin" ] || [ ! -x "$bin/initdb" ]; then
  echo "with_postgres: PostgreSQL's initdb not found; install the postgresql package" >&2
  exit 1
fi

as_db_user() { "$@"; }
owner=$(id -un)
if [ "$(id -u)" -eq 0 ]; then
  owner=kelvo-test
  if ! id "$owner" > /dev/null 2>&1; then
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$owner"
  fi
  as_db_user() { runuser -u "$owner" -- "$@"; }
fi

mkdir -p "$work"
data=$(mktemp -d /tmp/kelvo-pg.XXXXXX)
chmod 700 "$data"
[ "$(id -u)" -eq 0 ] && chown "$owner" "$data"
cleanup() {
  as_db_user "$bin/pg_ctl" -D "$data/db" -m immediate stop > /dev/null 2>&1 || true
  rm -rf "$data"
}
trap cleanup EXIT INT TERM

as_db_user "$bin/initdb" -D "$data/db" -U "$owner" --auth=trust -E UTF8 --no-sync > "$work/initdb.log" 2>&1 || {
  cat "$work/initdb.log" >&2
  echo "with_postgres: initdb failed" >&2
  exit 1
}

settings="-c fsync=off -c max_connections=300 ${KELVO_PG_SETTINGS:-}"
# Ports from a range picked by our process id; the next one is tried while one is taken.
base=$(( 20000 + $$ % 20000 ))
port=""
for i in 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19; do
  try=$(( base + i * 37 ))
  if as_db_user "$bin/pg_ctl" -D "$data/db" -w -t 30 -l "$data/server.log" \
      -o "-c listen_addresses=127.0.0.1 -p $try -k $data $settings" \
      start > /dev/null 2>&1; then
    port=$try
    break
  fi
done
if [ -z "$port" ]; then
  cat "$data/server.log" >&2 || true
  echo "with_postgres: PostgreSQL did not start" >&2
  exit 1
fi

export KELVO_TEST_DB="postgresql://$owner@127.0.0.1:$port/postgres"
export KELVO_TEST_DB_PID="$(head -n 1 "$data/db/postmaster.pid")"
echo "with_postgres: cluster on 127.0.0.1:$port"
status=0
"$@" || status=$?
exit $status
