# Sourced by the scripts that build (run, test, bench, fuzz, tsan, build-windows): installs
# the Debian packages a build needs, only when one of them is missing.
tovrin_install_deps() {
  local wanted=("$@") missing=()
  for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

TOVRIN_BUILD_PACKAGES=(g++ cmake ninja-build qt6-base-dev qt6-svg-dev libqt6svg6 qt6-qpa-plugins
  librsvg2-bin
  qt6-translations-l10n
  libgl-dev fonts-dejavu-core fonts-dejavu-extra)
# The Linux emulators players install from Debian run in the end-to-end tests, on discs
# the tests build with genisoimage. mednafen comes without its recommended packages (a
# front-end of its own among them), as every package here does.
TOVRIN_TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth xdotool imagemagick
  clang libclang-rt-14-dev
  pcsxr mednafen genisoimage)
# The Windows emulator runs under Wine; its GPU plugins are 32-bit Windows libraries, so the
# Wine tests need Wine's 32-bit part (Debian's i386 architecture) and the cross compiler that
# builds our 32-bit helper and the tests' Windows stand-ins.
TOVRIN_WINE_PACKAGES=(wine wine64 wine32:i386 g++-mingw-w64-i686-posix)
# The Windows build (scripts/build-windows): the 32-bit cross compiler, GoogleTest's sources
# for its tests, the artwork tool and zip for the folder a player unpacks; its tests run
# under Wine's 32-bit part.
# imagemagick turns the drawn icon into Tovrin.exe's .ico; the window tests run on an Xvfb display.
TOVRIN_WINDOWS_PACKAGES=(cmake ninja-build g++-mingw-w64-i686-posix googletest librsvg2-bin zip
  imagemagick)
TOVRIN_WINDOWS_TEST_PACKAGES=(wine wine32:i386 xvfb xauth)
tovrin_enable_i386() {
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    echo "Adding the i386 architecture (Wine's 32-bit part)"
    # wine32:i386 is then missing, so tovrin_install_deps reads the package lists again.
    $sudo dpkg --add-architecture i386
  fi
}
