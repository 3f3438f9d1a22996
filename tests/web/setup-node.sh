#!/usr/bin/env bash
# Makes sure the browser tests' node packages (puppeteer-core, which drives Debian's
# Chromium and downloads no browser of its own) are installed, in a cache outside the
# clone, and prints the node_modules folder. Installs again when the lock file changes
# or the installation is incomplete.
#   setup-node.sh        (CHUCHU_NODE_CACHE overrides ~/.cache/chuchu/node)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cache="${CHUCHU_NODE_CACHE:-$HOME/.cache/chuchu/node}"
key="$(cat "$here/package.json" "$here/package-lock.json" | sha256sum | cut -c1-16)"
dir="$cache/$key"
if [ ! -f "$dir/.complete" ]; then
  rm -rf "$dir"
  mkdir -p "$dir"
  cp "$here/package.json" "$here/package-lock.json" "$dir/"
  if ! (cd "$dir" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error >npm.log 2>&1); then
    echo "setup-node.sh: npm ci failed (last lines of $dir/npm.log):" >&2
    tail -n 20 "$dir/npm.log" >&2
    exit 1
  fi
  touch "$dir/.complete"
fi
echo "$dir/node_modules"
