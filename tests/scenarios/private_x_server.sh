# Sourced by the window scenarios: starts Xvfb on a display of its own, exports DISPLAY and
# the SDL drivers a real window needs, and stops the server, and the game if `game` names
# one, when the script exits. Expects `work` to name the scenario's directory.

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
