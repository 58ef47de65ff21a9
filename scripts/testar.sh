#!/usr/bin/env bash
# Instala o que falta, compila tudo e roda todos os testes com ctest.
# Tarefas paralelas (compilação e testes): CMAKE_BUILD_PARALLEL_LEVEL (padrão:
# todos os núcleos).
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
tarefas="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
"$raiz/scripts/instalar-dependencias.sh"
CMAKE_BUILD_PARALLEL_LEVEL="$tarefas" "$raiz/scripts/compilar.sh"
cd "$raiz/build"
ctest --output-on-failure -j"$tarefas" "$@"
