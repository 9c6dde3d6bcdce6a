#!/usr/bin/env bash
# Installs the Debian packages that building, testing, packaging and running
# Larkspur need.
# Idempotent: does nothing when every package is already installed.
#   scripts/install-deps.sh            build, test and run
#   scripts/install-deps.sh --desktop  also Xvfb, xdotool and ImageMagick for screenshots
#   scripts/install-deps.sh --fuzz     also clang with libFuzzer and the sanitizers
# It also fetches the page checker (the Nu Html Checker, npm package vnu-jar,
# MIT licence) into third_party/vnu/vnu.jar, which the build copies beside
# the program and the install rules put under share/larkspur/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
vnu_version=26.10.12

packages=(
  build-essential cmake
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n
  libqscintilla2-qt6-dev
  libjpeg62-turbo-dev libavif-dev libfontconfig-dev
  qt6-websockets-dev
  chromium firefox-esr
  default-jre-headless
  fonts-noto-cjk
  dpkg-dev lintian appstream desktop-file-utils
)
case "${1:-}" in
  --desktop) packages+=(xvfb xdotool imagemagick x11-utils) ;;
  --fuzz) packages+=(clang libclang-rt-14-dev) ;;
esac

command -v npm >/dev/null || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [[ ${#missing[@]} -gt 0 ]]; then
  sudo=""
  if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
  echo "install-deps: installing ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The checker's jar, once per version (npm pack runs none of the package's
# scripts; its own installer would download a Java of its own).
jar_dir="$root/third_party/vnu"
if [[ "$(cat "$jar_dir/VERSION" 2>/dev/null)" != "$vnu_version" || ! -s "$jar_dir/vnu.jar" ]]; then
  echo "install-deps: fetching vnu-jar $vnu_version"
  tmp="$(mktemp -d)"
  trap 'rm -rf "$tmp"' EXIT
  (cd "$tmp" && npm pack --silent "vnu-jar@$vnu_version" >/dev/null)
  tar -xzf "$tmp/vnu-jar-$vnu_version.tgz" -C "$tmp" package/build/dist/vnu.jar package/LICENSE
  mkdir -p "$jar_dir"
  mv "$tmp/package/build/dist/vnu.jar" "$jar_dir/vnu.jar"
  mv "$tmp/package/LICENSE" "$jar_dir/LICENSE"
  echo "$vnu_version" > "$jar_dir/VERSION"
fi
