#!/usr/bin/env bash
# Keeps the include graph pointing downwards: base <- widgets <- subsystems <- app.
# Prints every include that points up and fails if there is one.
set -euo pipefail
src="${1:-$(dirname "$0")/../src}"
cd "$src"

status=0
report() {
    echo "$1: includes \"$2\", which sits above it" >&2
    status=1
}

while IFS= read -r -d '' file; do
    folder="${file%%/*}"
    while IFS= read -r target; do
        target_folder="${target%%/*}"
        [ "$target_folder" = "$target" ] && continue # same-folder include
        case "$folder" in
        app) ;;
        base) [ "$target_folder" = base ] || report "$file" "$target" ;;
        widgets) [[ "$target_folder" =~ ^(base|widgets)$ ]] || report "$file" "$target" ;;
        *) [ "$target_folder" = app ] && report "$file" "$target" ;;
        esac
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find . -mindepth 2 -type f \( -name '*.h' -o -name '*.cpp' \) -printf '%P\0')

exit "$status"
