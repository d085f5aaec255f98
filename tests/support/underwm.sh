#!/bin/sh
# underwm.sh WIDTHxHEIGHT command...: runs the command on a virtual X screen of that size with a
# real window manager (openbox), which frames, places and stacks the windows as a desktop does.
# Fails when Xvfb or openbox is missing (make deps installs them) or openbox does not start.
set -u
size=$1
shift
command -v Xvfb >/dev/null 2>&1 && command -v openbox >/dev/null 2>&1 && command -v xprop >/dev/null 2>&1 || {
    echo "Xvfb, openbox or xprop not installed: make deps installs them"
    exit 1
}
work=$(mktemp -d)
xpid=
wmpid=
cleanup() {
    [ -n "$wmpid" ] && kill "$wmpid" 2>/dev/null
    [ -n "$xpid" ] && kill "$xpid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT INT TERM
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xpid=$!
i=0
while [ ! -s "$work/display" ] && [ $i -lt 100 ]; do
    sleep 0.1
    i=$((i + 1))
done
[ -s "$work/display" ] || {
    echo "Xvfb did not start"
    cat "$work/xvfb.log"
    exit 1
}
DISPLAY=:$(head -n 1 "$work/display")
export DISPLAY
HOME=$work openbox --sm-disable >"$work/openbox.log" 2>&1 &
wmpid=$!
# openbox is up once it owns the window manager selection of screen 0.
i=0
while ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && [ $i -lt 100 ]; do
    sleep 0.1
    i=$((i + 1))
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" || {
    echo "openbox did not start"
    cat "$work/openbox.log"
    exit 1
}
QT_QPA_PLATFORM=xcb "$@"
