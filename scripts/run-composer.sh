#!/usr/bin/env bash
# Runs the composer in a working directory of its own (default: ./run), with the
# square pictures beside it. On first use the directory gets the settings of
# examples/first-run (rich material, for the improvement search); a settings file
# already there is used as it stands. Further arguments go to twomover.
set -euo pipefail
binary=$(realpath "$1")
dir=${2:-run}
here=$(dirname "$0")
pictures=$(realpath "$here/../BMP")
mkdir -p "$dir"
[ -d "$dir/BMP" ] || cp -r "$pictures" "$dir/BMP"
[ -e "$dir/set_figure.txt" ] || cp "$here/../examples/first-run/set_figure.txt" "$dir/set_figure.txt"
cd "$dir"
exec "$binary" "${@:3}"
