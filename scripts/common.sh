# Shared by run.sh and test.sh: install what the build needs, then build.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$ROOT/build"

PACKAGES=(qt6-base-dev libqt6opengl6-dev qt6-charts-dev libqt6sql6-sqlite fonts-noto-cjk
          libgtest-dev libbenchmark-dev cmake g++ make ninja-build ccache poppler-utils
          qt6-translations-l10n libshp-dev libsqlite3-dev postgresql libqt6sql6-psql
          libpq-dev openssl)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_packages() {
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${PACKAGES[@]}" >/dev/null
}

# With target names, only those (and what they need); without, everything, the tests too.
build_all() {
  local targets=()
  [ "$#" -gt 0 ] && targets=(--target "$@")
  local generator=()
  command -v ninja >/dev/null && generator=(-G Ninja)
  if [ -f "$BUILD/CMakeCache.txt" ]; then
    cmake -S "$ROOT" -B "$BUILD" >/dev/null
  else
    cmake -S "$ROOT" -B "$BUILD" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  fi
  cmake --build "$BUILD" --parallel "$(nproc)" "${targets[@]}"
}
