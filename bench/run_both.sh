#!/usr/bin/env bash
# Runs the transaction, board, fee-monitor and audit benchmarks on both engines in one go: on
# SQLite files and on a throwaway PostgreSQL server started here, on this machine, listening
# only on a Unix socket in a temporary folder (scripts/test_server.sh; as root it runs as an
# unprivileged user). The server is stopped and its folder removed at the end, also after a
# failure or an interrupt.
#
#   bench/run_both.sh [build folder] [benchmark options, e.g. --benchmark_filter=/rooms:2000/]
#
# The first run on a server copies each generated hotel there (minutes for years of history);
# the copies live as long as the server, so one run covers every benchmark with them.
set -eu
cd "$(dirname "$0")/.."
build=build
if [ $# -gt 0 ] && [ "${1#-}" = "$1" ]; then
  build="$1"
  shift
fi

benchmarks=(check_in_bench settlement_bench board_bench fee_monitor_bench business_audit_bench auto_audit_bench)
for name in "${benchmarks[@]}"; do
  if [ ! -x "$build/bench/$name" ]; then
    echo "missing $build/bench/$name: cmake --build $build --target ${benchmarks[*]}" >&2
    exit 1
  fi
done

source scripts/test_server.sh
# The EXIT trap of start_test_server stops the server; an interrupt must end through it.
trap 'exit 130' INT TERM
start_test_server
uptime
for name in "${benchmarks[@]}"; do
  echo "== $name"
  "$build/bench/$name" "$@"
done
