#!/usr/bin/env bash
# Runs the composer in a working directory of its own (default: ./run), with the
# square pictures beside it; the settings file is created there on first use.
set -euo pipefail
binary=$(realpath "$1")
dir=${2:-run}
pictures=$(realpath "$(dirname "$0")/../BMP")
mkdir -p "$dir"
[ -d "$dir/BMP" ] || cp -r "$pictures" "$dir/BMP"
cd "$dir"
exec "$binary" "${@:3}"
