#!/bin/bash
# window_screenshot.sh TOLVHOST JOURNAL PNG
# Opens tolvhost's window under Xvfb on the journal's document and keeps a screenshot of it at PNG, for a
# person to look at; then checks that the window shows the document: the box around the origin lies at
# the window's centre, the canvas around it is white. Skipped (77) without xvfb-run.
set -u
tolvhost="$1"
journal="$2"
png="$3"
if ! command -v xvfb-run >/dev/null || ! command -v convert >/dev/null; then
    echo "xvfb-run or ImageMagick is not installed"
    exit 77
fi
mkdir -p "$(dirname "$png")"
rm -f "$png"
unset QT_QPA_PLATFORM
# The window paints with QPainter: without the GL integration, whose driver is unloaded before the leak
# check and leaves allocations no report can name, and without a session bus, whose reader thread libdbus
# never frees.
export QT_XCB_GL_INTEGRATION=none DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent
xvfb-run -a -s "-screen 0 1024x768x24" "$tolvhost" window "$journal" --screenshot "$png" || exit 1
[ -s "$png" ] || { echo "FAIL: no screenshot"; exit 1; }
size=$(convert "$png" -format "%w %h" info:)
read -r width height <<<"$size"
pixel() { convert "$png" -format "%[pixel:p{$1,$2}]" info:; }
centre=$(pixel $((width / 2)) $((height / 2)))
beside=$(pixel $((width / 2 + 150)) $((height / 2)))
left=$(pixel $((width / 2 - 275)) $((height / 2)))
echo "screenshot $png: ${width}x${height}, centre $centre, beside $beside, left box $left"
case "$beside" in
    white|"srgb(255,255,255)"|"gray(255)") ;;
    *) echo "FAIL: the canvas beside the box is not white"; exit 1 ;;
esac
if [ "$centre" = "$beside" ] || [ "$left" = "$beside" ]; then
    echo "FAIL: the boxes are not drawn where the camera puts them"
    exit 1
fi
