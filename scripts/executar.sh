#!/usr/bin/env bash
# Instala o que falta, compila e abre o programa com o calibrador simulado
# (--simulador), para descarregar uma memória sem instrumento. Argumentos vão
# ao programa. Para um calibrador de verdade: build/bin/qpc80
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
"$raiz/scripts/instalar-dependencias.sh"
"$raiz/scripts/compilar.sh"
exec "$raiz/build/bin/qpc80" --simulador "$@"
