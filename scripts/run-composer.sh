#!/usr/bin/env bash
# Runs the composer in a working directory of its own (default: ./run).
set -euo pipefail
binary=$(realpath "$1")
dir=${2:-run}
mkdir -p "$dir"
cd "$dir"
exec "$binary" "${@:3}"
