#!/bin/sh
# Load figures of kelvo-server with wrk on loopback, beside nginx serving a static file of the
# same size in the same run (the limit to compare against). Writes a table to stdout.
#   sh bench/server_load.sh [BUILD_DIR] [SECONDS] [REPEAT]   (defaults: build, 30, 1)
# Parts: nginx static file; GET of a user record and PUT of a 2 KiB backup on SQLite (one
# process, TLS); the same through nginx on two processes sharing a throwaway PostgreSQL; the
# registration rate on two cores. 64 keep-alive connections each, rate limits off. Each line
# runs REPEAT times and shows the medians.
# Everything on the serving side (nginx, kelvo-server, PostgreSQL) shares the cores in
# SERVER_CPUS, and wrk gets CLIENT_CPUS, so the two compare on equal cores (taskset lists,
# defaults 0-3 and 4-7).
set -eu
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
seconds=${2:-30}
repeat=${3:-1}
server=$build/server/kelvo-server
server_cpus=${SERVER_CPUS:-0-3}
client_cpus=${CLIENT_CPUS:-4-7}
[ -x "$server" ] || { echo "server_load: build $server first" >&2; exit 1; }

if [ -z "${KELVO_TEST_DB:-}" ]; then
  # Run again inside a throwaway PostgreSQL cluster for the PostgreSQL part, all of it on the
  # serving cores.
  exec taskset -c "$server_cpus" sh tests/server/with_postgres.sh "$build/bench-pg" \
    sh "$0" "$build" "$seconds" "$repeat"
fi
# The first two serving cores, for the registrations.
reg_cpus=$(grep Cpus_allowed_list /proc/self/status | awk '{print $2}' | tr ',' '\n' |
  awk -F- '{for (c = $1; c <= ($2 == "" ? $1 : $2); c++) print c}' | head -n 2 | paste -sd, -)
client_threads=$(taskset -c "$client_cpus" nproc)
echo "Serving cores $server_cpus ($(nproc)), wrk on $client_cpus ($client_threads threads);" \
  "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"

