#!/usr/bin/env bash
# Instala (só o que falta) os pacotes Debian de que a compilação, os testes
# (inclusive um locale com vírgula decimal, para os textos numéricos), as
# capturas de tela e a compilação com sanitizadores e fuzzing (clang)
# precisam. Pode ser executado várias vezes.
set -euo pipefail

PACOTES=(
  build-essential cmake pkg-config clang-format git
  qt6-base-dev qt6-base-dev-tools qt6-serialport-dev libgl-dev
  libhpdf-dev libpng-dev nlohmann-json3-dev libsqlite3-dev libpq-dev postgresql
  libgtest-dev libgmock-dev libbenchmark-dev
  libpoppler-cpp-dev poppler-utils libxml2-utils
  qt6-translations-l10n
  xvfb xauth fonts-dejavu-core fonts-symbola
  locales-all
  clang libclang-rt-14-dev llvm
)

faltando=()
for p in "${PACOTES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    faltando+=("$p")
  fi
done

if [ ${#faltando[@]} -eq 0 ]; then
  echo "instalar-dependencias: todos os pacotes já estão instalados."
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi

echo "instalar-dependencias: instalando ${faltando[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${faltando[@]}"
