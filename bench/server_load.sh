#!/bin/sh
# Load figures of kelvo-server with wrk on loopback, beside nginx serving a static file of the
# same size in the same run (the limit to compare against). Writes a table to stdout.
#   sh bench/server_load.sh [BUILD_DIR] [SECONDS] [REPEAT]   (defaults: build, 30, 1)
# Parts: nginx static file; GET of a user record and PUT of a 2 KiB backup on SQLite (one
# process, TLS); the same through nginx on two processes sharing a throwaway PostgreSQL (fsync
# and synchronous_commit on, as in production); the registration rate on two cores. 64
# keep-alive connections each, rate limits off. Each line runs REPEAT times and shows the
# medians, and the PostgreSQL lines are followed by the CPU each part spent a request.
# Cores (taskset lists; the defaults fit 15 cores):
#   CLIENT_CPUS (3-5): wrk, one thread a core, for every line.
#   SERVER_CPUS (0-2): the SQLite process, the static nginx, the registrations (its first two).
#   The PostgreSQL lines run in the shapes listed in SHAPES ("scale-out scale-out-early-ack equal"):
#   - scale-out: as on machines of their own, each the size of the SQLite process's: the two
#     kelvo-servers on SERVER1_CPUS (0-2) and SERVER2_CPUS (6-8), nginx on NGINX_CPUS (9-11),
#     PostgreSQL on DB_CPUS (12-14). This is the set-up PostgreSQL is for.
#   - equal: nginx, both kelvo-servers and PostgreSQL all on SERVER_CPUS, the cores the SQLite
#     process had alone: the three tiers on one machine the size of the embedded one.
#   - scale-out-early-ack: scale-out, with PostgreSQL answering a commit before its log is
#     flushed (flushed within 10 ms), as SQLite's store does: the same durability on both sides.
# ONLY=pg leaves out the static nginx and the registrations (the SQLite lines stay: the ratios
# need them). ONLY=sqlite runs the static nginx and the SQLite lines; ONLY=put the SQLite PUT
# line alone; ONLY=many the lines with many connections alone.
# MANY ("1000 5000"): the SQLite GET is also run with each of these numbers of connections, beside
# the static nginx with as many, and the SQLite process's resident memory is shown before, at the
# end of the run and a few seconds after its connections closed.
# PUT_ACCOUNTS=shared: every wrk thread writes the same 64 accounts (the default gives each
# thread 64 of its own; see accounts() below).
set -eu
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
seconds=${2:-30}
repeat=${3:-1}
server=$build/server/kelvo-server
server_cpus=${SERVER_CPUS:-0-2}
client_cpus=${CLIENT_CPUS:-3-5}
server1_cpus=${SERVER1_CPUS:-0-2}
server2_cpus=${SERVER2_CPUS:-6-8}
nginx_cpus=${NGINX_CPUS:-9-11}
db_cpus=${DB_CPUS:-12-14}
shapes=${SHAPES:-scale-out scale-out-early-ack equal}
only=${ONLY:-}
many=${MANY:-1000 5000}
[ -x "$server" ] || { echo "server_load: build $server first" >&2; exit 1; }

if [ -z "${KELVO_TEST_DB:-}" ] && [ "$only" != put ] && [ "$only" != sqlite ] &&
  [ "$only" != many ]; then
  # Run again inside a throwaway PostgreSQL cluster, durable as a production one, with the
  # vacuum settings of server/deploy/README.md.
  settings="-c fsync=on -c synchronous_commit=on -c autovacuum_naptime=1s -c track_wal_io_timing=on"
  KELVO_PG_SETTINGS=$settings \
    exec sh tests/server/with_postgres.sh "$build/bench-pg" sh "$0" "$build" "$seconds" "$repeat"
fi
cores() { taskset -c "$1" nproc; }
# The first two serving cores, for the registrations.
reg_cpus=$(taskset -c "$server_cpus" grep Cpus_allowed_list /proc/self/status | awk '{print $2}' |
  tr ',' '\n' | awk -F- '{for (c = $1; c <= ($2 == "" ? $1 : $2); c++) print c}' | head -n 2 |
  paste -sd, -)
