#!/usr/bin/env bash
# Lê a MEM1 do simulador por uma porta COM do Wine, com Win32 puro e com o Qt
# SerialPort. Precisa de build/ (Linux: qpc80-simulador) e build-windows/
# (scripts/compilar-windows.sh).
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
wine "$OBRA/leitura_win32.exe" COM7 02C103C0 || true
wine "$OBRA/leitura_qt.exe" COM7 02C103C0 || true
