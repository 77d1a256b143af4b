#!/usr/bin/env bash
# under-xorg.sh <width>x<height> <command...>: runs the command under an X.Org
# server of its own (the dummy video driver, a screen of that size) whose input
# devices are the inputtest driver's: a tablet pen ("Virtual Pen stylus"), its
# eraser end ("Virtual Pen eraser") and a touch screen ("Virtual
# Touchscreen"), each fed through a socket in the folder named by
# TAMBORELLE_TEST_XINPUT_DIR (pen.sock, eraser.sock, touch.sock; see
# InputTestDevice.h). Keys and the mouse go through XTest, as under Xvfb.
# Exits 77 (a skip) with the reason when the server cannot start here.
set -uo pipefail
size=$1; shift
width=${size%x*}; height=${size#*x}
xorg=/usr/lib/xorg/Xorg  # the server itself, not the console wrapper
[ -x "$xorg" ] || xorg=$(command -v Xorg || true)
for module in /usr/lib/xorg/modules/drivers/dummy_drv.so /usr/lib/xorg/modules/input/inputtest_drv.so; do
  if [ -z "$xorg" ] || [ ! -f "$module" ]; then
    echo "SKIP: no X.Org server with $module here (xserver-xorg-core, xserver-xorg-video-dummy)"
    exit 77
  fi
done
dir=$(mktemp -d /tmp/tamborelle-xorg.XXXXXX)
mkdir "$dir/sockets" "$dir/conf.d"
device() {  # identifier, socket, type, extra options
  printf 'Section "InputDevice"\n  Identifier "%s"\n  Driver "inputtest"\n  Option "SocketPath" "%s/sockets/%s"\n  Option "DeviceType" "%s"\n%sEndSection\n' \
    "$1" "$dir" "$2" "$3" "$4"
}
# A modeline of normal blanking (the dummy monitor refuses reduced blanking).
clock=$(( (width + 544) * (height + 38) * 60 / 1000 ))
{
  printf 'Section "ServerFlags"\n  Option "AutoAddDevices" "false"\n  Option "AutoEnableDevices" "false"\n  Option "AllowEmptyInput" "true"\nEndSection\n'
  printf 'Section "Device"\n  Identifier "dummy"\n  Driver "dummy"\n  VideoRam 256000\nEndSection\n'
  printf 'Section "Monitor"\n  Identifier "monitor"\n  HorizSync 5.0-1000.0\n  VertRefresh 5.0-200.0\n'
  printf '  Modeline "%s" %d.%03d %d %d %d %d %d %d %d %d -hsync +vsync\nEndSection\n' "$size" $((clock / 1000)) $((clock % 1000)) \
    "$width" $((width + 104)) $((width + 272)) $((width + 544)) "$height" $((height + 3)) $((height + 9)) $((height + 38))
  printf 'Section "Screen"\n  Identifier "screen"\n  Device "dummy"\n  Monitor "monitor"\n  DefaultDepth 24\n'
  printf '  SubSection "Display"\n    Depth 24\n    Modes "%s"\n    Virtual %d %d\n  EndSubSection\nEndSection\n' "$size" "$width" "$height"
  device "Virtual Pen stylus" pen.sock PointerAbsoluteProximity '  Option "PointerHasPressure" "true"\n'
  device "Virtual Pen eraser" eraser.sock PointerAbsoluteProximity '  Option "PointerHasPressure" "true"\n'
  device "Virtual Touchscreen" touch.sock Touch '  Option "TouchCount" "5"\n'
  printf 'Section "ServerLayout"\n  Identifier "layout"\n  Screen "screen"\n'
  printf '  InputDevice "%s"\n' "Virtual Pen stylus" "Virtual Pen eraser" "Virtual Touchscreen"
  printf 'EndSection\n'
} | sed 's/\\n/\n/g' >"$dir/xorg.conf"
"$xorg" -displayfd 3 -config "$dir/xorg.conf" -configdir "$dir/conf.d" -noreset -nolisten tcp \
  -logfile "$dir/Xorg.log" 3>"$dir/display" >"$dir/Xorg.out" 2>&1 &
server=$!
stop() { kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -rf "$dir"; }
# The server writes its display number once it takes clients.
for _ in $(seq 600); do
  if grep -q . "$dir/display" 2>/dev/null; then break; fi
  if ! kill -0 "$server" 2>/dev/null; then
    echo "SKIP: the X.Org server did not start here:"
    grep -h "(EE)" "$dir/Xorg.log" "$dir/Xorg.out" 2>/dev/null | grep -v "warning, (EE) error" | tail -5
    stop
    exit 77
  fi
  sleep 0.1
done
if ! grep -q . "$dir/display"; then
  echo "SKIP: the X.Org server gave no display within a minute"
  stop
  exit 77
fi
export DISPLAY=":$(head -1 "$dir/display")" TAMBORELLE_TEST_XINPUT_DIR="$dir/sockets"
"$@"
status=$?
stop
exit $status