client_threads=$(cores "$client_cpus")
echo "SQLite on cores $server_cpus ($(cores "$server_cpus")), wrk on $client_cpus" \
  "($client_threads threads); PostgreSQL shapes: $shapes;" \
  "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"

work=$(mktemp -d /tmp/kelvo-load.XXXXXX)
chmod 755 "$work"  # nginx's workers read the static file
pids=""
nginxes=""
cleanup() {
  for p in $pids; do kill "$p" 2> /dev/null || true; done
  for n in $nginxes; do nginx -p "$n" -c nginx.conf -s stop 2> /dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

sh scripts/dev-cert.sh "$work" > /dev/null
cert=$work/kelvo-dev.crt key=$work/kelvo-dev.key
app=$(sed -n 's/.*"apiToken": *"\([^"]*\)".*/\1/p' data/settings.json)
printf '%s\n' "$app" > "$work/app-token"
common="--app-token-file $work/app-token --dev --rate-address 0 --rate-account 0 --rate-password 0"

# A free loopback port: ask the server itself for one, then reuse the number.
start() { # name args...: starts a server, sets $port and $pid
  name=$1
  shift
  "$@" > /dev/null 2> "$work/$name.err" &
  pid=$!
  pids="$pids $pid"
  for _ in $(seq 100); do
    port=$(sed -n 's/.*listening on 127.0.0.1:\([0-9]*\).*/\1/p' "$work/$name.err")
    [ -n "$port" ] && return 0
    sleep 0.1
  done
  cat "$work/$name.err" >&2
  exit 1
}

# nginx_start name cpus site_conf: an nginx of its own, one worker a core of `cpus`.
nginx_start() {
  dir=$work/$1
  mkdir -p "$dir"
  cat > "$dir/nginx.conf" <<NGINX
daemon on;
pid $dir/nginx.pid;
error_log $dir/error.log;
worker_processes $(cores "$2");
events { worker_connections 4096; }
http {
  access_log off;
  client_body_temp_path $dir/body;
  proxy_temp_path $dir/proxy;
  fastcgi_temp_path $dir/fcgi;
  uwsgi_temp_path $dir/uwsgi;
  scgi_temp_path $dir/scgi;
  include $3;
}
NGINX
  taskset -c "$2" nginx -p "$dir" -c nginx.conf
  nginxes="$nginxes $dir"
}
nginx_stop() { # waits until it is gone, so the next one may take its port
  pid=$(cat "$work/$1/nginx.pid")
  nginx -p "$work/$1" -c nginx.conf -s stop
  while kill -0 "$pid" 2> /dev/null; do sleep 0.1; done
}

# The CPU time (clock ticks) of processes and their children: "pid ticks" lines. Children come
# and go (PostgreSQL's autovacuum workers), so one that has gone is left out.
ticks() {
  for p in "$@"; do
    for q in "$p" $(ps -o pid= --ppid "$p" 2> /dev/null); do
      cat "/proc/$q/stat" 2> /dev/null | sed 's/.*) //' | awk -v q="$q" '{print q, $12 + $13}'
    done
  done
}
# us_per_request before_file after_file requests: the CPU of the processes in `after` since
# `before` (a process that is new counts from 0), in microseconds a request.
us_per_request() {
  awk -v n="$3" -v hz="$(getconf CLK_TCK)" 'NR == FNR {b[$1] = $2; next}
    {t += $2 - ($1 in b ? b[$1] : 0)} END {printf "%.0f", t / hz * 1e6 / n}' "$1" "$2"
}

# wrk_run label url [wrk args]: prints "label | requests/s | p99 | errors", medians of $repeat;
# the requests made in all go to $work/requests. $conns connections (64 unless set).
wrk_run() {
  label=$1
  shift
  : > "$work/runs"
  errors=""
  requests=0
  for _ in $(seq "$repeat"); do
    out=$(taskset -c "$client_cpus" wrk -t "$client_threads" -c "${conns:-64}" -d "${seconds}s" \
      --latency "$@")
    rps=$(echo "$out" | awk '/Requests\/sec/ {print $2}')
    requests=$(( requests + $(echo "$out" | awk '/requests in/ {print $1}') ))
    # p99 in ms, whatever unit wrk chose
    p99=$(echo "$out" | awk '$1 == "99%" {v = $2; u = v; sub(/[0-9.]+/, "", u); sub(/[a-z]+$/, "", v);
      print (u == "us" ? v / 1000 : u == "s" ? v * 1000 : v)}')
    echo "$rps $p99" >> "$work/runs"
    errors="$errors$(echo "$out" | awk '/Non-2xx|Socket errors/ {print}' | tr '\n' ' ')"
  done
  echo "$requests" > "$work/requests"
  rps=$(sort -n -k1 "$work/runs" | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}')
  p99=$(sort -n -k2 "$work/runs" | awk '{a[NR] = $2} END {print a[int((NR + 1) / 2)]}')
  printf '| %s | %s | %s ms | %s |\n' "$label" "$rps" "$p99" "${errors:-none}"
  echo "$rps" > "$work/rps-$(echo "$label" | tr -c 'a-zA-Z0-9' '_')"
}

register() { # base_url -> sets id, access
  basic=$(printf '{"id":0,"game":"kelvo","password":"benchpassword1"}' | base64 -w0)
  reply=$(curl -sS --cacert "$cert" -X POST -H "Content-Length: 0" -H "token: $app" \
    -H "Authorization: Basic $basic" "$1/api/user")
  id=$(echo "$reply" | sed -n 's/.*"id":\([0-9]*\).*/\1/p')
  access=$(echo "$reply" | sed -n 's/.*"token":"\([0-9a-f]*\)".*/\1/p')
}

seed() { # base_url: registers (sets id, access) and stores the backup, for the GETs to read
  register "$1"
  curl -sS --cacert "$cert" -X PUT -H "token: $app" -H "Authorization: Bearer $access" \
    -H "Content-Type: application/json; charset=UTF-8" --data-binary "@$work/put.json" \
    "$1/api/user/$id" > /dev/null
}

# The accounts for the PUTs, written as a Lua table for wrk. Each wrk thread walks 64 accounts of
# its own (PUT_ACCOUNTS=sliced), so an account hardly ever has two writes in flight, as with real
# players. PUT_ACCOUNTS=shared is the earlier set-up: every thread walks the same 64 from the
# start, so two connections often write one account at once (PostgreSQL then holds the second
# on the account's row lock until the first has committed; SQLite's one writer never notices).
put_accounts=${PUT_ACCOUNTS:-sliced}
case $put_accounts in
  sliced) put_lists=$client_threads ;;
  shared) put_lists=1 ;;
  *) echo "server_load: PUT_ACCOUNTS is sliced or shared" >&2; exit 1 ;;
