# Shared by scripts/web-test and scripts/web-bench (sourced): the browser tests' driver, playwright-core
# pinned with its checksum in tests/web/package-lock.json, installed from npm into $work (build/web-test);
# no browser is ever downloaded, /usr/bin/chromium (or GF_CHROMIUM) is used.

# What is missing to drive the site in $1 ("" when nothing is), without installing anything.
web_missing() {
  command -v node >/dev/null 2>&1 || { echo "node"; return; }
  [ -x "${GF_CHROMIUM:-/usr/bin/chromium}" ] || { echo "chromium (scripts/install-deps --web)"; return; }
  [ -f "$1/gymfloor.wasm" ] && [ -f "$1/index.html" ] || { echo "built site (make web)"; return; }
}
web_driver_ok() {
  [ -f "$work/node_modules/playwright-core/package.json" ] &&
    cmp -s "$root/tests/web/package-lock.json" "$work/package-lock.json"
}
web_driver_install() {
  command -v npm >/dev/null 2>&1 || { echo "$NAME: npm missing (scripts/install-deps --web)" >&2; exit 1; }
  mkdir -p "$work"
  cp "$root/tests/web/package.json" "$root/tests/web/package-lock.json" "$work/"
  # npm ci installs exactly the locked version and checks it against the locked integrity hash.
  (cd "$work" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
}
