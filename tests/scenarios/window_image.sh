#!/usr/bin/env bash
# Takes the game's own shot of its screen in a window on a private X server, then grabs what
# the X server shows in that window (ImageMagick's import) as soon as the shot is written:
# window_image.sh BINARY WORKDIR leaves WORKDIR/shot.png and WORKDIR/window.png. Exits 77
# when Xvfb, xdotool or import is missing, else with the game's status.
set -euo pipefail
binary="$1"
work="$2"
command -v Xvfb >/dev/null && command -v xdotool >/dev/null && command -v import >/dev/null ||
  exit 77

source "$(dirname "${BASH_SOURCE[0]}")/private_x_server.sh"

printf 'wait 2\nshot %s\nwait 8\n' "$work/shot.png" >"$work/script.txt"
"$binary" --size 270x480 --level 2 --data-dir "$work/data" --script "$work/script.txt" \
  >"$work/game.log" 2>&1 &
game=$!
window=$(timeout 60 xdotool search --sync --pid "$game" | head -n1)
for _ in $(seq 600); do
  [ -s "$work/shot.png" ] && break
  sleep 0.05
done
[ -s "$work/shot.png" ] || { echo "the game wrote no shot" >&2; exit 1; }
import -window "$window" "$work/window.png"
status=0
wait "$game" || status=$?
game=""
exit "$status"
