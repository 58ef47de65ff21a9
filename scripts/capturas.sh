#!/usr/bin/env bash
# Gera as capturas de tela do README a partir do programa de verdade, num
# servidor X virtual: docs/janela-principal.png (a janela ao abrir) e
# docs/janela-descarregada.png (depois de descarregar a memória 1 do
# calibrador simulado). Compile antes (scripts/compilar.sh).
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
xvfb-run -a -s "-screen 0 1600x1000x24" \
  "$programa" --simulador="$raiz/examples/simulador_transmissor_psi.json" --descarregar=MEM1 \
  --captura="$raiz/docs/janela-descarregada.png" >/dev/null
echo "capturas: docs/janela-principal.png docs/janela-descarregada.png"
