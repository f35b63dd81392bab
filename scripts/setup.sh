#!/usr/bin/env bash
# Installs every Debian package the project builds, tests and runs with. Idempotent.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive

packages=(
    build-essential cmake ninja-build ccache pkg-config git python3
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6 qt6-qpa-plugins libgl-dev
    qcoro-qt6-dev
    libicu-dev libsodium-dev libarchive-dev libsystemd-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-14-dev clang-format
    fonts-material-design-icons-iconfont fonts-dejavu-core
    xvfb xauth
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# npm fetches a font; machines that already carry Node.js keep their own.
command -v npm >/dev/null || missing+=(nodejs npm)
if ((${#missing[@]})); then
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# "Space Grotesk" comes from the npm registry as static TTF files; the build embeds them.
space_grotesk_dir=/usr/local/share/fonts/truetype/space-grotesk
if [[ ! -f $space_grotesk_dir/SpaceGrotesk_400Regular.ttf || ! -f $space_grotesk_dir/SpaceGrotesk_700Bold.ttf ]]; then
    font_tmp=$(mktemp -d)
    (cd "$font_tmp" && npm pack --silent @expo-google-fonts/space-grotesk@0.4.1 >/dev/null \
        && tar xzf expo-google-fonts-space-grotesk-0.4.1.tgz)
    install -D -m 644 -t "$space_grotesk_dir" \
        "$font_tmp/package/400Regular/SpaceGrotesk_400Regular.ttf" \
        "$font_tmp/package/700Bold/SpaceGrotesk_700Bold.ttf" \
        "$font_tmp/package/LICENSE_FONT"
    rm -rf "$font_tmp"
fi
