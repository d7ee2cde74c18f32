#!/usr/bin/env bash
# The game server's systemd unit: systemd-analyze rates its sandbox "OK" (2.0 or lower), and it
# keeps what the server relies on (notify, a state folder for SQLite under a read-only system).
# Exit 77 (skipped) where systemd-analyze cannot judge a unit file offline.
set -euo pipefail
unit=${1:?usage: $0 UNIT_FILE}
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v systemd-analyze >/dev/null || { echo "SKIP: no systemd-analyze"; exit 77; }
out=$(systemd-analyze security --offline=true "$unit" 2>&1) || true
score=$(printf '%s\n' "$out" | sed -n 's/.*Overall exposure level for [^:]*: \([0-9.]*\) .*/\1/p')
if [ -z "$score" ]; then
  echo "SKIP: this systemd-analyze does not rate a unit file offline: $(printf '%s\n' "$out" | tail -n 1)"
  exit 77
fi
awk -v s="$score" 'BEGIN { exit !(s <= 2.0) }' ||
  fail "exposure $score, wanted 2.0 or lower: $(printf '%s\n' "$out" | grep '✗')"

# What the server needs of its unit, whatever else is tightened.
for line in Type=notify DynamicUser=yes StateDirectory=tarnfold-server ProtectSystem=strict UMask=0077 \
  'RestrictAddressFamilies=AF_UNIX AF_INET AF_INET6'; do
  grep -qxF "$line" "$unit" || fail "the unit lacks $line"
done
# The SQLite file the unit names lies in its state folder, the one place it may write.
grep -qxF 'Environment=TARNFOLD_SERVER_DB=/var/lib/tarnfold-server/server.sqlite' "$unit" ||
  fail "the unit's SQLite file is not in /var/lib/tarnfold-server"
echo "exposure $score"
