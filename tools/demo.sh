#!/usr/bin/env bash
# Tries Tellarin without hardware: builds what is missing, starts two simulated
# clock modules (127.0.0.1 and 127.0.0.2, port 2000) and starts Tellarin with a
# throwaway settings folder whose two addresses point at them; your own
# settings are not touched. Closing Tellarin, or Ctrl-C, stops the modules and
# removes the folder.
#
#   tools/demo.sh [--mqtt] [module options]
#
# With --mqtt a local mosquitto broker is started as well (127.0.0.1, a free
# port) and the demo's settings publish to it; the demo says how to watch.
#
# Options are passed to both modules (see build/bin/tellarin-module --help),
# except --serial PATH, which goes to the first module only. Without it the
# first module's serial line is made in the throwaway folder; either way the
# demo's settings name it as the serial port, so "Save settings" on "Clock 1"
# reaches it.
set -euo pipefail
cd "$(dirname "$0")/.."

both=()
serial=""
mqtt=0
while [ $# -gt 0 ]; do
    case "$1" in
    --mqtt) mqtt=1; shift ;;
    --serial)
        [ $# -ge 2 ] || { echo "demo.sh: --serial needs a path" >&2; exit 2; }
        serial="$2"
        shift 2
        ;;
    --serial=*) serial="${1#--serial=}"; shift ;;
    --address | --address=* | --any-address)
        echo "demo.sh: the demo's modules are on 127.0.0.1 and 127.0.0.2" >&2
        exit 2
        ;;
    *) both+=("$1"); shift ;;
    esac
done

# Only the two programs the demo runs, so a first try does not wait for the tests.
tools/install-deps.sh
if [ ! -f build/CMakeCache.txt ]; then
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build build --parallel "$(nproc)" --target tellarin tellarin-module

config="$(mktemp -d "${TMPDIR:-/tmp}/tellarin-demo.XXXXXX")"
modules=()
cleanup() {
    trap - EXIT INT TERM
    if [ -n "${broker:-}" ]; then
        kill "$broker" 2>/dev/null || true
        wait "$broker" 2>/dev/null || true
    fi
    if [ ${#modules[@]} -gt 0 ]; then
        kill "${modules[@]}" 2>/dev/null || true
        wait "${modules[@]}" 2>/dev/null || true
    fi
    rm -rf "$config"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

if [ -z "$serial" ]; then
    serial="$config/ttyModule1"
fi
serial="$(realpath -m -- "$serial")"
# A settings file text: backslashes and quotes escaped.
serial_text="${serial//\\/\\\\}"
serial_text="${serial_text//\"/\\\"}"

# A settings file as a first run leaves it, with the modules' addresses and
# the first module's serial line as the serial port.
mkdir -p "$config/tellarin"
cat >"$config/tellarin/registry.reg" <<'SETTINGS'
Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\Orvane]
"First time1"="First time ok"
"Luminosity slider 1"="0"
"Luminosity slider 2"="0"
"Date time checked 1"="no"
"Date time checked"="no"
"Seconds 1"="10"
"Seconds 2"="10"
"Orvane IP"="127.0.0.1"
"Orvane IP1"="127.0.0.2"

[HKEY_CURRENT_USER\Software\Orvane baud\ComPort1]
SETTINGS
printf '"Port"="%s"\n' "$serial_text" >>"$config/tellarin/registry.reg"
cat >>"$config/tellarin/registry.reg" <<'SETTINGS'
"BaudRate"="9600"
"StopBits"="1"
"DataBits"="8"
"Parity"="None"
"FlowControl"="None"
SETTINGS

if [ "$mqtt" = 1 ]; then
    port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
    {
        echo "listener $port 127.0.0.1"
        echo "allow_anonymous true"
        echo "persistence false"
        # Started by root, mosquitto would become the user "mosquitto".
        if [ "$(id -u)" -eq 0 ]; then echo "user root"; fi
    } >"$config/mosquitto.conf"
    /usr/sbin/mosquitto -c "$config/mosquitto.conf" 2>"$config/mosquitto.log" &
    broker=$!
    cat >>"$config/tellarin/registry.reg" <<SETTINGS

[HKEY_CURRENT_USER\Orvane\MQTT]
"Broker"="mqtt://127.0.0.1:$port"
"Node"="demo"
SETTINGS
fi

build/bin/tellarin-module --address 127.0.0.1 --serial "$serial" "${both[@]}" &
modules+=($!)
build/bin/tellarin-module --address 127.0.0.2 "${both[@]}" &
modules+=($!)

# A module that cannot start (port taken, bad option) has said why by now.
sleep 0.5
for pid in "${modules[@]}"; do
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "demo.sh: a simulated module did not start; see above" >&2
        exit 1
    fi
done

if [ -n "${broker:-}" ]; then
    if ! kill -0 "$broker" 2>/dev/null; then
        cat "$config/mosquitto.log" >&2
        echo "demo.sh: the MQTT broker did not start; see above" >&2
        exit 1
    fi
    echo "MQTT broker on 127.0.0.1:$port; to watch what Tellarin publishes:"
    echo "    mosquitto_sub -h 127.0.0.1 -p $port -v -t 'tellarin/#' -t 'homeassistant/#'"
fi
echo "Press \"DisConnected\" on each tab to connect. Close Tellarin to end the demo."
XDG_CONFIG_HOME="$config" build/bin/tellarin
