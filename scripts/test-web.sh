#!/usr/bin/env bash
# Runs the browser tests (tests/web, Playwright on the system's Chromium) against a built site.
#   scripts/test-web.sh [SITE_DIR]     (default build/web/site, as `make web` builds it)
set -euo pipefail
cd "$(dirname "$0")/.."
site=$(cd "${1:-build/web/site}" && pwd)
[ -f "$site/quorvia-web.wasm" ] || { echo "test-web: no site in $site (run make web)" >&2; exit 1; }
cd tests/web
[ -d node_modules/playwright-core ] || { echo "test-web: run scripts/install-deps.sh first (npm packages missing)" >&2; exit 1; }
QUORVIA_WEB_SITE=$site node --test --test-concurrency=1 --test-reporter=spec ./*.test.mjs
