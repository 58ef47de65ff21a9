#!/usr/bin/env bash
# Compila o programa para Windows a partir do Debian 12 (mingw-w64), monta a
# pasta executável e gera o instalador NSIS.
#
#   scripts/compilar-windows.sh                 tudo
#   scripts/compilar-windows.sh --dependencias  só as dependências (cache)
#
# As dependências do Windows (Qt, zlib, libpng, libharu, SQLite, GoogleTest,
# nlohmann-json, a libpq com o OpenSSL) são compiladas uma vez num cache fora
# da árvore de trabalho (QPC80_CACHE_WINDOWS, por omissão ~/.cache/qpc80-windows)
# e reaproveitadas; cada prefixo leva as versões no nome, então uma versão
# nova recompila só o prefixo dela.
# Precisa ser root ou ter sudo (instala pacotes e habilita deb-src).
set -euo pipefail

RAIZ="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# ../shared/vendor ao lado do repositório (da árvore principal, quando esta
# é uma worktree do git).
RAIZ_REPO="$(dirname "$(git -C "$RAIZ" rev-parse --path-format=absolute --git-common-dir 2>/dev/null || echo "$RAIZ/.git")")"
VENDOR="${QPC80_VENDOR:-$(cd "$RAIZ_REPO/.." && pwd)/shared/vendor}"
CACHE="${QPC80_CACHE_WINDOWS:-${XDG_CACHE_HOME:-$HOME/.cache}/qpc80-windows}"
OBRA="$RAIZ/build-windows"
JOBS="${QPC80_JOBS:-8}"
TOOLCHAIN="$RAIZ/cmake/mingw-w64.cmake"
TRIPLO=x86_64-w64-mingw32

# Versões que não vêm do apt: os tarballs em ../shared/vendor.
VERSAO_SERIALPORT=6.4.2
VERSAO_LIBHARU=2.3.0
# Sobe quando a receita de uma dependência muda, para recompilar.
RECEITA_QT=1
RECEITA_LIBS=1
RECEITA_LIBPQ=1

so_dependencias=0
[ "${1:-}" = "--dependencias" ] && so_dependencias=1

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"

etapa() { echo "== compilar-windows: $* ($(date +%H:%M:%S))"; }

