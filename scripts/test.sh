#!/usr/bin/env bash
# Set up, build, run every test.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_packages
build_all
cd "$BUILD"
ctest --output-on-failure --parallel "$(nproc)"
