#!/bin/sh
# Every #include follows the folder ranking in docs/architecture.md: a folder includes only its
# own files and those of lower-ranked folders. Library headers (SDL, curl, SQLite) appear only
# under src/platform. Prints each include against the ranking and fails when there is one.
set -eu
cd "$(dirname "$0")/.."
rank() {
  case "$1" in
    platform/core/*) echo "0 platform/core" ;;
    platform/nrbf/*) echo "1 platform/nrbf" ;;
    platform/ui/*) echo "1 platform/ui" ;;
    platform/services/*) echo "2 platform/services" ;;
    platform/video/*) echo "2 platform/video" ;;
    platform/render/*) echo "3 platform/render" ;;
    platform/hosts/*) echo "4 platform/hosts" ;;
    game/*) echo "9 game" ;;
    state/*) echo "10 state" ;;
    board/*) echo "11 board" ;;
    online/*) echo "12 online" ;;
    ads/*) echo "13 ads" ;;
    menus/*) echo "14 menus" ;;
    app/*) echo "15 app" ;;
    *) echo "99 other" ;;
  esac
}
bad=0
for file in $(find src -name '*.cpp' -o -name '*.h' | sort); do
  own=${file#src/}
  set -- $(rank "$own")
  ownRank=$1 ownRoom=$2
  for inc in $(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file"); do
    [ -e "src/$inc" ] || continue  # beside the file, or generated
    set -- $(rank "$inc")
    if [ "$2" != "$ownRoom" ] && [ "$1" -ge "$ownRank" ]; then
      echo "$file includes $inc: $2 is not below $ownRoom"
      bad=1
    fi
  done
  # The rules know nothing of the engine but its shared generator, so a seed deals as before.
  case "$own" in
    game/*)
      if grep -n '^#include "platform/' "$file" | grep -v '"platform/core/random.h"'; then
        echo "$file: the rules include the engine"
        bad=1
      fi
      ;;
  esac
  case "$own" in
    platform/*) ;;
    *)
      if grep -nE '^#include <(SDL|curl/|sqlite3|libpq|sodium|fontconfig|libsecret|openssl)' "$file"; then
        echo "$file: a library header outside src/platform"
        bad=1
      fi
      ;;
  esac
done
[ "$bad" -eq 0 ] && echo "includes follow the ranking"
exit "$bad"