instalar_pacotes() {
  local pacotes=(
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    mingw-w64-tools ninja-build cmake dpkg-dev tcl xz-utils
    wine wine64 nsis xvfb xauth poppler-utils
    qt6-translations-l10n pkg-config fontconfig openssl
  )
  # O anfitrião compila criar-banco (o banco vazio) com as dependências do Linux.
  "$RAIZ/scripts/instalar-dependencias.sh"
  local faltando=()
  for p in "${pacotes[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || faltando+=("$p")
  done
  local fontes=/etc/apt/sources.list.d/qpc80-deb-src.sources
  local precisa_update=0
  if ! grep -rqs "deb-src" /etc/apt/sources.list /etc/apt/sources.list.d/; then
    etapa "habilitando deb-src do bookworm"
    printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: bookworm bookworm-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' |
      $SUDO tee "$fontes" >/dev/null
    precisa_update=1
  fi
  if [ ${#faltando[@]} -gt 0 ] || [ $precisa_update -eq 1 ]; then
    etapa "instalando ${faltando[*]:-}"
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update -o DPkg::Lock::Timeout=600
    [ ${#faltando[@]} -eq 0 ] || $SUDO apt-get install -y --no-install-recommends \
      -o DPkg::Lock::Timeout=600 "${faltando[@]}"
  fi
}

versao_fonte() { apt-cache showsrc "$1" | awk '/^Version:/ {print $2; exit}'; }

# Baixa e desempacota a fonte Debian de $1 em $CACHE/fontes; imprime a pasta.
fonte_debian() {
  local pacote=$1 versao
  versao=$(versao_fonte "$pacote")
  local destino="$CACHE/fontes/$pacote-$versao"
  if [ ! -f "$destino/.completa" ]; then
    rm -rf "$destino" && mkdir -p "$destino"
    (cd "$destino" && apt-get source -q "$pacote=$versao" >&2)
    touch "$destino/.completa"
  fi
  find "$destino" -mindepth 1 -maxdepth 1 -type d | head -1
}

# Desempacota um tarball de ../shared/vendor; imprime a pasta.
fonte_vendor() {
  local tarball="$VENDOR/$1" destino="$CACHE/fontes/${1%.tar.xz}"
  [ -f "$tarball" ] || { echo "compilar-windows: falta $tarball" >&2; exit 1; }
  if [ ! -f "$destino/.completa" ]; then
    rm -rf "$destino" && mkdir -p "$destino"
    tar xJf "$tarball" -C "$destino"
    touch "$destino/.completa"
  fi
  find "$destino" -mindepth 1 -maxdepth 1 -type d | head -1
}

cmake_windows() {
  cmake -G Ninja -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
    -DQPC80_PREFIXOS_WINDOWS="$PREFIXO_QT;$PREFIXO_LIBS;$PREFIXO_LIBPQ" \
    -DCMAKE_BUILD_TYPE=Release "$@"
}

feito() { [ -f "$1/.feito-$2" ]; }
marcar() { touch "$1/.feito-$2"; }

compilar_qt() {
  feito "$PREFIXO_QT" qtbase && return
  etapa "Qt qtbase $VERSAO_QT (uns 20 minutos)"
  # A pasta de obra só some depois da instalação: uma compilação interrompida
  # continua de onde parou.
  local fonte obra="$CACHE/obra/qtbase"
  fonte=$(fonte_debian qt6-base)
  grep -qs "^CMAKE_HOME_DIRECTORY:INTERNAL=$fonte\$" "$obra/CMakeCache.txt" || rm -rf "$obra"
  # Os terceiros embutidos do Qt evitam compilar mais bibliotecas; a fonte do
  # Debian não traz src/3rdparty/wintab, daí tabletevent desligado.
  cmake_windows -S "$fonte" -B "$obra" \
    -DCMAKE_INSTALL_PREFIX="$PREFIXO_QT" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
    -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF \
    -DFEATURE_system_pcre2=OFF -DFEATURE_system_doubleconversion=OFF \
    -DFEATURE_tabletevent=OFF -DFEATURE_sql=OFF -DFEATURE_network=OFF \
    -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF -DFEATURE_opengl=ON \
    -DFEATURE_testlib=ON
  nice cmake --build "$obra" -j"$JOBS"
  cmake --install "$obra"
  rm -rf "$obra"
  marcar "$PREFIXO_QT" qtbase
}

compilar_serialport() {
  feito "$PREFIXO_QT" "qtserialport-$VERSAO_SERIALPORT" && return
  etapa "Qt SerialPort $VERSAO_SERIALPORT"
  local fonte obra="$CACHE/obra/qtserialport"
  fonte=$(fonte_vendor "qtserialport-$VERSAO_SERIALPORT.tar.xz")
  rm -rf "$obra"
  cmake_windows -S "$fonte" -B "$obra" -DCMAKE_INSTALL_PREFIX="$PREFIXO_QT" \
    -DCMAKE_PREFIX_PATH="$PREFIXO_QT" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF
  cmake --build "$obra" -j"$JOBS"
  cmake --install "$obra"
  rm -rf "$obra"
  marcar "$PREFIXO_QT" "qtserialport-$VERSAO_SERIALPORT"
}

compilar_zlib() {
  feito "$PREFIXO_LIBS" zlib && return
  etapa "zlib $VERSAO_ZLIB"
  local fonte obra="$CACHE/obra/zlib"
  fonte=$(fonte_debian zlib)
  rm -rf "$obra"
  # A fonte do Debian não traz win32/zlib1.rc, que só a DLL usa: compila-se
  # a biblioteca estática e instala-se à mão.
  cmake_windows -S "$fonte" -B "$obra" -DCMAKE_INSTALL_PREFIX="$PREFIXO_LIBS"
  cmake --build "$obra" -j"$JOBS" --target zlibstatic
  install -D -m644 "$obra/libzlibstatic.a" "$PREFIXO_LIBS/lib/libz.a"
  install -D -m644 "$fonte/zlib.h" "$PREFIXO_LIBS/include/zlib.h"
  install -D -m644 "$obra/zconf.h" "$PREFIXO_LIBS/include/zconf.h"
  rm -rf "$obra"
  marcar "$PREFIXO_LIBS" zlib
}

compilar_libpng() {
  feito "$PREFIXO_LIBS" libpng && return
  etapa "libpng $VERSAO_LIBPNG"
  local fonte obra="$CACHE/obra/libpng"
  fonte=$(fonte_debian libpng1.6)
  rm -rf "$obra"
  cmake_windows -S "$fonte" -B "$obra" -DCMAKE_INSTALL_PREFIX="$PREFIXO_LIBS" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DZLIB_INCLUDE_DIR="$PREFIXO_LIBS/include" -DZLIB_LIBRARY="$PREFIXO_LIBS/lib/libz.a"
  cmake --build "$obra" -j"$JOBS"
  cmake --install "$obra"
  rm -rf "$obra"
  marcar "$PREFIXO_LIBS" libpng
}

compilar_libharu() {
  feito "$PREFIXO_LIBS" libharu && return
  etapa "libharu $VERSAO_LIBHARU"
  local fonte obra="$CACHE/obra/libharu"
  fonte=$(fonte_vendor "libharu_$VERSAO_LIBHARU+dfsg.orig.tar.xz")
  rm -rf "$obra"
  cmake_windows -S "$fonte" -B "$obra" -DCMAKE_INSTALL_PREFIX="$PREFIXO_LIBS" \
    -DLIBHPDF_SHARED=OFF -DLIBHPDF_STATIC=ON -DLIBHPDF_EXAMPLES=OFF \
    -DZLIB_INCLUDE_DIR="$PREFIXO_LIBS/include" -DZLIB_LIBRARY="$PREFIXO_LIBS/lib/libz.a" \
    -DPNG_PNG_INCLUDE_DIR="$PREFIXO_LIBS/include" -DPNG_LIBRARY="$PREFIXO_LIBS/lib/libpng16.a"
  cmake --build "$obra" -j"$JOBS"
  cmake --install "$obra"
  rm -rf "$obra"
  marcar "$PREFIXO_LIBS" libharu
}

compilar_sqlite() {
  feito "$PREFIXO_LIBS" sqlite && return
  etapa "SQLite $VERSAO_SQLITE"
  local fonte obra="$CACHE/obra/sqlite"
  fonte=$(fonte_debian sqlite3)
  rm -rf "$obra" && mkdir -p "$obra"
  # O amálgama sai da fonte com ferramentas do anfitrião (tclsh).
  (cd "$obra" && "$fonte/configure" --disable-tcl >/dev/null && make -s sqlite3.c)
  (cd "$obra" && $TRIPLO-gcc-posix -O2 -c sqlite3.c -o sqlite3.o \
    -DSQLITE_THREADSAFE=1 -DSQLITE_ENABLE_FTS5 &&
    $TRIPLO-ar rcs libsqlite3.a sqlite3.o)
  install -D -m644 "$obra/libsqlite3.a" "$PREFIXO_LIBS/lib/libsqlite3.a"
  install -D -m644 "$obra/sqlite3.h" "$PREFIXO_LIBS/include/sqlite3.h"
  install -D -m644 "$obra/sqlite3ext.h" "$PREFIXO_LIBS/include/sqlite3ext.h"
  rm -rf "$obra"
  marcar "$PREFIXO_LIBS" sqlite
}

compilar_googletest() {
  feito "$PREFIXO_LIBS" googletest && return
  etapa "GoogleTest $VERSAO_GTEST"
  local fonte obra="$CACHE/obra/googletest"
  fonte=$(fonte_debian googletest)
  rm -rf "$obra"
  cmake_windows -S "$fonte" -B "$obra" -DCMAKE_INSTALL_PREFIX="$PREFIXO_LIBS" \
    -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON
  cmake --build "$obra" -j"$JOBS"
  cmake --install "$obra"
  rm -rf "$obra"
  marcar "$PREFIXO_LIBS" googletest
}

copiar_nlohmann() {
  feito "$PREFIXO_LIBS" nlohmann && return
  etapa "nlohmann-json $VERSAO_JSON (só cabeçalhos)"
  mkdir -p "$PREFIXO_LIBS/include" "$PREFIXO_LIBS/share/cmake"
  cp -r /usr/include/nlohmann "$PREFIXO_LIBS/include/"
  cp -r /usr/share/cmake/nlohmann_json "$PREFIXO_LIBS/share/cmake/"
  marcar "$PREFIXO_LIBS" nlohmann
}

# OpenSSL em DLLs, para a libpq falar com o servidor por SSL (sslmode).
compilar_openssl() {
  feito "$PREFIXO_LIBPQ" openssl && return
  etapa "OpenSSL $VERSAO_OPENSSL (uns minutos)"
  local fonte obra="$CACHE/obra/openssl"
  fonte=$(fonte_debian openssl)
  rm -rf "$obra" && mkdir -p "$obra"
  # OPENSSLDIR é onde a DLL procura openssl.cnf: uma pasta do Windows que só
  # o administrador grava, nunca um caminho desta máquina (que no Windows
  # seria uma pasta qualquer na raiz do disco, gravável por qualquer um).
  (cd "$obra" && "$fonte/Configure" mingw64 --cross-compile-prefix="$TRIPLO-" CC=gcc-posix \
    --prefix="$PREFIXO_LIBPQ" --libdir=lib --openssldir="C:/Program Files/Common Files/SSL" \
    shared no-tests no-module no-legacy >/dev/null)
  nice make -C "$obra" -s -j"$JOBS" build_libs
  make -C "$obra" -s install_dev install_runtime_libs >/dev/null
  # Sem símbolos (as DLLs exportam pela tabela de exportação, não por eles),
  # as duas passam de 6,4 MB a 4,8 MB.
  $TRIPLO-strip "$PREFIXO_LIBPQ"/bin/lib{crypto,ssl}-*.dll
  rm -rf "$obra"
  marcar "$PREFIXO_LIBPQ" openssl
}

# Só a biblioteca do cliente (src/interfaces/libpq) e os cabeçalhos dela.
compilar_libpq() {
  feito "$PREFIXO_LIBPQ" libpq && return
  etapa "libpq $VERSAO_POSTGRESQL"
  local fonte obra="$CACHE/obra/postgresql"
  fonte=$(fonte_debian postgresql-15)
  rm -rf "$obra" && mkdir -p "$obra"
  (cd "$obra" && "$fonte/configure" --host="$TRIPLO" --prefix="$PREFIXO_LIBPQ" \
    CC="$TRIPLO-gcc-posix" CPPFLAGS="-I$PREFIXO_LIBPQ/include" LDFLAGS="-L$PREFIXO_LIBPQ/lib" \
    --with-ssl=openssl --without-readline --without-zlib --without-icu --without-llvm \
    --without-gssapi --without-ldap --without-lz4 --without-zstd >/dev/null)
  nice make -C "$obra/src/interfaces/libpq" -s -j"$JOBS"
  make -C "$obra/src/include" -s install >/dev/null
  make -C "$obra/src/interfaces/libpq" -s install >/dev/null
  $TRIPLO-strip "$PREFIXO_LIBPQ/bin/libpq.dll"
  rm -rf "$obra"
  marcar "$PREFIXO_LIBPQ" libpq
}

dependencias() {
  VERSAO_QT=$(versao_fonte qt6-base)
  VERSAO_ZLIB=$(versao_fonte zlib)
  VERSAO_LIBPNG=$(versao_fonte libpng1.6)
  VERSAO_SQLITE=$(versao_fonte sqlite3)
  VERSAO_GTEST=$(versao_fonte googletest)
  VERSAO_JSON=$(dpkg-query -W -f='${Version}' nlohmann-json3-dev)
  local chave_libs
  chave_libs=$(printf '%s\n' "$RECEITA_LIBS" "$VERSAO_ZLIB" "$VERSAO_LIBPNG" \
    "$VERSAO_LIBHARU" "$VERSAO_SQLITE" "$VERSAO_GTEST" "$VERSAO_JSON" | sha1sum | cut -c1-12)
  PREFIXO_QT="$CACHE/qt-${VERSAO_QT//[:+~]/_}-serialport-$VERSAO_SERIALPORT-r$RECEITA_QT"
  PREFIXO_LIBS="$CACHE/bibliotecas-$chave_libs"
  # A libpq e o OpenSSL num prefixo à parte, com a sua própria chave: uma
  # versão nova deles não recompila as outras bibliotecas.
  VERSAO_POSTGRESQL=$(versao_fonte postgresql-15)
  VERSAO_OPENSSL=$(versao_fonte openssl)
  local chave_libpq
  chave_libpq=$(printf '%s\n' "$RECEITA_LIBPQ" "$VERSAO_POSTGRESQL" "$VERSAO_OPENSSL" |
    sha1sum | cut -c1-12)
  PREFIXO_LIBPQ="$CACHE/libpq-$chave_libpq"
  mkdir -p "$PREFIXO_QT" "$PREFIXO_LIBS" "$PREFIXO_LIBPQ"
  # As bibliotecas primeiro: são minutos, o Qt é o longo.
  compilar_zlib
  compilar_libpng
  compilar_libharu
  compilar_sqlite
  compilar_googletest
  copiar_nlohmann
  compilar_openssl
  compilar_libpq
  compilar_qt
  compilar_serialport
}

compilar_programa() {
  etapa "programa, ferramentas e testes em build-windows/"
  # O ctest roda os testes com este Wine; scripts/testar-windows.sh troca por
  # outro (QPC80_WINE) nos que leem uma porta serial.
  mkdir -p "$OBRA"
  printf '#!/bin/sh\nexec "${QPC80_WINE:-%s}" "$@"\n' "$(command -v wine)" >"$OBRA/wine-emulador"
  chmod +x "$OBRA/wine-emulador"
  cmake_windows -S "$RAIZ" -B "$OBRA" \
    -DCMAKE_PREFIX_PATH="$PREFIXO_QT;$PREFIXO_LIBS;$PREFIXO_LIBPQ" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$OBRA/wine-emulador" \
    -DQPC80_BENCH=OFF >"$OBRA.cmake.log" || { cat "$OBRA.cmake.log"; exit 1; }
  cmake --build "$OBRA" -j"$JOBS"
  # O banco vazio sai da ferramenta compilada para o anfitrião.
  cmake -S "$RAIZ" -B "$OBRA/anfitriao" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DQPC80_TESTES=OFF -DQPC80_BENCH=OFF >/dev/null
  cmake --build "$OBRA/anfitriao" --target criar-banco >/dev/null
  # O banco ao lado dos executáveis, como na compilação do Linux (os testes o abrem).
  "$OBRA/anfitriao/bin/criar-banco" "$OBRA/bin/QPC80.db" >/dev/null
  # E a libpq com as DLLs do OpenSSL: o programa a carrega da própria pasta
  # (nunca pelo caminho de busca), e os testes rodam desta.
  local libpq="$PREFIXO_LIBPQ/bin/libpq.dll" f
  copiar "$libpq" "$OBRA/bin"
  while read -r f; do
    case "$f" in "$PREFIXO_LIBPQ"/*) copiar "$f" "$OBRA/bin" ;; esac
  done < <(dlls_necessarias "$libpq")
}

# As DLLs de que um executável depende, procuradas nas pastas dadas, e as
# delas; as do sistema (não encontradas ali) ficam de fora.
dlls_necessarias() {
  local pendentes=("$@") vistos=" " dll pasta
  local pastas=("$PREFIXO_QT/bin" "$PREFIXO_LIBPQ/bin" "$(dirname "$($TRIPLO-g++-posix -print-file-name=libstdc++-6.dll)")"
    "$(dirname "$($TRIPLO-g++-posix -print-file-name=libwinpthread-1.dll)")")
  while [ ${#pendentes[@]} -gt 0 ]; do
    local atual=${pendentes[0]}
    pendentes=("${pendentes[@]:1}")
    for dll in $($TRIPLO-objdump -p "$atual" | awk '/DLL Name:/ {print $3}'); do
      case "$vistos" in *" $dll "*) continue ;; esac
      vistos+="$dll "
      for pasta in "${pastas[@]}"; do
        if [ -f "$pasta/$dll" ]; then
          echo "$pasta/$dll"
          pendentes+=("$pasta/$dll")
          break
        fi
      done
    done
  done
}

copiar() { mkdir -p "$2" && cp -p "$1" "$2/"; }

# A pasta é montada do zero ao lado e só substitui a anterior quando difere:
# nada de uma compilação antiga fica nela, e sem mudanças o instalador não é
# refeito.
montar_pasta() {
  etapa "pasta executável em $PASTA"
  local bin="$OBRA/bin" plugins="$PREFIXO_QT/plugins" f nova="$PASTA.nova"
  rm -rf "$nova"
  mkdir -p "$nova"
  for f in qpc80.exe qpc80-cli.exe; do copiar "$bin/$f" "$nova"; done
  local extras=("$plugins/platforms/qwindows.dll" "$plugins/platforms/qoffscreen.dll")
  for f in "$plugins"/styles/*.dll "$plugins"/imageformats/*.dll; do extras+=("$f"); done
  for f in "${extras[@]}"; do copiar "$f" "$nova/$(basename "$(dirname "$f")")"; done
  # O cliente do PostgreSQL vai pelo nome, com as DLLs do OpenSSL que pede:
  # os programas o importam como LIBPQ.dll (o nome que a fonte dá à DLL), e a
  # busca de dlls_necessarias, sensível a maiúsculas como o Linux, não o acharia.
  local libpq="$PREFIXO_LIBPQ/bin/libpq.dll"
  copiar "$libpq" "$nova"
  while read -r f; do copiar "$f" "$nova"; done < <(dlls_necessarias "$bin/qpc80.exe" "$bin/qpc80-cli.exe" "$libpq" "${extras[@]}")
  local qm=/usr/share/qt6/translations/qtbase_pt_BR.qm
  if [ -f "$qm" ]; then
    copiar "$qm" "$nova/translations"
    # E onde o Qt do Windows procura as suas (os testes a leem de lá).
    copiar "$qm" "$PREFIXO_QT/translations"
  fi
  "$OBRA/anfitriao/bin/criar-banco" "$nova/QPC80.db" >/dev/null
  if [ -d "$PASTA" ] && diff -r -q "$PASTA" "$nova" >/dev/null; then
    rm -rf "$nova"
  else
    rm -rf "$PASTA"
    mv "$nova" "$PASTA"
  fi
}

gerar_instalador() {
  local versao nsi="$RAIZ/scripts/instalador-windows.nsi" remover="$OBRA/instalador-remover.nsh"
  local lista="$OBRA/arquivos-instalados.txt" lista_1_0="$RAIZ/scripts/instalador-windows-1.0.txt"
  local config="$RAIZ/examples/config-exemplo.json" icone="$RAIZ/src/resources/windows/qpc80.ico"
  versao=$(sed -n 's/^project(.*VERSION \([0-9.]*\).*/\1/p' "$RAIZ/CMakeLists.txt")
  INSTALADOR="$OBRA/QPC80-Certificados-$versao-instalador.exe"
  if [ -f "$INSTALADOR" ] &&
    [ -z "$(find "$PASTA" "$nsi" "$lista_1_0" "$config" "$icone" -newer "$INSTALADOR" -print -quit)" ]; then
    etapa "instalador em dia"
    return
  fi
  etapa "instalador NSIS"
  # Os arquivos do programa, do mais fundo para cima, as pastas depois do que
  # têm dentro; os dados do laboratório (QPC80.db, config.json, logo.png)
  # nunca entram. A lista vai junto para a pasta instalada: a próxima
  # atualização e o desinstalador apagam o que ela diz.
  (cd "$PASTA" && {
    find . -type f ! -name QPC80.db | sort -r | sed 's|^\./||; s|/|\\|g'
    find . -mindepth 1 -type d | sort -r | sed 's|^\./||; s|/|\\|g; s|$|\\|'
  }) | sed 's/$/\r/' >"$lista"
  # O mesmo, como comandos, para um desinstalador cuja lista sumiu.
  tr -d '\r' <"$lista" | sed '/\\$/ { s|\\$||; s|.*|  RMDir "$INSTDIR\\&"|; b }; s|.*|  Delete "$INSTDIR\\&"|' >"$remover"
  makensis -V2 -INPUTCHARSET UTF8 -DVERSAO="$versao" -DORIGEM="$PASTA" -DLISTA="$lista" \
    -DLISTA_1_0="$lista_1_0" -DCONFIG_EXEMPLO="$config" -DICONE="$icone" \
    -DREMOVER="$remover" -DSAIDA="$INSTALADOR" "$nsi"
}

inicio=$(date +%s)
instalar_pacotes
mkdir -p "$CACHE"
dependencias
etapa "dependências prontas em $CACHE"
if [ $so_dependencias -eq 1 ]; then
  echo "compilar-windows: dependências em $(($(date +%s) - inicio)) s"
  exit 0
fi
PASTA="$OBRA/QPC-80 Certificados"
compilar_programa
montar_pasta
gerar_instalador
etapa "pronto em $(($(date +%s) - inicio)) s"
echo "$INSTALADOR"