esac
accounts() { # base_url lua_file
  echo "return {" > "$2"
  for _ in $(seq $(( 64 * put_lists ))); do
    register "$1"
    echo "  {id = \"$id\", token = \"$access\"}," >> "$2"
  done
  echo "}" >> "$2"
}

# The 2 KiB backup as a PUT body, sent for the accounts in turn.
head -c 2048 /dev/urandom | base64 -w0 > "$work/backup.b64"
printf '{"type":"gamedata","data":"%s"}' "$(cat "$work/backup.b64")" > "$work/put.json"
put_script() { # accounts_lua > put_lua
  cat <<LUA
local accounts = dofile("$1")
local f = io.open("$work/put.json", "rb")
local body = f:read("*a")
f:close()
local lists = $put_lists
local threads = 0
function setup(thread)
  thread:set("first", (threads % lists) * 64)
  threads = threads + 1
end
local i = 0
request = function()
  i = i % 64 + 1
  local a = accounts[first + i]
  return wrk.format("PUT", "/api/user/" .. a.id, {
    ["token"] = "$app", ["Authorization"] = "Bearer " .. a.token,
    ["Content-Type"] = "application/json; charset=UTF-8"}, body)
end
LUA
}

ratio() { awk "BEGIN {printf \"%.2f\", $(cat "$work/rps-$1") / $(cat "$work/rps-$2")}"; }
static_ratio() {
  echo "GET on SQLite / nginx static: $(ratio GET_user_record__SQLite__1_process_ \
    "$(ls "$work" | sed -n 's/^rps-\(nginx.*\)/\1/p')")"
}

echo "| What | Requests/s | p99 latency | Errors |"
echo "|---|---|---|---|"

