#!/usr/bin/env bash
# Lê a MEM1 do simulador por uma porta COM do Wine, com Win32 puro e com o Qt
# SerialPort, sob o Wine do Debian e sob o Wine de testes de
# ../shared/wine-teste/ (quando já compilado, QPC80_CACHE_WINE_TESTE ou
# ~/.cache/qpc80-wine-teste). Precisa de build/ (Linux: qpc80-simulador) e
# build-windows/ (scripts/compilar-windows.sh).
#
# O que se vê: sob o Wine 8 do Debian o leitor Win32 (leitura bloqueante) lê a
# resposta inteira e o do Qt SerialPort (E/S sobreposta, WaitCommEvent numa
# porta de conclusão) não lê nada: o Wine 8 não entrega o fim do
# WaitCommEvent à porta de conclusão, bloqueia quando o OVERLAPPED não tem
# evento e, num terminal sem linhas de modem, encerra toda espera vazia. O
# limite é do Wine (uma porta serial real sob o Wine 8 muito provavelmente
# também); no Windows o Qt SerialPort funciona e o programa não muda. Sob o
# Wine de testes os dois leem os 191 bytes. E a espera de um WaitCommEvent
# fechada como o Qt SerialPort a fecha (CancelIo, CloseHandle): o Wine 8 ainda
# escreve na máscara e no OVERLAPPED depois disso, em memória que o Qt já pode
# ter liberado; com wine-8.0-serial-espera-fechada.patch, não.
set -euo pipefail
RAIZ="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
OBRA="$RAIZ/build-windows/wine-porta-com"
prefixos=$(sed -n 's/^QPC80_PREFIXOS_WINDOWS:[A-Z]*=//p' "$RAIZ/build-windows/CMakeCache.txt")
cmake -S "$(dirname "${BASH_SOURCE[0]}")" -B "$OBRA" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$RAIZ/cmake/mingw-w64.cmake" -DQPC80_PREFIXOS_WINDOWS="$prefixos" \
  -DCMAKE_PREFIX_PATH="$prefixos" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake >/dev/null
cmake --build "$OBRA" >/dev/null

export WINEPREFIX="${QPC80_WINEPREFIX:-$RAIZ/build-windows/wine}" WINEDEBUG=-all
export WINEPATH="$(winepath -w "$RAIZ/build-windows/QPC-80 Certificados")"
"$RAIZ/build/bin/qpc80-simulador" --sem-ritmo >"$OBRA/simulador.txt" &
simulador=$!
trap 'kill "$simulador"' EXIT
while [ ! -s "$OBRA/simulador.txt" ]; do sleep 0.1; done
pty=$(head -1 "$OBRA/simulador.txt")
ln -sfn "$pty" "$WINEPREFIX/dosdevices/com7"
echo "COM7 -> $pty"
# O Wine de testes só com a correção de ../shared/wine-teste/ e o de
# scripts/testar-windows.sh, que tem por cima wine-8.0-serial-espera-fechada.patch.
cache="${XDG_CACHE_HOME:-$HOME/.cache}"
for w in wine "$cache/qpc80-wine-teste/wine-teste" "$cache"/qpc80-wine-teste-*/wine-teste; do
  [ -x "$(command -v "$w")" ] || continue
  echo "== $w"
  wineserver -k 2>/dev/null || true
  "$w" "$OBRA/leitura_win32.exe" COM7 02C103C0 || true
  "$w" "$OBRA/leitura_qt.exe" COM7 02C103C0 || true
  "$w" "$OBRA/espera_fechada_win32.exe" COM7 || true
done
# A listagem: um link feito à mão não aparece; declarado em
# HKLM\Software\Wine\Ports, o Wine o registra ao iniciar, sem descrição,
# fabricante nem identificação USB (não há aparelho por trás dele).
wineserver -k 2>/dev/null || true
wine reg add 'HKLM\Software\Wine\Ports' /v COM7 /d "$pty" /f >/dev/null
wineserver -k 2>/dev/null || true
wine "$OBRA/listar_portas.exe" || true
wine reg delete 'HKLM\Software\Wine\Ports' /v COM7 /f >/dev/null
