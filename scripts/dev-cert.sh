#!/bin/sh
# Makes a self-signed certificate for a development server on this machine:
#   scripts/dev-cert.sh [DIR]   writes DIR/kelvo-dev.crt and DIR/kelvo-dev.key (default: build/dev-cert)
# The game trusts it through its CA-file setting; never use it for a public server.
set -eu
dir=${1:-build/dev-cert}
mkdir -p "$dir"
umask 077
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 825 \
  -subj "/CN=kelvo development server" \
  -addext "subjectAltName=IP:127.0.0.1,DNS:localhost" \
  -addext "basicConstraints=critical,CA:TRUE" \
  -keyout "$dir/kelvo-dev.key" -out "$dir/kelvo-dev.crt" 2>/dev/null
chmod 644 "$dir/kelvo-dev.crt"
echo "$dir/kelvo-dev.crt"
echo "$dir/kelvo-dev.key"
