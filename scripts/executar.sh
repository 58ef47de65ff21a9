#!/usr/bin/env bash
# Instala o que falta, compila só o programa (e o banco de clientes ao lado
# dele) e o abre com o calibrador simulado (--simulador), para descarregar uma
# memória sem instrumento. Argumentos vão ao programa. Para um calibrador de
# verdade: build/bin/qpc80
# Na primeira vez, copia examples/config-exemplo.json para build/bin/config.json,
# para que o primeiro certificado já tenha cabeçalho, rodapé e textos; um
# config.json que já existe nunca é substituído.
# Tarefas paralelas da compilação: CMAKE_BUILD_PARALLEL_LEVEL (padrão: todos
# os núcleos).
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
"$raiz/scripts/instalar-dependencias.sh"
"$raiz/scripts/compilar.sh" programa
"$raiz/scripts/configuracao-inicial.sh" "$raiz/build/bin"
exec "$raiz/build/bin/qpc80" --simulador "$@"
