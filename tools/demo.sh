#!/usr/bin/env bash
# Tries Tellarin without hardware: builds what is missing, starts two simulated
# clock modules (127.0.0.1 and 127.0.0.2, port 2000) and starts Tellarin with a
# throwaway settings folder whose two addresses point at them; your own
# settings are not touched. Closing Tellarin, or Ctrl-C, stops the modules and
# removes the folder.
#
#   tools/demo.sh [module options]
#
# Options are passed to both modules (see build/bin/tellarin-module --help),
# except --serial PATH, which goes to the first module only.
set -euo pipefail
cd "$(dirname "$0")/.."

both=()
first=()
while [ $# -gt 0 ]; do
    case "$1" in
    --serial)
        [ $# -ge 2 ] || { echo "demo.sh: --serial needs a path" >&2; exit 2; }
        first+=("$1" "$2")
        shift 2
        ;;
    --serial=*) first+=("$1"); shift ;;
    --address | --address=* | --any-address)
        echo "demo.sh: the demo's modules are on 127.0.0.1 and 127.0.0.2" >&2
        exit 2
        ;;
    *) both+=("$1"); shift ;;
    esac
done

tools/build.sh

config="$(mktemp -d "${TMPDIR:-/tmp}/tellarin-demo.XXXXXX")"
modules=()
cleanup() {
    trap - EXIT INT TERM
    if [ ${#modules[@]} -gt 0 ]; then
        kill "${modules[@]}" 2>/dev/null || true
        wait "${modules[@]}" 2>/dev/null || true
    fi
    rm -rf "$config"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# A settings file as a first run leaves it, with the modules' addresses.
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
SETTINGS

build/bin/tellarin-module --address 127.0.0.1 "${first[@]}" "${both[@]}" &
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

echo "Press \"DisConnected\" on each tab to connect. Close Tellarin to end the demo."
XDG_CONFIG_HOME="$config" build/bin/tellarin
