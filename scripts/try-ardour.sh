#!/usr/bin/env bash
# Opens a deliverable's editor (quadrell_ms's unless named) in Ardour
# (Debian's package) on a private Xvfb and keeps a screenshot: a look at the
# editor in a real host, by hand, not a test (CI does not run it). Run as root
# from the repository folder after a release build:
#
#   bash scripts/try-ardour.sh [BUILD-FOLDER [OUT-FOLDER [undo | DELIVERABLE]]]
#
# It installs ardour, jackd2 (its dummy driver is the audio engine), xvfb,
# xdotool and imagemagick when they are missing, lays the built library and
# its data folder into a plug-in folder of the output folder's own, and runs
# Ardour with a home folder there too, so that it scans only that plug-in
# and touches no one's settings. Ardour is driven through its first screens
# with xdotool at the positions its dialogs have on a 1600 x 1000 screen:
# the audio system (JACK), the mixer, the master bus's plug-in selector, and
# the plug-in, which Ardour opens with its editor. The screenshot is
# OUT-FOLDER/ardour.png; Ardour's output is in OUT-FOLDER/ardour.log.
#
# With "undo" (quadrell_ms only) it then drags the mid channel's Pre knob up, undoes that with
# the editor's own Undo button and saves the session after each step: Ardour's
# control of the parameter (as the saved session holds it) has to follow the
# undo back to where it started (screenshots dragged.png and undone.png).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/release}
out=${2:-out/try-ardour}
mode=${3:-}
name=quadrell_ms
if [ -n "$mode" ] && [ "$mode" != undo ]; then
  name=$mode
  mode=
fi
library="$build/deliverables/$name.so"
if [ ! -f "$library" ]; then
  echo "try-ardour: $library is missing (build first: cmake --build $build)" >&2
  exit 1
fi

# The name Ardour lists the plug-in by and gives its editor's window.
effect=$("$build/tools/vsthost" info "$library" | sed -n 's/^name: //p')

source scripts/install-packages.sh
install_missing try-ardour ardour jackd2 xvfb xdotool imagemagick

rm -rf "$out"
mkdir -p "$out"
out=$(realpath "$out")
home="$out/home"
mkdir -p "$home/vst" "$home/vst3" "$home/.config/ardour7"
cp "$library" "$home/vst/"
cp -r "$build/deliverables/$name data" "$home/vst/"
# Only the plug-in folder above is scanned; the marker file skips the first-run wizard.
cat >"$home/.config/ardour7/config" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<Ardour>
  <Config>
    <Option name="plugin-path-lxvst" value="$home/vst"/>
    <Option name="plugin-path-vst3" value="$home/vst3"/>
  </Config>
</Ardour>
EOF
touch "$home/.config/ardour7/.a7"
export HOME="$home"
export XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache" XDG_DATA_HOME="$home/.local/share"

ardour7-new_session "$out/session" tryout >"$out/new-session.log" 2>&1

pids=()
cleanup() {
  for pid in "${pids[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  sleep 1
  for pid in "${pids[@]}"; do
    kill -9 "$pid" 2>/dev/null || true
  done
}
trap cleanup EXIT

# A display of its own: Xvfb picks a free number and writes it once it accepts connections.
exec 3>"$out/display"
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  [ -s "$out/display" ] && break
  sleep 0.1
done
export DISPLAY=":$(head -n1 "$out/display")"
echo "try-ardour: Xvfb on $DISPLAY"

# A JACK server of its own name, which Ardour finds through JACK_DEFAULT_SERVER: another run at the same
# time (its server "default" would be the same) neither takes nor stops this one.
export JACK_DEFAULT_SERVER="try-ardour-$$"
jackd -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 1024 >"$out/jackd.log" 2>&1 &
pids+=($!)
sleep 2

ardour --no-announcements --no-splash "$out/session/tryout.ardour" >"$out/ardour.log" 2>&1 &
pids+=($!)

# A text as a regular expression that matches it as it stands: xdotool reads window names as regular
# expressions, and plug-in names hold parentheses ("Linear Phase EQ (Stereo").
plain_text_pattern() {
  printf '%s' "$1" | sed 's/[][\\.^$*+?(){}|]/\\&/g'
}
# Waits (at most $2 seconds) for a window whose name holds the text $1.
wait_for_window() {
  timeout "$2" xdotool search --sync --onlyvisible --name "$(plain_text_pattern "$1")" >/dev/null 2>&1
}
# Clicks at a screen position, then gives Ardour $3 seconds (2 when not given).
click() {
  xdotool mousemove "$1" "$2" click 1
  sleep "${3:-2}"
}

# The audio system: JACK (the running dummy server), then "Connect to JACK".
wait_for_window "Audio/MIDI Setup" 60 || sleep 15
click 807 358 1
click 807 380
click 1086 659 15
# The note on locked memory, if it comes; then the mixer, and a double click on the master bus's processor
# box opens the plug-in selector (after a scan of the plug-in folder, which Ardour asks for).
click 1253 729 3
click 1326 73 3
xdotool mousemove 1291 228 click --repeat 2 --delay 80 1
sleep 4
click 1443 291 10
# Every plug-in, found by its name, added and inserted: Ardour opens its editor.
click 1201 544 1
click 951 419 1
xdotool type --delay 50 "$effect"
sleep 2
xdotool mousemove 880 54 click --repeat 2 --delay 80 1
sleep 1
click 1533 628 1
if ! wait_for_window "$effect" 60; then
  import -window root "$out/ardour.png"
  echo "try-ardour: no editor window of the plug-in; see $out/ardour.png and $out/ardour.log" >&2
  exit 1
fi
# The editor idles every 40 ms; a few seconds show it settled.
sleep 5
import -window root "$out/ardour.png"
editor=$(xdotool search --onlyvisible --name "$(plain_text_pattern "$effect")" | head -n1)
echo "try-ardour: the editor window: $(xdotool getwindowname "$editor") $(xdotool getwindowgeometry "$editor" | tr '\n' ' ')"
echo "try-ardour: screenshot in $out/ardour.png"
[ "$mode" = undo ] || exit 0

# Saves through the Session menu; prints Ardour's value of the "Pre (M)" control as the session holds it.
save_and_read() {
  click 29 12 1.5
  click 42 113 3
  grep -o '<Controllable name="Pre (M)"[^>]*' "$out/session/tryout.ardour" | grep -o 'value="[^"]*"' |
    cut -d'"' -f2
}
start=$(save_and_read)
# The knob under "Pre" of the mid channel, dragged up; then the Undo button of the skin's top row.
xdotool mousemove 488 463 mousedown 1
for dy in 10 20 30 40 50 60; do
  xdotool mousemove 488 $((463 - dy))
  sleep 0.2
done
xdotool mouseup 1
sleep 2
import -window root "$out/dragged.png"
dragged=$(save_and_read)
click 917 394 3
import -window root "$out/undone.png"
undone=$(save_and_read)
echo "try-ardour: Ardour's Pre (M): ${start:-?} at the start, ${dragged:-?} after the drag, ${undone:-?} after the undo"
if [ -z "$start" ] || [ "$dragged" = "$start" ] || [ "$undone" != "$start" ]; then
  echo "try-ardour: Ardour's control did not follow the drag and the undo; see $out/dragged.png, $out/undone.png" >&2
  exit 1
fi
