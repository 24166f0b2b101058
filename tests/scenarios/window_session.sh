#!/usr/bin/env bash
# Plays a short window session on a private X server, the pointer moved by xdotool as a
# player's mouse would, and records it: window_session.sh BINARY WORKDIR.
# Leaves WORKDIR/played (data) and WORKDIR/session.txt; exits 77 when Xvfb or xdotool is
# missing, else with the game's status.
set -euo pipefail
binary="$1"
work="$2"
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || exit 77

source "$(dirname "${BASH_SOURCE[0]}")/private_x_server.sh"

printf 'wait 10\n' >"$work/window.txt"
"$binary" --size 540x960 --level 2 --data-dir "$work/played" --record "$work/session.txt" \
  --script "$work/window.txt" >"$work/game.log" 2>&1 &
game=$!
window=$(timeout 60 xdotool search --sync --pid "$game" | head -n1)
sleep 2
# Two clicks, then a slow drag, as a player would with a mouse.
for y in 700 500; do
  xdotool mousemove --window "$window" 260 "$y" click 1
  sleep 0.5
done
xdotool mousemove --window "$window" 200 600 mousedown 1
for i in $(seq 1 20); do
  xdotool mousemove --window "$window" $((200 + i * 8)) $((600 - (i % 4) * 30))
  sleep 0.05
done
xdotool mouseup 1
status=0
wait "$game" || status=$?
game=""
exit "$status"