# SQLite, one process, TLS.
start sqlite taskset -c "$server_cpus" "$server" --listen 127.0.0.1:0 --cert "$cert" --key "$key" \
  --db "$work/kelvo.sqlite" --access-log "$work/access-sqlite.log" $common
sqlite_port=$port sqlite_pid=$pid
seed "https://127.0.0.1:$sqlite_port"
curl -sS --cacert "$cert" -H "token: $app" -H "Authorization: Bearer $access" \
  "https://127.0.0.1:$sqlite_port/api/user/$id" > "$work/record.json"

# nginx: a static file as large as that record, over TLS, on the SQLite process's cores.
mkdir -p "$work/www"
cp "$work/record.json" "$work/www/record.json"
nginx_port=$(( sqlite_port + 1 ))
cat > "$work/site.conf" <<NGINX
server {
  listen 127.0.0.1:$nginx_port ssl;
  ssl_certificate $cert;
  ssl_certificate_key $key;
  root $work/www;
  keepalive_requests 100000;
}
NGINX
static_label="nginx, static file of $(wc -c < "$work/www/record.json") bytes"
if [ -z "$only" ] || [ "$only" = sqlite ]; then
  nginx_start static "$server_cpus" "$work/site.conf"
  wrk_run "$static_label" "https://127.0.0.1:$nginx_port/record.json"
  nginx_stop static
fi
rss() { awk '/^VmRSS/ {printf "%.0f MB", $2 / 1024}' "/proc/$1/status"; }
if [ -z "$only" ] || [ "$only" = sqlite ] || [ "$only" = many ]; then
  # Many connections at once: the tail and the memory they cost, and whether it is returned.
  for conns in $many; do
    nginx_start static "$server_cpus" "$work/site.conf"
    wrk_run "$static_label, $conns connections" "https://127.0.0.1:$nginx_port/record.json"
    nginx_stop static
    before=$(rss "$sqlite_pid")
    wrk_run "GET user record, SQLite, 1 process, $conns connections" -H "token: $app" \
      -H "Authorization: Bearer $access" "https://127.0.0.1:$sqlite_port/api/user/$id" &
    wrk_pid=$!
    sleep $(( seconds - 1 > 1 ? seconds - 1 : 1 ))
    during=$(rss "$sqlite_pid")
    wait "$wrk_pid"
    sleep 3
    echo "SQLite process's memory with $conns connections: $before before, $during at the end" \
      "of the run, $(rss "$sqlite_pid") 3 s after they closed" >> "$work/cpu-notes"
  done
  unset conns
fi
if [ "$only" = many ]; then
  cat "$work/cpu-notes"
  exit 0
fi
if [ "$only" != put ]; then
  ticks "$sqlite_pid" > "$work/cpu-before"
  wrk_run "GET user record, SQLite, 1 process" -H "token: $app" -H "Authorization: Bearer $access" \
    "https://127.0.0.1:$sqlite_port/api/user/$id"
  ticks "$sqlite_pid" > "$work/cpu-after"
  echo "CPU a GET on SQLite: $(us_per_request "$work/cpu-before" "$work/cpu-after" \
    "$(cat "$work/requests")") us" >> "$work/cpu-notes"
fi
accounts "https://127.0.0.1:$sqlite_port" "$work/accounts-sqlite.lua"
put_script "$work/accounts-sqlite.lua" > "$work/put-sqlite.lua"
ticks "$sqlite_pid" > "$work/cpu-before"
wrk_run "PUT 2 KiB backup, SQLite, 1 process" -s "$work/put-sqlite.lua" \
  "https://127.0.0.1:$sqlite_port/"
ticks "$sqlite_pid" > "$work/cpu-after"
echo "CPU a PUT on SQLite: $(us_per_request "$work/cpu-before" "$work/cpu-after" \
  "$(cat "$work/requests")") us" >> "$work/cpu-notes"
# The write-ahead log must stay bounded under steady writes.
wal_bytes=$(stat -c %s "$work/kelvo.sqlite-wal" 2> /dev/null || echo 0)
kill "$sqlite_pid"
if [ "$only" = put ] || [ "$only" = sqlite ]; then
  [ "$only" = put ] || static_ratio
  cat "$work/cpu-notes"
  echo "SQLite write-ahead log after the PUTs: $wal_bytes bytes"
  echo "Load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
  exit 0
