#!/usr/bin/env bash
# Falha quando algum fonte C++ do repositório (src, tests, tools, bench, fuzz) não
# está no formato do .clang-format, e lista os arquivos; clang-format 14.
# Para corrigir: cmake --build build --target format
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
cd "$raiz"
formatador="$(command -v clang-format-14 || command -v clang-format || true)"
if [ -z "$formatador" ]; then
  echo "verificar-formato: clang-format não encontrado (scripts/instalar-dependencias.sh)" >&2
  exit 2
fi
if ! "$formatador" --version | grep -q "version 14\."; then
  echo "verificar-formato: é preciso o clang-format 14 ($("$formatador" --version))" >&2
  exit 2
fi
fora=()
while IFS= read -r -d '' arquivo; do
  if ! "$formatador" --dry-run --Werror --style=file "$arquivo" >/dev/null 2>&1; then
    fora+=("$arquivo")
  fi
done < <(git ls-files -z -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'tools/*.cpp' 'tools/*.h' 'bench/*.cpp' 'bench/*.h' 'fuzz/*.cpp' 'fuzz/*.h')
if [ ${#fora[@]} -gt 0 ]; then
  echo "verificar-formato: ${#fora[@]} arquivo(s) fora do formato:" >&2
  printf '  %s\n' "${fora[@]}" >&2
  exit 1
fi
echo "verificar-formato: tudo no formato."
