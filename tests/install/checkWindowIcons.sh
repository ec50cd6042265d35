#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Starts vexa and flashtool of the runnable tree on an X display of its own (Xvfb) and checks
# that their main windows carry an icon (_NET_WM_ICON), which X11 task bars show; without one
# they show a generic icon.
# Usage: checkWindowIcons.sh DIST_DIR
set -euo pipefail
dist=$1
home=$(mktemp -d)
pid=""
server=""
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; fi
  rm -rf "$home"
}
trap cleanup EXIT

# Xvfb picks a free display itself and names it, so parallel runs never share one.
mkfifo "$home/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$home/display" >"$home/xvfb.log" 2>&1 &
server=$!
read -r display <"$home/display" || { echo "FAIL: Xvfb did not start"; cat "$home/xvfb.log"; exit 1; }
export DISPLAY=":$display"
# The display answers before any program is started on it.
until xwininfo -root >/dev/null 2>&1; do
  kill -0 "$server" 2>/dev/null || { echo "FAIL: Xvfb ended"; cat "$home/xvfb.log"; exit 1; }
  sleep 0.1
done
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
status=0

# A viewable top-level window of the program (its WM_CLASS instance) with that title. Each
# answer is read whole before it is matched (a reader that stops early would fail the pipe).
programWindow() { # PROGRAM TITLE_START
  local id
  for id in $(xwininfo -root -children | awk '$1 ~ /^0x/ { print $1 }'); do
    [[ "$(xprop -id "$id" WM_CLASS 2>/dev/null)" == *"= \"$1\""* ]] || continue
    [[ "$(xprop -id "$id" WM_NAME 2>/dev/null)" == *"= \"$2"* ]] || continue
    [[ "$(xwininfo -id "$id")" == *"Map State: IsViewable"* ]] && echo "$id" && return
  done
  return 0
}
# The icon's first two numbers, its width and height, are enough.
hasIcon() { [[ "$(xprop -id "$1" -len 8 _NET_WM_ICON 2>/dev/null)" == "_NET_WM_ICON(CARDINAL) = "* ]]; }

for program in "vexa:Harwick Audio Soft" "flashtool:Orbita DSP firmware update tool"; do
  name=${program%%:*}
  title=${program#*:}
  # Nothing of the user's: no settings, no bus; message boxes are answered unseen.
  XDG_CONFIG_HOME="$home/config" HOME="$home" VEXA_DIALOGS=auto VEXA_RS485_PORT="$home/no-bus" \
    "$dist/$name" >"$home/$name.out" 2>&1 &
  pid=$!
  # Until the window is shown (a start that fails ends the wait at once), then until it has its
  # icon: Qt may set it just after mapping the window. A window without one fails after a
  # minute, long after any machine has shown it.
  window=""
  for _ in $(seq 300); do
    kill -0 "$pid" 2>/dev/null || break
    [ -n "$window" ] || window=$(programWindow "$name" "$title")
    [ -n "$window" ] && hasIcon "$window" && break
    sleep 0.2
  done
  if [ -z "$window" ]; then
    echo "FAIL: $name showed no window \"$title...\" on $DISPLAY"
    cat "$home/$name.out" "$home/xvfb.log"
    status=1
  elif hasIcon "$window"; then
    echo "$name: the main window has an icon"
  else
    echo "FAIL: $name's main window has no icon"
    cat "$home/$name.out"
    status=1
  fi
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=""
done
exit $status
