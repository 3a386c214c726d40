#!/usr/bin/env bash
# Keeps the include graph to the README's code map: base at the bottom;
# widgets, settings, link and commands on it; sampling, log and service
# above those; app on top. Each folder may include only the folders listed
# for it below (and itself). Prints every include that breaks the map and
# fails if there is one.
set -euo pipefail
src="${1:-$(dirname "$0")/../src}"
cd "$src"

declare -A allowed=(
    [base]=""
    [widgets]="base"
    [settings]="base"
    [link]="base"
    [commands]="base"
    [sampling]="base widgets link commands"
    [log]="base widgets"
    [service]="base widgets settings commands"
    [app]="base widgets settings link commands sampling log service"
)

status=0
while IFS= read -r -d '' file; do
    folder="${file%%/*}"
    if [ -z "${allowed[$folder]+set}" ]; then
        echo "$file: folder \"$folder\" has no place in the code map" >&2
        status=1
        continue
    fi
    while IFS= read -r target; do
        target_folder="${target%%/*}"
        [ "$target_folder" = "$target" ] && continue # same-folder include
        [ "$target_folder" = "$folder" ] && continue
        # Includes of folders outside src/ (generated files, system headers) are not ours to judge.
        [ -z "${allowed[$target_folder]+set}" ] && continue
        if [[ " ${allowed[$folder]} " != *" $target_folder "* ]]; then
            echo "$file: includes \"$target\"; $folder may use only: ${allowed[$folder]:-nothing}" >&2
            status=1
        fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find . -mindepth 2 -type f \( -name '*.h' -o -name '*.cpp' \) -printf '%P\0')

exit "$status"
