#!/usr/bin/env bash
# A throw-away PostgreSQL server for the tests: `start DIR` runs initdb and pg_ctl and writes
# DIR/conninfo; `stop DIR` stops it and removes DIR. The server listens on a unix socket only.
# Without Debian's postgresql package, start writes the reason to DIR/skip and succeeds, so
# the tests that need it skip with that line.
#
# PostgreSQL refuses to run as root: as root it runs as the unprivileged user nobody. That user
# may not be able to enter DIR (a checkout under root's home folder, or under any mktemp -d
# folder, is closed to others), so the cluster itself (data, socket, server log) lives in a
# fresh folder of its own under ${TMPDIR:-/tmp}, owned by the user it runs as. DIR keeps what
# the tests and `stop` read: conninfo, the reason to skip, and the name of that folder (DIR/cluster).
#
# For measurements: $TARNFOLD_PG_OPTIONS adds server settings after the tests' own (e.g.
# "-c fsync=on -c max_connections=300"; a later one wins), and $TARNFOLD_PG_CPUS pins the server
# and every backend it starts to those processors (taskset -c).
set -euo pipefail
action=${1:?usage: $0 start|stop DIR}
dir=${2:?usage: $0 start|stop DIR}

bindir=
for d in /usr/lib/postgresql/*/bin; do
  [ -x "$d/initdb" ] && bindir=$d
done
as_user=()
user=$(id -un)
if [ "$(id -u)" -eq 0 ]; then
  user=nobody
  as_user=(runuser -u nobody --)
fi

# Stops the server whose folder DIR/cluster names and removes that folder. A folder that is not
# one this script made (the state file damaged or edited) is left alone.
stop_cluster() {
  local cluster
  cluster=$(cat "$dir/cluster" 2>/dev/null || true)
  case "$cluster" in
    */tarnfold-pg.*) ;;
    *) return 0 ;;
  esac
  if [ -n "$bindir" ] && [ -d "$cluster/data" ]; then
    "${as_user[@]}" "$bindir/pg_ctl" -D "$cluster/data" -m immediate stop >/dev/null 2>&1 || true
  fi
  rm -rf "$cluster"
}

# A fresh folder that the server's user can reach: under $TMPDIR when that user may enter it,
# else under /tmp (a private TMPDIR is as closed to nobody as a private checkout).
make_cluster_folder() {
  local base
  for base in "${TMPDIR:-/tmp}" /tmp; do
    if [ ${#as_user[@]} -gt 0 ] && ! "${as_user[@]}" test -x "$base" 2>/dev/null; then
      continue
    fi
    mktemp -d "$base/tarnfold-pg.XXXXXX" && return 0
  done
  return 1
}

case "$action" in
  start)
    # A server left by an earlier run that never reached stop goes first.
    stop_cluster
    rm -rf "$dir"
    mkdir -p "$dir"
    if [ -z "$bindir" ]; then
      echo "PostgreSQL not installed (Debian package postgresql; bash scripts/install-deps --tests)" >"$dir/skip"
      exit 0
    fi
    if [ ${#as_user[@]} -gt 0 ] && ! id nobody >/dev/null 2>&1; then
      echo "running as root and there is no user nobody to run PostgreSQL as" >"$dir/skip"
      exit 0
    fi
    cluster=$(make_cluster_folder) || { echo "$0: no folder for the PostgreSQL cluster that $user may enter" >&2; exit 1; }
    echo "$cluster" >"$dir/cluster"
    mkdir -p "$cluster/data" "$cluster/socket"
    [ ${#as_user[@]} -eq 0 ] || chown -R nobody "$cluster"
    # Others may pass through to the socket (the tests connect as root or as the same user).
    chmod 711 "$cluster"
    "${as_user[@]}" "$bindir/initdb" -D "$cluster/data" --auth=trust --no-sync -U "$user" >"$dir/initdb.log" 2>&1 ||
      { cat "$dir/initdb.log" >&2; exit 1; }
    ${TARNFOLD_PG_CPUS:+taskset -c $TARNFOLD_PG_CPUS} "${as_user[@]}" "$bindir/pg_ctl" -D "$cluster/data" -l "$cluster/server.log" -w -t 30 \
      -o "-c listen_addresses='' -k $cluster/socket -c fsync=off -c max_connections=200 -c shared_buffers=64MB ${TARNFOLD_PG_OPTIONS:-}" \
      start >/dev/null || { cat "$cluster/server.log" >&2; exit 1; }
    echo "host=$cluster/socket port=5432 user=$user dbname=postgres" >"$dir/conninfo"
    ;;
  stop)
    stop_cluster
    rm -rf "$dir"
    ;;
  *) echo "usage: $0 start|stop DIR" >&2; exit 2 ;;
esac
