#!/usr/bin/env bash
# Gera as capturas de tela do README a partir do programa de verdade, num
# servidor X virtual: docs/janela-principal.png. Compile antes
# (scripts/compilar.sh).
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
programa="$raiz/build/bin/qpc80"
if [ ! -x "$programa" ]; then
  echo "capturas: $programa não existe; rode scripts/compilar.sh" >&2
  exit 1
fi
mkdir -p "$raiz/docs"
xvfb-run -a -s "-screen 0 1600x1000x24" \
  "$programa" --captura="$raiz/docs/janela-principal.png"
echo "capturas: docs/janela-principal.png"
