#!/usr/bin/env bash
# Installs every Debian package the project builds, tests and runs with. Idempotent.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive

packages=(
    build-essential cmake ninja-build ccache pkg-config git python3
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6 qt6-qpa-plugins libgl-dev
    qt6-declarative-dev
    qcoro-qt6-dev
    libicu-dev libsodium-dev libarchive-dev libsystemd-dev
    systemd
    libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-14-dev clang-format clang-tidy
    fonts-material-design-icons-iconfont fonts-dejavu-core
    xvfb xauth x11-utils
    qt6-translations-l10n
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

# "Space Grotesk" comes from the npm registry as static TTF files; the build embeds them. The
# tarball must match the integrity hash the registry published for this version.
space_grotesk_dir=/usr/local/share/fonts/truetype/space-grotesk
space_grotesk_package=@expo-google-fonts/space-grotesk@0.4.1
space_grotesk_integrity='sha512-ZVQYw4Ok/pgcSJiufP8oRZE3AVxS9xtmKEUfsurbHkHNdMc/GA1gDXP9G4Cr7KL4KqSc0haexR2TuMigotCn4Q=='
if [[ ! -f $space_grotesk_dir/SpaceGrotesk_400Regular.ttf || ! -f $space_grotesk_dir/SpaceGrotesk_700Bold.ttf ]]; then
    font_tmp=$(mktemp -d)
    trap 'rm -rf "$font_tmp"' EXIT
    tarball=$font_tmp/$(cd "$font_tmp" && npm pack --silent "$space_grotesk_package")
    actual_integrity=sha512-$(python3 -c 'import base64, hashlib, sys
print(base64.b64encode(hashlib.sha512(open(sys.argv[1], "rb").read()).digest()).decode())' "$tarball")
    if [[ $actual_integrity != "$space_grotesk_integrity" ]]; then
        echo "setup.sh: $space_grotesk_package does not match its pinned integrity hash" >&2
        echo "  expected $space_grotesk_integrity" >&2
        echo "  got      $actual_integrity" >&2
        exit 1
    fi
    tar xzf "$tarball" -C "$font_tmp"
    install -D -m 644 -t "$space_grotesk_dir" \
        "$font_tmp/package/400Regular/SpaceGrotesk_400Regular.ttf" \
        "$font_tmp/package/700Bold/SpaceGrotesk_700Bold.ttf" \
        "$font_tmp/package/LICENSE_FONT"
fi
