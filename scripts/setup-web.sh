#!/usr/bin/env bash
# Installs what the web build and its checks need (emscripten, node, chromium)
# and fetches Debian's source of Bullet, the version the native build links,
# into .deps/ (nothing is vendored). Skips what is already there.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(emscripten chromium dpkg-dev fonts-dejavu-core fonttools brotli libglm-dev nlohmann-json3-dev libstb-dev libgtest-dev cmake make)
# A node and npm of the machine's own (another vendor's nodejs conflicts with Debian's npm) are kept.
command -v node >/dev/null && command -v npm >/dev/null || PACKAGES+=(nodejs npm)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup-web: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# Bullet's and FreeType's sources, matching the installed native libraries when
# they are there.
DEPS=.deps
fetch_source() { # <source package> <native -dev package> <a path that shows it is unpacked>
  local name=$1 dev=$2 marker=$3
  [ -e "$DEPS/$name/$marker" ] && return 0
  mkdir -p "$DEPS/apt/lists/partial" "$DEPS/apt/cache/archives/partial" "$DEPS/apt/parts" "$DEPS/download"
  # A private apt list: the machine's own deb entries, turned into deb-src.
  # Nothing under /etc/apt changes.
  : > "$DEPS/apt/sources.list"
  if [ -f /etc/apt/sources.list ]; then
    { grep -E '^deb ' /etc/apt/sources.list || true; } | sed 's/^deb /deb-src /' > "$DEPS/apt/sources.list"
  fi
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && sed -E 's/^Types:.*/Types: deb-src/' "$f" > "$DEPS/apt/parts/$(basename "$f")"
  done
  for f in /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] && { grep -E '^deb ' "$f" || true; } | sed 's/^deb /deb-src /' > "$DEPS/apt/parts/$(basename "$f")"
  done
  local opts=(-o "Dir::Etc::SourceList=$PWD/$DEPS/apt/sources.list"
              -o "Dir::Etc::SourceParts=$PWD/$DEPS/apt/parts"
              -o "Dir::State::Lists=$PWD/$DEPS/apt/lists"
              -o "Dir::Cache=$PWD/$DEPS/apt/cache")
  [ -n "$(ls -A "$DEPS/apt/lists" 2>/dev/null | grep -v partial)" ] || apt-get "${opts[@]}" update -q
  local version=""
  if dpkg-query -W -f='${Status}' "$dev" 2>/dev/null | grep -q "install ok installed"; then
    version="=$(dpkg-query -W -f='${source:Version}' "$dev")"
  fi
  (cd "$DEPS/download" && apt-get "${opts[@]}" source --download-only "$name$version")
  rm -rf "${DEPS:?}/$name"
  mkdir -p "$DEPS/$name"
  tar -xf "$(ls "$DEPS"/download/"$name"_*.orig.tar.* | grep -v -e '\.asc$' -e '-ft2' | head -n 1)" -C "$DEPS/$name" --strip-components=1
  echo "setup-web: $name source in $DEPS/$name"
}
fetch_source bullet libbullet-dev src/BulletDynamics
fetch_source freetype libfreetype-dev CMakeLists.txt

# The browser check's driver, from the npm registry (it uses the installed chromium).
if [ ! -d web/check/node_modules/puppeteer-core ]; then
  (cd web/check && npm ci --no-audit --no-fund --silent)
fi
