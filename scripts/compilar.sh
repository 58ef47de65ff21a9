#!/usr/bin/env bash
# Configura e compila em build/ (todos os executáveis em build/bin/).
# QPC80_WERROR=ON trata os avisos do compilador como erros (assim na CI).
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
cmake -S "$raiz" -B "$raiz/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQPC80_WERROR="${QPC80_WERROR:-OFF}" >/dev/null
cmake --build "$raiz/build" -j"$(nproc)"
