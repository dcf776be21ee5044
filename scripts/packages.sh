# The Debian packages the project needs, sourced by ./run, ./test and .ci/run.
# Build and run (./run): compilers, CMake, the libraries (FFmpeg's for the headless
# tool's videos, libjpeg for pictures, libchafa for pictures in a terminal), the VGA
# console font, the VGA BIOS image whose font tables the build reads, and the Amiga font.
BUILD_PACKAGES="build-essential cmake ninja-build pkg-config python3 libsdl2-dev libx11-dev libpng-dev zlib1g-dev libzip-dev
  libfreetype-dev console-data fonts-amiga libavformat-dev libavcodec-dev libswscale-dev libswresample-dev
  libavutil-dev libjpeg-dev libchafa-dev vgabios"
# Tests and benchmarks (./test and CI only): GoogleTest, Google Benchmark, giflib and
# ImageMagick as peers, Xvfb and xdotool for the real-window tests, PulseAudio for
# their sound server, libvterm to read the terminal host's output back, clang for the
# fuzz targets, clang-format for the format check.
TEST_PACKAGES="libgtest-dev libgmock-dev libbenchmark-dev libgif-dev imagemagick xvfb xauth xdotool sox
  pulseaudio pulseaudio-utils libvterm-dev
  clang libclang-rt-14-dev clang-format"
# The page: Emscripten builds it (scripts/build-web.sh), Chromium and Firefox ESR run its test.
WEB_PACKAGES="emscripten"
BROWSER_TEST_PACKAGES="chromium firefox-esr"

# ensure_packages PACKAGE...: installs the ones that are missing, as root or through sudo.
ensure_packages() {
  local missing=()
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing missing packages: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
}
