#!/usr/bin/env bash
# Installs the network tests' independent peers (Node packages, test-only) from their lock file.
# Silent when they are installed already; the tests that need them say "skipped" without them.
set -euo pipefail
dir="$(cd "$(dirname "$0")/.." && pwd)/libraries/oca/tests/node"
installed="$dir/node_modules/.package-lock.json"
[[ -f $installed && $installed -nt $dir/package-lock.json ]] && exit 0
if ! command -v npm >/dev/null 2>&1; then
    echo "npm not found: the Node peer tests will be skipped"
    exit 0
fi
npm ci --prefix "$dir" --ignore-scripts --no-audit --no-fund --loglevel=error \
    || echo "npm ci failed: the Node peer tests will be skipped"
