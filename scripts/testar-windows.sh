#!/usr/bin/env bash
# Roda os testes do Windows (build-windows/, de scripts/compilar-windows.sh)
# sob o Wine, com ctest. Ficam de fora, pelo rótulo, os que precisam do que não
# existe no Windows daqui: o leitor de PDF (poppler), o simulador num
# pseudo-terminal (pty) e o bash dos scripts (sh). Argumentos extras vão para o ctest.
set -euo pipefail

RAIZ="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
OBRA="$RAIZ/build-windows"
[ -f "$OBRA/CTestTestfile.cmake" ] || { echo "testar-windows: rode antes scripts/compilar-windows.sh" >&2; exit 1; }

prefixo_qt=$(sed -n 's/^Qt6_DIR:[A-Z]*=\(.*\)\/lib\/cmake\/Qt6$/\1/p' "$OBRA/CMakeCache.txt")
pasta_dll() { dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name="$1")"; }

# Um prefixo do Wine só destes testes, criado na primeira vez.
export WINEPREFIX="${QPC80_WINEPREFIX:-$OBRA/wine}"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "testar-windows: criando o prefixo do Wine em $WINEPREFIX"
  wineboot --init >/dev/null 2>&1
  wineserver --wait
fi
# As DLLs do Qt e do compilador vêm de onde estão; os plugins, do Qt.
export WINEPATH="$(winepath -w "$prefixo_qt/bin");$(winepath -w "$(pasta_dll libstdc++-6.dll)");$(winepath -w "$(pasta_dll libwinpthread-1.dll)")"
# O Wine não passa aos programas do Windows as variáveis QT_* do Linux (são do
# Qt do anfitrião); passa as WINEQT_*, sem o WINE.
export WINEQT_PLUGIN_PATH="$(winepath -w "$prefixo_qt/plugins")"
export WINEQT_QPA_PLATFORM=offscreen
# No Windows a plataforma offscreen lê as fontes só de uma pasta, e a do
# prefixo do Wine está vazia: sem fontes, cada letra é uma caixa tão larga
# quanto a fonte é alta, e toda largura medida sai errada. As mesmas fontes que
# o fontconfig dá aos testes do Linux.
fontes="$OBRA/fontes-testes"
mkdir -p "$fontes"
for padrao in "DejaVu Sans" "DejaVu Sans:bold" "DejaVu Sans:oblique" "DejaVu Sans:bold:oblique" Symbola; do
  ln -sf "$(fc-match -f '%{file}' "$padrao")" "$fontes/"
done
export WINEQT_QPA_FONTDIR="$(winepath -w "$fontes")"

cd "$OBRA"
wineserver --persistent=60 >/dev/null 2>&1 || true
set +e
ctest -j"${QPC80_JOBS:-8}" --output-on-failure -LE "-(poppler|pty|sh)$" "$@" 2>&1 | tee "$OBRA/testar-windows.log"
codigo=${PIPESTATUS[0]}
set -e
# A última linha é o resumo do ctest.
grep -E "tests passed" "$OBRA/testar-windows.log" | tail -1
exit "$codigo"
