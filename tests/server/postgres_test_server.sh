#!/usr/bin/env bash
# A throw-away PostgreSQL server for the tests: `start DIR` runs initdb and pg_ctl in DIR, listening
# on a unix socket in DIR only, and writes DIR/conninfo; `stop DIR` stops it and removes DIR.
# Without Debian's postgresql package, start writes the reason to DIR/skip and succeeds, so
# the tests that need it skip with that line. PostgreSQL refuses to run as root: as root it runs
# as the unprivileged user nobody.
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

case "$action" in
  start)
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
    mkdir -p "$dir/data" "$dir/socket"
    [ ${#as_user[@]} -eq 0 ] || chown nobody "$dir" "$dir/data" "$dir/socket"
    # The parent folders must let that user reach the socket and the data.
    chmod o+x "$dir" "$(dirname "$dir")" 2>/dev/null || true
    "${as_user[@]}" "$bindir/initdb" -D "$dir/data" --auth=trust --no-sync -U "$user" >"$dir/initdb.log" 2>&1 ||
      { cat "$dir/initdb.log" >&2; exit 1; }
    "${as_user[@]}" "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 30 \
      -o "-c listen_addresses='' -k $dir/socket -c fsync=off -c max_connections=200 -c shared_buffers=64MB" \
      start >/dev/null || { cat "$dir/server.log" >&2; exit 1; }
    echo "host=$dir/socket port=5432 user=$user dbname=postgres" >"$dir/conninfo"
    ;;
  stop)
    if [ -n "$bindir" ] && [ -d "$dir/data" ]; then
      "${as_user[@]}" "$bindir/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1 || true
    fi
    rm -rf "$dir"
    ;;
  *) echo "usage: $0 start|stop DIR" >&2; exit 2 ;;
esac
