#!/usr/bin/env bash
# Instala o que falta, compila e roda todos os testes com ctest.
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
"$raiz/scripts/instalar-dependencias.sh"
"$raiz/scripts/compilar.sh"
cd "$raiz/build"
ctest --output-on-failure -j"$(nproc)" "$@"
