#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the tests: made with initdb in a new
# temporary folder, reached only through a Unix socket in that folder (no TCP
# port is opened, so it never clashes with another server), trusted for local
# connections, and removed with everything in it when stopped. When run as
# root the server runs as the unprivileged user "nobody" (PostgreSQL refuses
# to run as root).
#
#   scripts/test-postgresql.sh start STATE   starts one; writes its connection
#                                            string to STATE/url and prints it
#   scripts/test-postgresql.sh stop STATE    stops it and removes its folder
#   scripts/test-postgresql.sh run CMD...    starts one, runs CMD with
#                                            VT_TEST_POSTGRESQL set to it, and
#                                            stops it however CMD ends
#
# The connection string names the superuser "vt" and no database: the tests
# add "dbname=..." for each database they make.
set -euo pipefail

bindir() {
  local found=""
  for dir in /usr/lib/postgresql/*/bin; do
    [ -x "$dir/initdb" ] && found="$dir"
  done
  if [ -z "$found" ]; then
    echo "test-postgresql: initdb not found (scripts/setup-deps.sh installs postgresql)" >&2
    exit 1
  fi
  echo "$found"
}

# Runs a server program as the owner of the cluster.
as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u nobody -- "$@"
  else
    "$@"
  fi
}

start() {
  local state="$1" bin cluster url
  mkdir -p "$state"
  stop "$state" 2>/dev/null || true
  bin="$(bindir)"
  # A short path: a socket path may not be longer than 107 bytes.
  cluster="$(mktemp -d /tmp/vt-pg.XXXXXX)"
  echo "$cluster" >"$state/cluster"
  [ "$(id -u)" -eq 0 ] && chown nobody "$cluster"
  as_owner "$bin/initdb" -D "$cluster/data" -U vt --auth=trust -E UTF8 --locale=C.UTF-8 \
    >"$cluster/initdb.log" 2>&1 || {
    cat "$cluster/initdb.log" >&2
    exit 1
  }
  # One line: pg_ctl hands the options to a shell command of its own.
  local options="-c listen_addresses='' -c unix_socket_directories='$cluster' -c port=5432"
  options+=" -c fsync=off -c synchronous_commit=off -c full_page_writes=off"
  options+=" -c max_connections=200 -c shared_buffers=32MB"
  as_owner "$bin/pg_ctl" -D "$cluster/data" -l "$cluster/server.log" -w -t 60 start \
    -o "$options" >/dev/null || {
    cat "$cluster/server.log" >&2
    exit 1
  }
  url="postgresql://host=$cluster port=5432 user=vt"
  echo "$url" >"$state/url"
  echo "$url"
}

stop() {
  local state="$1" cluster
  [ -f "$state/cluster" ] || return 0
  cluster="$(cat "$state/cluster")"
  rm -f "$state/url" "$state/cluster"
  case "$cluster" in /tmp/vt-pg.*) ;; *) return 0 ;; esac
  if [ -f "$cluster/data/postmaster.pid" ]; then
    as_owner "$(bindir)/pg_ctl" -D "$cluster/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$cluster"
}

case "${1:-}" in
  start) start "${2:?a state folder}" ;;
  stop) stop "${2:?a state folder}" ;;
  run)
    shift
    state="$(mktemp -d)"
    trap 'stop "$state"; rm -rf "$state"' EXIT
    VT_TEST_POSTGRESQL="$(start "$state")"
    export VT_TEST_POSTGRESQL
    "$@"
    ;;
  *)
    echo "usage: $0 start STATE | stop STATE | run COMMAND..." >&2
    exit 2
    ;;
esac
