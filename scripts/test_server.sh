# A throwaway PostgreSQL server for the test run's second pass, on a Unix socket and, with TLS
# only, on 127.0.0.1 (a free port, a self-signed certificate made here).
# Sourced by test.sh: start_test_server exports HOTEL_TEST_SERVER (the socket folder, which the
# test fixtures read), PGPORT (the server's port: libpq's default, so every client finds the
# socket) and HOTEL_TEST_SERVER_TLS_PORT (the same port over TCP, for the tests of a link with
# TLS), and stops the server when the shell exits, also after a failure.
# Its superuser is the role "hotel", trusted on the socket (the folder is closed to others) and
# on 127.0.0.1 over TLS only.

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
  local data="$TEST_SERVER_DIR/data"
  openssl req -new -x509 -days 7 -nodes -subj "/CN=127.0.0.1" -keyout "$data/server.key" -out "$data/server.crt" \
    >"$TEST_SERVER_DIR/openssl.log" 2>&1 || { cat "$TEST_SERVER_DIR/openssl.log" >&2; return 1; }
  chmod 600 "$data/server.key"
  [ "${#TEST_SERVER_AS[@]}" -eq 0 ] || chown "$(stat -c %U "$TEST_SERVER_DIR")" "$data/server.key" "$data/server.crt"
  # Other roles log in over TCP by password (the tests of a refused login).
  printf 'local all all trust\nhostssl all hotel 127.0.0.1/32 trust\nhostssl all all 127.0.0.1/32 scram-sha-256\n' \
    >"$data/pg_hba.conf"
  # Throwaway data: no waiting for the disk. Enough connections for every test process at once.
  # Another server (another worktree's test run) may hold a port: another is tried.
  local port attempt
  for attempt in $(seq 1 20); do
    port=$((20000 + RANDOM % 40000))
    "${TEST_SERVER_AS[@]}" "$bin/pg_ctl" -D "$data" -l "$TEST_SERVER_DIR/server.log" -w \
      -o "-c listen_addresses=127.0.0.1 -c port=$port -c unix_socket_directories='$TEST_SERVER_DIR' \
          -c ssl=on -c ssl_cert_file=server.crt -c ssl_key_file=server.key -c fsync=off \
          -c synchronous_commit=off -c full_page_writes=off -c max_connections=600" start >/dev/null && break
    port=
  done
  [ -n "$port" ] || { cat "$TEST_SERVER_DIR/server.log" >&2; return 1; }
  export PGPORT="$port"
  export HOTEL_TEST_SERVER_TLS_PORT="$port"
  export HOTEL_TEST_SERVER="$TEST_SERVER_DIR"
}

stop_test_server() {
  [ -n "${TEST_SERVER_DIR:-}" ] || return 0
  "${TEST_SERVER_AS[@]}" "$TEST_SERVER_BIN/pg_ctl" -D "$TEST_SERVER_DIR/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$TEST_SERVER_DIR"
  TEST_SERVER_DIR=
  unset HOTEL_TEST_SERVER HOTEL_TEST_SERVER_TLS_PORT PGPORT
}
