#!/usr/bin/env bash
# Installs everything the build, the tests and the hosting checks need on a
# bare Debian 12 machine. Run as root (or through sudo).
set -euo pipefail

export DEBIAN_FRONTEND=noninteractive

packages=(
    build-essential cmake ninja-build pkg-config ccache
    juce-modules-source fst-dev lv2-dev
    libflac-dev libvorbis-dev libogg-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-14-dev
    fonts-dejavu-core
    xvfb xauth x11-utils
    jalv lilv-utils jackd2 valgrind
)

apt-get update
apt-get install -y "${packages[@]}"
