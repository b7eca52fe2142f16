#!/usr/bin/env bash
# Set up, build, run every test: on SQLite files, then the tests labelled "server" again on a
# throwaway PostgreSQL server.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
source "$ROOT/scripts/test_server.sh"
install_packages
build_all
cd "$BUILD"
unset HOTEL_TEST_SERVER
ctest --output-on-failure --parallel "$(nproc)" --label-exclude server
start_test_server
ctest --output-on-failure --parallel "$(nproc)" --label-regex server
