#!/usr/bin/env bash
# Uso: scripts/configuracao-inicial.sh PASTA_DO_PROGRAMA
# Sem config.json na pasta do programa, copia para lá o de exemplo
# (examples/config-exemplo.json), para que o primeiro certificado já tenha
# cabeçalho, rodapé e textos. Um config.json que já existe nunca é tocado.
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
destino="${1:?uso: configuracao-inicial.sh PASTA_DO_PROGRAMA}/config.json"
if [ ! -e "$destino" ]; then
  cp -n "$raiz/examples/config-exemplo.json" "$destino"
  echo "configuracao-inicial: configurações de exemplo copiadas para $destino"
fi
