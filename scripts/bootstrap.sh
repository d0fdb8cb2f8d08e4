#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks: Debian packages first, then the npm trees.
# Idempotent and quiet when everything is already in place.
set -euo pipefail
cd "$(dirname "$0")/.."

apt_packages=(
  build-essential cmake pkg-config git clang libclang-rt-14-dev clang-16 libclang-rt-16-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libgtk-4-dev libwebkitgtk-6.0-dev libfreetype-dev libfontconfig-dev nlohmann-json3-dev
  libbrotli-dev brotli libsodium-dev minisign libsoup-3.0-dev libarchive-dev openssl glib-networking libglib2.0-dev libx11-dev libxfixes-dev libxtst-dev libjpeg-dev libgdk-pixbuf-2.0-dev dbus-daemon
  python3 python3-fonttools python3-freetype python3-numpy opentype-sanitizer woff2 unzip libharfbuzz-bin xdotool
  fonts-inter-variable fonts-noto-core
  fonts-dejavu-core fonts-dejavu-extra fonts-liberation2 fonts-inter fonts-ebgaramond fonts-roboto-slab fonts-urw-base35 fonts-noto-color-emoji fonts-wqy-microhei
  chromium xvfb xauth x11-utils imagemagick libsecret-tools
  poppler-utils qpdf ghostscript img2pdf python3-cairo libimage-exiftool-perl
  nodejs npm
)

missing=()
for pkg in "${apt_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done
if [ ${#missing[@]} -gt 0 ]; then
  # node and npm may come from elsewhere on a developer machine; only ask apt when they are absent.
  filtered=()
  for pkg in "${missing[@]}"; do
    case "$pkg" in
      nodejs) command -v node >/dev/null || filtered+=("$pkg") ;;
      npm) command -v npm >/dev/null || filtered+=("$pkg") ;;
      *) filtered+=("$pkg") ;;
    esac
  done
  if [ ${#filtered[@]} -gt 0 ]; then
    echo "bootstrap: installing Debian packages: ${filtered[*]}"
    sudo_cmd=""
    [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
    $sudo_cmd apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${filtered[@]}" >/dev/null
  fi
fi

# npm trees: reinstall only when the lock file changed since the last install.
for dir in web engine; do
  [ -f "$dir/package-lock.json" ] || continue
  stamp="$dir/node_modules/.typestead-lock-stamp"
  want=$(sha256sum "$dir/package-lock.json" | cut -d' ' -f1)
  if [ ! -f "$stamp" ] || [ "$(cat "$stamp")" != "$want" ]; then
    echo "bootstrap: installing npm packages in $dir/"
    (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error)
    echo "$want" > "$stamp"
  fi
done
