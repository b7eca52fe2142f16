#!/usr/bin/env bash
# Set up, build the programs, make the databases with the sample hotel in data/ when absent,
# start the launcher there (its buttons start the other programs of its folder). The tests are
# built by test.sh.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_packages
build_all roomdesk mgrdesk memberdesk staffdesk hubdesk hoteldb
DATA="$ROOT/data"
if [ -f "$DATA/roomdesk0615.db" ]; then
  "$BUILD/tools/hoteldb/hoteldb" check "$DATA"
else
  "$BUILD/tools/hoteldb/hoteldb" create "$DATA"
  "$BUILD/tools/hoteldb/hoteldb" sample "$DATA"
fi
cd "$DATA"
exec "$BUILD/programs/hubdesk"
