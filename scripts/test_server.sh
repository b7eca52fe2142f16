# A throwaway PostgreSQL server for the test run's second pass, on a Unix socket only.
# Sourced by test.sh: start_test_server exports HOTEL_TEST_SERVER (the socket folder, which the
# test fixtures read) and stops the server when the shell exits, also after a failure.
# Its superuser is the role "hotel", trusted on the socket (the folder is closed to others).

start_test_server() {
  local bin
  bin="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)"
  if [ -z "$bin" ] || [ ! -x "$bin/initdb" ]; then
    echo "no PostgreSQL server installed (package postgresql)" >&2
    return 1
  fi
  TEST_SERVER_DIR="$(mktemp -d /tmp/hotel-test-server.XXXXXX)"
  TEST_SERVER_BIN="$bin"
  # The server refuses to run as root: as root it runs as the unprivileged "postgres" (or "nobody").
  TEST_SERVER_AS=()
  if [ "$(id -u)" -eq 0 ]; then
    local user=postgres
    id -u "$user" >/dev/null 2>&1 || user=nobody
    chown "$user" "$TEST_SERVER_DIR"
    TEST_SERVER_AS=(runuser -u "$user" --)
  fi
  trap stop_test_server EXIT
  "${TEST_SERVER_AS[@]}" "$bin/initdb" -D "$TEST_SERVER_DIR/data" -U hotel --auth=trust -E UTF8 --no-locale \
    >"$TEST_SERVER_DIR/initdb.log" 2>&1 || { cat "$TEST_SERVER_DIR/initdb.log" >&2; return 1; }
  # Throwaway data: no waiting for the disk. Enough connections for every test process at once.
  "${TEST_SERVER_AS[@]}" "$bin/pg_ctl" -D "$TEST_SERVER_DIR/data" -l "$TEST_SERVER_DIR/server.log" -w \
    -o "-c listen_addresses='' -c unix_socket_directories='$TEST_SERVER_DIR' -c fsync=off \
        -c synchronous_commit=off -c full_page_writes=off -c max_connections=600" start >/dev/null \
    || { cat "$TEST_SERVER_DIR/server.log" >&2; return 1; }
  export HOTEL_TEST_SERVER="$TEST_SERVER_DIR"
}

stop_test_server() {
  [ -n "${TEST_SERVER_DIR:-}" ] || return 0
  "${TEST_SERVER_AS[@]}" "$TEST_SERVER_BIN/pg_ctl" -D "$TEST_SERVER_DIR/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$TEST_SERVER_DIR"
  TEST_SERVER_DIR=
}
