#!/usr/bin/env bash
# Gera as capturas de tela do README a partir do programa de verdade, num
# servidor X virtual: docs/janela-principal.png (a janela ao abrir),
# docs/janela-descarregada.png (depois de descarregar a memória 1 do
# calibrador simulado), os diálogos de configurações de relatório e Sobre
# (docs/configuracoes-relatorio.png, docs/sobre.png) sobre o config.json de
# exemplo; o histórico de certificados emitidos sobre um registro de exemplo
# (docs/certificados-emitidos.png); a janela "Banco de dados" apontada para um
# servidor do laboratório (docs/banco-dados.png); a janela numa tela de 1366 × 768 (com
# rolagem) e numa de 1920 × 1080 (docs/janela-1366x768.png,
# docs/janela-1920x1080.png); e a pergunta sobre o trabalho não salvo
# (docs/pergunta-salvar.png); "Incerteza de medição" sobre o certificado de
# exemplo (docs/incerteza-medicao.png). Compile antes (scripts/compilar.sh).
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
programa="$raiz/build/bin/qpc80"
dialogos="$raiz/build/bin/capturar-dialogos"
for executavel in "$programa" "$dialogos"; do
  if [ ! -x "$executavel" ]; then
    echo "capturas: $executavel não existe; rode scripts/compilar.sh" >&2
    exit 1
  fi
done
mkdir -p "$raiz/docs"
xvfb-run -a -s "-screen 0 1600x1000x24" \
  "$programa" --captura="$raiz/docs/janela-principal.png"
xvfb-run -a -s "-screen 0 1600x1000x24" \
  "$programa" --simulador="$raiz/examples/simulador_transmissor_psi.json" --descarregar=MEM1 \
  --captura="$raiz/docs/janela-descarregada.png" >/dev/null
for tela in 1366x768 1920x1080; do
  xvfb-run -a -s "-screen 0 ${tela}x24" \
    "$programa" --simulador="$raiz/examples/simulador_transmissor_psi.json" --descarregar=MEM1 \
    --captura="$raiz/docs/janela-$tela.png" >/dev/null
done
xvfb-run -a -s "-screen 0 1600x1000x24" \
  "$dialogos" "$raiz/docs" "$raiz/examples/config-exemplo.json"
xvfb-run -a -s "-screen 0 1600x1000x24" \
  "$raiz/build/bin/capturar-incerteza" "$raiz/examples/certificado-exemplo.qpcx" "$raiz/docs/incerteza-medicao.png"
echo "capturas: docs/janela-principal.png docs/janela-descarregada.png docs/janela-1366x768.png" \
  "docs/janela-1920x1080.png docs/configuracoes-relatorio.png docs/sobre.png docs/certificados-emitidos.png" \
  "docs/banco-dados.png docs/pergunta-salvar.png docs/incerteza-medicao.png"
