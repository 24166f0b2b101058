#!/usr/bin/env bash
# Plays a short window session on a private X server, the pointer moved by xdotool as a
# player's mouse would, and records it: window_session.sh BINARY WORKDIR.
# Leaves WORKDIR/played (data) and WORKDIR/session.txt; exits 77 when Xvfb or xdotool is
# missing, else with the game's status.
set -euo pipefail
binary="$1"
work="$2"
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || exit 77

# -displayfd picks a free display and says which, so parallel runs never share one.
exec 3> >(cat >"$work/display")
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
exec 3>&-
game=""
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=x11  # the tests ask for offscreen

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