work=$(mktemp -d /tmp/kelvo-load.XXXXXX)
chmod 755 "$work"  # nginx's workers read the static file
pids=""
cleanup() {
  for p in $pids; do kill "$p" 2> /dev/null || true; done
  [ -f "$work/nginx.pid" ] && nginx -p "$work" -c nginx.conf -s stop 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

sh scripts/dev-cert.sh "$work" > /dev/null
cert=$work/kelvo-dev.crt key=$work/kelvo-dev.key
app=$(sed -n 's/.*"apiToken": *"\([^"]*\)".*/\1/p' data/settings.json)
printf '%s\n' "$app" > "$work/app-token"
common="--app-token-file $work/app-token --rate-address 0 --rate-account 0 --rate-password 0"

# A free loopback port: ask the server itself for one, then reuse the number.
start() { # name args...: starts a server, sets $port
  name=$1
  shift
  "$@" > /dev/null 2> "$work/$name.err" &
  pids="$pids $!"
  for _ in $(seq 100); do
    port=$(sed -n 's/.*listening on 127.0.0.1:\([0-9]*\).*/\1/p' "$work/$name.err")
    [ -n "$port" ] && return 0
    sleep 0.1
  done
  cat "$work/$name.err" >&2
  exit 1
}

# wrk_run label url [wrk args]: prints "label | requests/s | p99 | errors", medians of $repeat
wrk_run() {
  label=$1
  shift
  : > "$work/runs"
  errors=""
  for _ in $(seq "$repeat"); do
    out=$(taskset -c "$client_cpus" wrk -t "$client_threads" -c 64 -d "${seconds}s" --latency "$@")
    rps=$(echo "$out" | awk '/Requests\/sec/ {print $2}')
    # p99 in ms, whatever unit wrk chose
    p99=$(echo "$out" | awk '$1 == "99%" {v = $2; u = v; sub(/[0-9.]+/, "", u); sub(/[a-z]+$/, "", v);
      print (u == "us" ? v / 1000 : u == "s" ? v * 1000 : v)}')
    echo "$rps $p99" >> "$work/runs"
    errors="$errors$(echo "$out" | awk '/Non-2xx|Socket errors/ {print}' | tr '\n' ' ')"
  done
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

# 64 accounts for the PUTs, one a connection or so, written as a Lua table for wrk.
accounts() { # base_url lua_file
  echo "return {" > "$2"
  for _ in $(seq 64); do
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
local i = 0
request = function()
  i = i % #accounts + 1
  local a = accounts[i]
  return wrk.format("PUT", "/api/user/" .. a.id, {
    ["token"] = "$app", ["Authorization"] = "Bearer " .. a.token,
    ["Content-Type"] = "application/json; charset=UTF-8"}, body)
end
LUA
}

echo "| What | Requests/s | p99 latency | Errors |"
echo "|---|---|---|---|"

# SQLite, one process, TLS.
start sqlite "$server" --listen 127.0.0.1:0 --cert "$cert" --key "$key" --db "$work/kelvo.sqlite" \
  --access-log "$work/access-sqlite.log" $common
sqlite_port=$port
register "https://127.0.0.1:$sqlite_port"
curl -sS --cacert "$cert" -X PUT -H "token: $app" -H "Authorization: Bearer $access" \
  -H "Content-Type: application/json; charset=UTF-8" --data-binary "@$work/put.json" \
  "https://127.0.0.1:$sqlite_port/api/user/$id" > /dev/null
curl -sS --cacert "$cert" -H "token: $app" -H "Authorization: Bearer $access" \
  "https://127.0.0.1:$sqlite_port/api/user/$id" > "$work/record.json"

# nginx: a static file as large as that record, over TLS, on its own port.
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
# The two PostgreSQL processes come later; their upstream site is added now from the shipped one.
for i in 1 2; do
  start "pg$i" "$server" --http --listen 127.0.0.1:0 --db "$KELVO_TEST_DB" --trusted-proxy 127.0.0.1 \
    --access-log "$work/access-pg$i.log" $common
  eval "pg${i}_port=$port"
done
front_port=$(( nginx_port + 1 ))
sed -e "s/127.0.0.1:8081/127.0.0.1:$pg1_port/" -e "s/127.0.0.1:8082/127.0.0.1:$pg2_port/" \
  -e "s/listen 443 ssl;/listen 127.0.0.1:$front_port ssl;/" -e "/listen \[::\]:443/d" \
  -e "s#/etc/ssl/kelvo/fullchain.pem#$cert#" -e "s#/etc/ssl/kelvo/privkey.pem#$key#" \
  server/deploy/nginx-kelvo.conf > "$work/front.conf"
cat > "$work/nginx.conf" <<NGINX
daemon on;
pid $work/nginx.pid;
error_log $work/error.log;
worker_processes $(nproc);
events { worker_connections 4096; }
http {
  access_log off;
  client_body_temp_path $work/body;
  proxy_temp_path $work/proxy;
  fastcgi_temp_path $work/fcgi;
  uwsgi_temp_path $work/uwsgi;
  scgi_temp_path $work/scgi;
  include $work/site.conf;
  include $work/front.conf;
}
NGINX
nginx -p "$work" -c nginx.conf

wrk_run "nginx, static file of $(wc -c < "$work/www/record.json") bytes" \
  "https://127.0.0.1:$nginx_port/record.json"
wrk_run "GET user record, SQLite, 1 process" -H "token: $app" -H "Authorization: Bearer $access" \
  "https://127.0.0.1:$sqlite_port/api/user/$id"
accounts "https://127.0.0.1:$sqlite_port" "$work/accounts-sqlite.lua"
put_script "$work/accounts-sqlite.lua" > "$work/put-sqlite.lua"
wrk_run "PUT 2 KiB backup, SQLite, 1 process" -s "$work/put-sqlite.lua" \
  "https://127.0.0.1:$sqlite_port/"
# The write-ahead log must stay bounded under steady writes.
wal_bytes=$(stat -c %s "$work/kelvo.sqlite-wal" 2> /dev/null || echo 0)

register "https://127.0.0.1:$front_port"
curl -sS --cacert "$cert" -X PUT -H "token: $app" -H "Authorization: Bearer $access" \
  -H "Content-Type: application/json; charset=UTF-8" --data-binary "@$work/put.json" \
  "https://127.0.0.1:$front_port/api/user/$id" > /dev/null
wrk_run "GET user record, PostgreSQL, 2 processes behind nginx" -H "token: $app" \
  -H "Authorization: Bearer $access" "https://127.0.0.1:$front_port/api/user/$id"
accounts "https://127.0.0.1:$front_port" "$work/accounts-pg.lua"
put_script "$work/accounts-pg.lua" > "$work/put-pg.lua"
wrk_run "PUT 2 KiB backup, PostgreSQL, 2 processes behind nginx" -s "$work/put-pg.lua" \
  "https://127.0.0.1:$front_port/"

# Registration on two cores with the default Argon2id cost.
start reg taskset -c "$reg_cpus" "$server" --listen 127.0.0.1:0 --cert "$cert" --key "$key" \
  --db "$work/reg.sqlite" --access-log off $common
basic=$(printf '{"id":0,"game":"kelvo","password":"benchpassword1"}' | base64 -w0)
cat > "$work/reg.lua" <<LUA
wrk.method = "POST"
wrk.body = ""
LUA
seconds_saved=$seconds
seconds=$(( seconds < 10 ? seconds : 10 ))
out=$(taskset -c "$client_cpus" wrk -t 2 -c 8 -d "${seconds}s" --latency -s "$work/reg.lua" -H "token: $app" \
  -H "Authorization: Basic $basic" "https://127.0.0.1:$port/api/user")
seconds=$seconds_saved
printf '| Registrations on 2 cores (Argon2id default cost) | %s | %s | %s |\n' \
  "$(echo "$out" | awk '/Requests\/sec/ {print $2}')" "$(echo "$out" | awk '$1 == "99%" {print $2}')" \
  "$(echo "$out" | awk '/Non-2xx|Socket errors/ {print}' | tr '\n' ' ')"

n=$(cat "$work"/rps-nginx*)
g=$(cat "$work"/rps-GET_user_record__SQLite*)
pg=$(cat "$work"/rps-GET_user_record__PostgreSQL*)
echo
echo "GET on SQLite / nginx static: $(awk "BEGIN {printf \"%.0f%%\", 100 * $g / $n}")"
echo "GET on PostgreSQL, 2 processes / GET on SQLite, 1 process: $(awk "BEGIN {printf \"%.2f\", $pg / $g}")"
echo "SQLite write-ahead log after the PUTs: $wal_bytes bytes"
echo "Load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
