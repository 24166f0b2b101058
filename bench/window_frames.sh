#!/usr/bin/env bash
# Window frame times through the demo level's stations on a private X server (Mesa's software
# GPU unless the machine has another): window_frames.sh BINARY WIDTHxHEIGHT [RUNS] [-- FLAGS]
# Plays the demo script's level part (StartButton to the showroom's checks) in a window of
# that size, RUNS times (default 3), and prints, per run, the median, p90 and p99 of frame_ms
# and main_ms over the frames in the stations' states, with the machine's load. FLAGS go to
# the game (e.g. --scene-scale off for the full-size anchor). Exits 77 without Xvfb.
set -euo pipefail
binary="$1"
size="$2"
runs="${3:-3}"
shift 2
[ $# -gt 0 ] && [ "$1" != "--" ] && shift
[ "${1:-}" = "--" ] && shift
flags=("$@")
command -v Xvfb >/dev/null || { echo "window_frames: needs Xvfb" >&2; exit 77; }
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
width="${size%x*}"
height="${size#*x}"
work="$(mktemp -d)"
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  [ -n "$xvfb" ] && wait "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Room for the whole window at its size: the game fits its window inside 90% of the desktop.
exec 3> >(cat >"$work/display")
Xvfb -displayfd 3 -screen 0 "$((width * 12 / 10 + 64))x$((height * 12 / 10 + 64))x24" \
  -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
exec 3>&-
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { echo "window_frames: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")" SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=x11

# The level part of the demo, its screen pixels scaled from the 1080-wide screen it was
# written for (named targets follow the screen by themselves).
demo="$root/src/content/scripts/demo.txt"
{
  echo "until state Menu 20"
  echo "note setting money 100"
  echo "note setting SavedPictureCount 0"
  echo "frames 30"
  sed -n '/^click StartButton$/,$p' "$demo" | awk -v s="$(echo "$width / 1080" | bc -l)" '
    function px(v) { return v ~ /^-?[0-9]+$/ ? int(v * s + (v < 0 ? -0.5 : 0.5)) : v }
    # down|move X Y [S], down|move @NAME [DX DY] [S], scrub @NAME S [DX DY]
    ($1 == "down" || $1 == "move") && $2 !~ /^@/ { $2 = px($2); $3 = px($3) }
    ($1 == "down" || $1 == "move") && $2 ~ /^@/ && NF >= 4 { $3 = px($3); $4 = px($4) }
    $1 == "scrub" && NF >= 5 { $4 = px($4); $5 = px($5) }
    { print }'
} >"$work/level.txt"

for run in $(seq "$runs"); do
  rm -rf "$work/data" "$work/frames.jsonl"
  mkdir -p "$work/data"
  load="$(cut -d' ' -f1-3 /proc/loadavg)"
  status=0
  (cd "$work/data" && "$binary" --size "$size" --data-dir "$work/data" --script "$work/level.txt" \
    --frame-stats "$work/frames.jsonl" "${flags[@]}" >"$work/game.log" 2>&1) || status=$?
  if [ "$status" -ne 0 ]; then
    echo "window_frames: run $run failed ($status):" >&2
    tail -n 5 "$work/game.log" >&2
    continue
  fi
  python3 - "$work/frames.jsonl" "$size" "$run" "$load" "${flags[*]:-}" <<'PY'
import json, sys
path, size, run, load, flags = sys.argv[1:6]
stations = {"Cutting", "Idle", "Shower", "Wash", "Dry", "Fan", "Acc", "Showroom"}
frames = [json.loads(l) for l in open(path)]
# The frames in the stations' states, the load frames between them left out.
rows = [f for f in frames if f["state"] in stations and f["load_ms"] < 5]
def q(values, p):
    values = sorted(values)
    return values[min(len(values) - 1, int(p * len(values)))]
fm = [f["frame_ms"] for f in rows]
mm = [f["main_ms"] for f in rows]
sc = [f.get("scene_scale", 1.0) for f in rows]
within = sum(1 for v in fm if v <= 1000 / 60 + 0.05) / max(len(fm), 1)
print(f"{size} run {run} [{flags or 'default'}] load {load}: {len(rows)} frames; frame_ms "
      f"median {q(fm, .5):.1f} p90 {q(fm, .9):.1f} p99 {q(fm, .99):.1f} max {max(fm):.1f}; "
      f"main_ms median {q(mm, .5):.1f} p99 {q(mm, .99):.1f}; {100 * within:.0f}% within 16.7 ms; "
      f"scene scale median {q(sc, .5):.3f} min {min(sc):.3f}")
PY
done
