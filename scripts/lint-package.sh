#!/usr/bin/env bash
# Checks a Larkspur Debian package with lintian: errors fail, warnings are
# printed. Usage: scripts/lint-package.sh build/larkspur_2.43_amd64.deb
set -euo pipefail
deb=${1:?the .deb to check}
command -v lintian >/dev/null || { echo "lintian is missing: scripts/install-deps.sh installs it" >&2; exit 2; }
# lintian refuses to run as root unless told that this is intended.
out=$(lintian --allow-root --tag-display-limit 0 "$deb" || true)
[ -n "$out" ] && echo "$out"
if grep -q '^E: ' <<<"$out"; then
    echo "lintian found errors in $deb" >&2
    exit 1
fi
echo "lintian: $(basename "$deb") has no errors"