fi

# PostgreSQL's processes (the postmaster and its children) move to the cores of a shape; new
# backends start on the postmaster's.
pin_db() {
  [ -n "${KELVO_TEST_DB_PID:-}" ] || return 0
  for p in $KELVO_TEST_DB_PID $(ps -o pid= --ppid "$KELVO_TEST_DB_PID"); do
    taskset -a -p -c "$1" "$p" > /dev/null 2>&1 || true
  done
}

snapshot() { # before|after: the CPU of each part of the PostgreSQL set-up
  ticks "$front_pid" > "$work/cpu-nginx-$1"
  ticks "$pg1_pid" "$pg2_pid" > "$work/cpu-kelvo-$1"
  ticks ${KELVO_TEST_DB_PID:-} > "$work/cpu-db-$1"
}

# The WAL flushes so far, their time in ms and the commits: a PUT's commit waits for a flush.
# Backends hand in their counts within a second or so of their last transaction.
wal() {
  psql -Atq -F ' ' "$KELVO_TEST_DB" -c "SELECT w.wal_sync, w.wal_sync_time, d.xact_commit
    FROM pg_stat_wal w, pg_stat_database d WHERE d.datname = current_database()"
}

# The PostgreSQL lines in one shape: two processes behind nginx, fresh for each shape.
front_port=$(( sqlite_port + 2 ))
pg_lines() { # shape cpus1 cpus2 nginx_cpus db_cpus
  shape=$1
  pin_db "$5"
  start "pg1-$shape" taskset -c "$2" "$server" --http --listen 127.0.0.1:0 --db "$KELVO_TEST_DB" \
    --trusted-proxy 127.0.0.1 --access-log "$work/access-pg1.log" $common
  pg1_port=$port pg1_pid=$pid
  start "pg2-$shape" taskset -c "$3" "$server" --http --listen 127.0.0.1:0 --db "$KELVO_TEST_DB" \
    --trusted-proxy 127.0.0.1 --access-log "$work/access-pg2.log" $common
  pg2_port=$port pg2_pid=$pid
  front_port=$(( front_port + 1 ))
  sed -e "s/127.0.0.1:8081/127.0.0.1:$pg1_port/" -e "s/127.0.0.1:8082/127.0.0.1:$pg2_port/" \
    -e "s/listen 443 ssl;/listen 127.0.0.1:$front_port ssl;/" -e "/listen \[::\]:443/d" \
    -e "s#/etc/ssl/kelvo/fullchain.pem#$cert#" -e "s#/etc/ssl/kelvo/privkey.pem#$key#" \
    server/deploy/nginx-kelvo.conf > "$work/front-$shape.conf"
  nginx_start "front-$shape" "$4" "$work/front-$shape.conf"
  front_pid=$(cat "$work/front-$shape/nginx.pid")
  base="https://127.0.0.1:$front_port"
  seed "$base"
  for what in GET PUT; do
    if [ "$what" = GET ]; then
      set -- -H "token: $app" -H "Authorization: Bearer $access" "$base/api/user/$id"
      label="GET user record, PostgreSQL, 2 processes behind nginx, $shape"
    else
      accounts "$base" "$work/accounts-pg-$shape.lua"
      put_script "$work/accounts-pg-$shape.lua" > "$work/put-pg-$shape.lua"
      set -- -s "$work/put-pg-$shape.lua" "$base/"
      label="PUT 2 KiB backup, PostgreSQL, 2 processes behind nginx, $shape"
    fi
    wal > "$work/wal-before"
    snapshot before
    wrk_run "$label" "$@"
    snapshot after
    if [ "$what" = PUT ]; then
      sleep 1
      wal | awk -v s="$seconds" -v r="$repeat" -v shape="$shape" 'NR == FNR {b1 = $1; b2 = $2; b3 = $3; next}
        {n = $1 - b1; printf "WAL flushes during the PUTs on PostgreSQL, %s: %.0f a second, %.2f ms each, %.1f commits each\n",
          shape, n / (s * r), ($2 - b2) / (n ? n : 1), ($3 - b3) / (n ? n : 1)}' "$work/wal-before" - >> "$work/cpu-notes"
    fi
    n=$(cat "$work/requests")
    echo "CPU a $what on PostgreSQL, $shape: nginx" \
      "$(us_per_request "$work/cpu-nginx-before" "$work/cpu-nginx-after" "$n") us," \
      "kelvo-servers $(us_per_request "$work/cpu-kelvo-before" "$work/cpu-kelvo-after" "$n") us," \
      "PostgreSQL $(us_per_request "$work/cpu-db-before" "$work/cpu-db-after" "$n") us" \
      >> "$work/cpu-notes"
  done
  nginx_stop "front-$shape"
  kill "$pg1_pid" "$pg2_pid"
  wait "$pg1_pid" "$pg2_pid" 2> /dev/null || true
}
# SQLite answers a write once it is committed to the log, and its sync thread has it on disk
# within a few milliseconds; PostgreSQL's default answers only after the flush. This makes
# PostgreSQL answer as SQLite does (its log writer flushes every 10 ms), for a comparison at the
# same durability; the connections made after it (the next shape's servers) take it up.
commits_like_sqlite() { # on|off
  if [ "$1" = on ]; then
    psql -Atq "$KELVO_TEST_DB" -c "ALTER ROLE CURRENT_USER SET synchronous_commit = off" \
      -c "ALTER SYSTEM SET wal_writer_delay = '10ms'" -c "SELECT pg_reload_conf()" > /dev/null
  else
    psql -Atq "$KELVO_TEST_DB" -c "ALTER ROLE CURRENT_USER RESET synchronous_commit" \
      -c "ALTER SYSTEM RESET wal_writer_delay" -c "SELECT pg_reload_conf()" > /dev/null
  fi
}
for shape in $shapes; do
  case $shape in
    scale-out) pg_lines scale-out "$server1_cpus" "$server2_cpus" "$nginx_cpus" "$db_cpus" ;;
    equal) pg_lines equal "$server_cpus" "$server_cpus" "$server_cpus" "$server_cpus" ;;
    scale-out-early-ack)
      commits_like_sqlite on
      pg_lines scale-out-early-ack "$server1_cpus" "$server2_cpus" "$nginx_cpus" "$db_cpus"
      commits_like_sqlite off ;;
    *) echo "server_load: no shape $shape" >&2; exit 1 ;;
  esac
