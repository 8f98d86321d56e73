#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds twocircles and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-debian.sh run
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTWOCIRCLES_TESTS=OFF >/dev/null
cmake --build build --parallel "$(nproc)" --target twocircles twocircles-snapshot
exec build/app/desktop/twocircles
