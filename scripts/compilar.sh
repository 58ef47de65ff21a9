#!/usr/bin/env bash
# Configura e compila em build/ (todos os executáveis em build/bin/).
# Sem argumentos compila tudo (programa, ferramentas, testes); com
# argumentos, só os alvos dados (por exemplo: scripts/compilar.sh programa).
# Tarefas paralelas: CMAKE_BUILD_PARALLEL_LEVEL (padrão: todos os núcleos).
# QPC80_WERROR=ON trata os avisos do compilador como erros (assim na CI).
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
tarefas="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
alvos=()
for alvo in "$@"; do
  alvos+=(--target "$alvo")
done
cmake -S "$raiz" -B "$raiz/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQPC80_WERROR="${QPC80_WERROR:-OFF}" >/dev/null
cmake --build "$raiz/build" -j"$tarefas" "${alvos[@]}"