done

if [ -z "$only" ]; then
  # Registration on two cores with the default Argon2id cost.
  start reg taskset -c "$reg_cpus" "$server" --listen 127.0.0.1:0 --cert "$cert" --key "$key" \
    --db "$work/reg.sqlite" --access-log off $common
  basic=$(printf '{"id":0,"game":"kelvo","password":"benchpassword1"}' | base64 -w0)
  cat > "$work/reg.lua" <<LUA
wrk.method = "POST"
wrk.body = ""
LUA
  reg_seconds=$(( seconds < 10 ? seconds : 10 ))
  out=$(taskset -c "$client_cpus" wrk -t 2 -c 8 -d "${reg_seconds}s" --latency -s "$work/reg.lua" \
    -H "token: $app" -H "Authorization: Basic $basic" "https://127.0.0.1:$port/api/user")
  printf '| Registrations on 2 cores (Argon2id default cost) | %s | %s | %s |\n' \
    "$(echo "$out" | awk '/Requests\/sec/ {print $2}')" "$(echo "$out" | awk '$1 == "99%" {print $2}')" \
    "$(echo "$out" | awk '/Non-2xx|Socket errors/ {print}' | tr '\n' ' ')"
fi

echo
[ "$only" = pg ] || static_ratio
for shape in $shapes; do
  for what in GET PUT; do
    sqlite=$(ls "$work" | grep "^rps-${what}_.*SQLite" | sed 's/^rps-//')
    pg=$(ls "$work" | grep "^rps-${what}_.*PostgreSQL.*$(echo "$shape" | tr -c 'a-zA-Z0-9' '_')\$" |
      sed 's/^rps-//')
    echo "$what on PostgreSQL, 2 processes, $shape / SQLite, 1 process: $(ratio "$pg" "$sqlite")"
  done
done
cat "$work/cpu-notes"
echo "SQLite write-ahead log after the PUTs: $wal_bytes bytes"
echo "Load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
