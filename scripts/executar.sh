#!/usr/bin/env bash
# Instala o que falta, compila e abre o programa. Argumentos vão ao programa.
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
"$raiz/scripts/instalar-dependencias.sh"
"$raiz/scripts/compilar.sh"
exec "$raiz/build/bin/qpc80" "$@"
