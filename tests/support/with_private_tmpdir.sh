#!/usr/bin/env bash
# Runs a command with TMPDIR naming a fresh folder only its owner may open (as pam_tmpdir's
# /tmp/user/UID is), and removes that folder afterwards: tests that hand files to another user
# must still find a place that user can reach.
set -uo pipefail
dir=$(mktemp -d) || exit 1
chmod 700 "$dir"
TMPDIR=$dir "$@"
status=$?
rm -rf "$dir"
exit $status
