#!/usr/bin/env bash
# `make run` builds only the program it runs: every build step in its recipe names the
# twomover target, so the tests and benchmarks (minutes more) wait for `make test`.
#   make_run_test.sh SOURCE_DIR
set -euo pipefail
plan=$(make --dry-run -C "$1" run BUILD=/nonexistent/build RUN_DIR=/nonexistent/run)
builds=$(grep -E -- '(^|[[:space:]])cmake --build' <<<"$plan" || true)
if [ -z "$builds" ]; then
  echo "make_run_test: make run builds nothing:" >&2
  echo "$plan" >&2
  exit 1
fi
if others=$(grep -v -E -- '--target twomover([[:space:]]|$)' <<<"$builds"); then
  echo "make_run_test: make run builds more than twomover: $others" >&2
  exit 1
fi
echo "make_run_test: make run builds the twomover target only"
