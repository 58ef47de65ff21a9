#!/usr/bin/env bash
# Roda os testes do Windows (build-windows/, de scripts/compilar-windows.sh)
# sob o Wine, com ctest, em quatro partes:
#   1. os testes sob o Wine do Debian; ficam de fora, pelo rótulo, os que
#      precisam do que não existe no Windows daqui: o leitor de PDF (poppler),
#      o bash dos scripts (sh) e os da porta serial (pty), que vão à parte 2;
#      e os da libpq outra vez, só com as DLLs da pasta executável e com um
#      servidor PostgreSQL numa porta local;
#   2. os da porta serial (rótulo pty) sob o Wine de testes de
#      ../shared/wine-teste/ (compilado uma vez num cache, como as outras
#      dependências do Windows), cujas portas COM o Qt SerialPort consegue
#      ler, com pseudo-terminais do Linux dados pelo ponte-pty;
#   3. os certificados do qpc80-cli.exe lidos de volta pelos testes do Linux
#      (build/) e comparados, texto, posição de cada palavra e pixels, com os
#      do qpc80-cli do Linux;
#   4. o instalador (scripts/testar-instalador-windows.sh).
# Argumentos extras vão para o ctest das partes 1 e 2. Precisa de build/ (a
# compilação do Linux) configurada; compila nela o que usa.
set -euo pipefail

RAIZ="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
OBRA="$RAIZ/build-windows"
LINUX="$RAIZ/build"
JOBS="${QPC80_JOBS:-8}"
[ -f "$OBRA/CTestTestfile.cmake" ] || { echo "testar-windows: rode antes scripts/compilar-windows.sh" >&2; exit 1; }
[ -f "$LINUX/CMakeCache.txt" ] || { echo "testar-windows: configure antes build/ (cmake -S . -B build)" >&2; exit 1; }
RAIZ_REPO="$(dirname "$(git -C "$RAIZ" rev-parse --path-format=absolute --git-common-dir 2>/dev/null || echo "$RAIZ/.git")")"
WINE_TESTE_FONTE="${QPC80_WINE_TESTE_FONTE:-$(cd "$RAIZ_REPO/.." && pwd)/shared/wine-teste}"
# A correção de ../shared/wine-teste/ e, por cima, a nossa: o Wine escrevia
# na memória de uma espera depois de o handle fechado (docs/wine-porta-com/).
WINE_TESTE_CORRECOES=("$WINE_TESTE_FONTE/wine-8.0-serial-waitcommevent.patch"
  "$RAIZ/docs/wine-porta-com/wine-8.0-serial-espera-fechada.patch")
chave_wine_teste=$(cat "$WINE_TESTE_FONTE/construir-wine-teste.sh" "${WINE_TESTE_CORRECOES[@]}" 2>/dev/null |
  sha1sum | cut -c1-12)
WINE_TESTE_PASTA="${QPC80_CACHE_WINE_TESTE:-${XDG_CACHE_HOME:-$HOME/.cache}/qpc80-wine-teste-$chave_wine_teste}"

prefixo_qt=$(sed -n 's/^Qt6_DIR:[A-Z]*=\(.*\)\/lib\/cmake\/Qt6$/\1/p' "$OBRA/CMakeCache.txt")
# Os prefixos das dependências (Qt, bibliotecas, libpq), como a compilação os deu.
IFS=';' read -r -a prefixos <<<"$(sed -n 's/^QPC80_PREFIXOS_WINDOWS:[A-Z]*=//p' "$OBRA/CMakeCache.txt")"
pasta_dll() { dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name="$1")"; }
etapa() { echo "== testar-windows: $* ($(date +%H:%M:%S))"; }

# Um prefixo do Wine só destes testes, criado na primeira vez.
export WINEPREFIX="${QPC80_WINEPREFIX:-$OBRA/wine}"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "testar-windows: criando o prefixo do Wine em $WINEPREFIX"
  wineboot --init >/dev/null 2>&1
  wineserver --wait
fi
# As DLLs das dependências e do compilador vêm de onde estão; os plugins, do Qt.
WINEPATH=""
for prefixo in "${prefixos[@]}"; do
  [ ! -d "$prefixo/bin" ] || WINEPATH+="$(winepath -w "$prefixo/bin");"
done
export WINEPATH="$WINEPATH$(winepath -w "$(pasta_dll libstdc++-6.dll)");$(winepath -w "$(pasta_dll libwinpthread-1.dll)")"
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

etapa "o que os testes usam de build/ (Linux)"
cmake --build "$LINUX" -j"$JOBS" --target ponte-pty qpc80-cli integration_test_certificado_cli \
  bench_gerar_entrada unit_test_cliente_postgresql >/dev/null

if [ ! -x "$WINE_TESTE_PASTA/wine-teste" ]; then
  etapa "Wine de testes em $WINE_TESTE_PASTA (uma vez, alguns minutos)"
  [ -f "$WINE_TESTE_FONTE/construir-wine-teste.sh" ] ||
    { echo "testar-windows: falta $WINE_TESTE_FONTE/construir-wine-teste.sh" >&2; exit 1; }
  # O script aplica a correção que está ao lado dele: ali vão as duas juntas.
  receita="$WINE_TESTE_PASTA/receita"
  mkdir -p "$receita"
  cp "$WINE_TESTE_FONTE/construir-wine-teste.sh" "$receita/"
  cat "${WINE_TESTE_CORRECOES[@]}" >"$receita/wine-8.0-serial-waitcommevent.patch"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  JOBS="$JOBS" $SUDO bash "$receita/construir-wine-teste.sh" "$WINE_TESTE_PASTA"
fi

# Um servidor do Wine para toda a parte, com os serviços dele já de pé: os
# que o primeiro programa de uma sessão inicia herdam a saída dele, e o ctest
# esperaria por eles ao listar os testes.
iniciar_wine() {
  wineserver -k 2>/dev/null || true
  wineserver --wait 2>/dev/null || true
  wineserver --persistent >/dev/null 2>&1 || true
  "${1:-wine}" cmd /c exit >/dev/null 2>&1 </dev/null || true
  # E a mesa (explorer.exe /desktop): o primeiro programa que abre uma janela
  # a iniciaria com a saída de erros dele, e ela vive enquanto houver
  # programas, então o ctest esperaria pelo fim dessa saída até o prazo do
  # teste, já passado.
  "${1:-wine}" explorer.exe /desktop >/dev/null 2>&1 </dev/null &
  local p
  for _ in $(seq 50); do
    for p in $(pgrep -f 'explorer.exe /desktop'); do
      if tr '\0' '\n' <"/proc/$p/environ" 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX"; then
        sleep 1
        return 0
      fi
    done
    sleep 0.2
  done
}

cd "$OBRA"
iniciar_wine
falhas=0
resumos=()
# Roda o ctest e guarda a linha do resumo; $1 é o nome da parte.
rodar_ctest() {
  local parte=$1 log="$OBRA/testar-windows-$1.log" codigo
  shift
  set +e
  ctest "$@" 2>&1 | tee "$log"
  codigo=${PIPESTATUS[0]}
  set -e
  [ "$codigo" -eq 0 ] || falhas=$((falhas + 1))
  resumos+=("$parte: $(grep -E "tests passed|No tests were found" "$log" | tail -1)")
}

etapa "1. testes sob o Wine do Debian"
rodar_ctest wine -j"$JOBS" --output-on-failure -LE "-(poppler|pty|sh)$" "$@"

# A libpq que vai no instalador: os mesmos testes dela com as DLLs da pasta
# executável no lugar das do cache (só as do Qt, que os testes usam além
# do programa, vêm de fora); faltando ali uma DLL, nada carrega. E com um
# servidor PostgreSQL de verdade numa porta TCP local, só deste teste, com
# SSL e um certificado que ele mesmo assina.
etapa "1. a libpq da pasta executável, com um servidor PostgreSQL"
servidor_pg=$(mktemp -d /tmp/qpc80-servidor-pg.XXXXXX)
parar_servidor_pg() {
  [ -f "$servidor_pg/dados/postmaster.pid" ] &&
    "${como_postgres[@]}" /usr/lib/postgresql/15/bin/pg_ctl -D "$servidor_pg/dados" -m immediate -s stop || true
  rm -rf "$servidor_pg"
}
trap parar_servidor_pg EXIT
# O initdb não roda como root: como root (a CI), o servidor é do usuário postgres.
como_postgres=()
[ "$(id -u)" -ne 0 ] || como_postgres=(runuser -u postgres --)
for nome in servidor outro; do
  openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 \
    -keyout "$servidor_pg/$nome.key" -out "$servidor_pg/$nome.crt" 2>/dev/null
done
chmod 600 "$servidor_pg"/*.key
[ "$(id -u)" -ne 0 ] || chown -R postgres: "$servidor_pg"
"${como_postgres[@]}" /usr/lib/postgresql/15/bin/initdb -D "$servidor_pg/dados" -A trust -U qpc80 \
  -E UTF8 --no-sync >/dev/null
porta_pg=55432
while (exec 3<>"/dev/tcp/127.0.0.1/$porta_pg") 2>/dev/null; do porta_pg=$((porta_pg + 1)); done
"${como_postgres[@]}" /usr/lib/postgresql/15/bin/pg_ctl -D "$servidor_pg/dados" -l "$servidor_pg/log" -w -s \
  -o "-h 127.0.0.1 -p $porta_pg -k $servidor_pg -c fsync=off -c ssl=on \
  -c ssl_cert_file=$servidor_pg/servidor.crt -c ssl_key_file=$servidor_pg/servidor.key" start
export QPC80_POSTGRESQL_TESTE="host=127.0.0.1 port=$porta_pg dbname=postgres user=qpc80 connect_timeout=10"
QPC80_POSTGRESQL_TESTE_CERTIFICADOS="$(winepath -w "$servidor_pg")" \
  WINEPATH="$(winepath -w "$OBRA/QPC-80 Certificados");$(winepath -w "$prefixo_qt/bin")" \
  rodar_ctest libpq --output-on-failure -R "^ClientePostgresql\\."
# Os mesmos, pela libpq do Linux: a referência.
(cd "$LINUX" && QPC80_POSTGRESQL_TESTE_CERTIFICADOS="$servidor_pg" \
  ctest --output-on-failure -R "^ClientePostgresql\\." >"$OBRA/testar-windows-libpq-linux.log" 2>&1) ||
  { falhas=$((falhas + 1)); cat "$OBRA/testar-windows-libpq-linux.log"; }

# O programa do Windows com o mesmo servidor: o laboratório de exemplo
# copiado pela ferramenta do Linux, e o registro lido pelos dois qpc80-cli,
# o do Windows só com as DLLs da pasta executável.
etapa "1. o qpc80-cli.exe com o servidor PostgreSQL"
cli_exe="$OBRA/QPC-80 Certificados/qpc80-cli.exe"
servidor_cli="$OBRA/servidor-cli"
rm -rf "$servidor_cli" && mkdir -p "$servidor_cli"
conexao_pg="host=127.0.0.1 port=$porta_pg dbname=qpc80 user=qpc80 connect_timeout=10"
verificacoes_pg=0 falhas_pg=0
confere_pg() { # descrição, depois o comando
  verificacoes_pg=$((verificacoes_pg + 1))
  if "${@:2}"; then echo "ok: $1"; else falhas_pg=$((falhas_pg + 1)); echo "FALHOU: $1"; fi
}
"${como_postgres[@]}" /usr/lib/postgresql/15/bin/createdb -h 127.0.0.1 -p "$porta_pg" -U qpc80 qpc80
"$LINUX/bin/criar-banco" --copiar-de "$RAIZ/examples/QPC80-exemplo.db" --postgresql "$conexao_pg" \
  >"$servidor_cli/copia.txt"
"$LINUX/bin/qpc80-cli" registro --banco "$conexao_pg" >"$servidor_cli/registro-linux.csv"
WINEPATH= wine "$cli_exe" registro --banco "$conexao_pg" >"$servidor_cli/registro-windows.csv" \
  2>"$servidor_cli/registro-windows.err" || true
confere_pg "o registro do exemplo tem linhas no servidor" \
  test "$(wc -l <"$servidor_cli/registro-linux.csv")" -gt 1
confere_pg "o qpc80-cli.exe lê do servidor o mesmo registro que o do Linux" \
  cmp -s "$servidor_cli/registro-linux.csv" "$servidor_cli/registro-windows.csv"
# Um servidor que não responde: código diferente de 0 e a mensagem do programa,
# em português, com o servidor e o erro da libpq.
set +e
WINEPATH= wine "$cli_exe" registro --banco "host=127.0.0.1 port=1 dbname=qpc80 user=qpc80" \
  >/dev/null 2>"$servidor_cli/inalcancavel.err"
codigo_inalcancavel=$?
set -e
confere_pg "um servidor inalcançável termina com código diferente de 0" test "$codigo_inalcancavel" -ne 0
confere_pg "e diz \"Não foi possível conectar ao servidor PostgreSQL 127.0.0.1:1 (banco qpc80): ...\"" \
  grep -q "Não foi possível conectar ao servidor PostgreSQL 127.0.0.1:1 (banco qpc80): ." \
  "$servidor_cli/inalcancavel.err"
cat "$servidor_cli/copia.txt" "$servidor_cli/inalcancavel.err"
[ $falhas_pg -eq 0 ] || falhas=$((falhas + 1))
resumos+=("servidor: $((verificacoes_pg - falhas_pg)) de $verificacoes_pg verificações do qpc80-cli.exe passaram")
parar_servidor_pg

etapa "2. testes da porta serial sob o Wine de testes"
rm -f "$OBRA/ponte-pty.txt"
"$LINUX/bin/ponte-pty" "$WINEPREFIX/dosdevices" >"$OBRA/ponte-pty.txt" &
ponte=$!
trap 'kill "$ponte" 2>/dev/null || true; parar_servidor_pg' EXIT
# A primeira linha, inteira, é a porta TCP.
while ! grep -qx "[0-9][0-9]*" "$OBRA/ponte-pty.txt" 2>/dev/null; do
  kill -0 "$ponte" 2>/dev/null || { echo "testar-windows: ponte-pty não iniciou" >&2; exit 1; }
  sleep 0.1
done
export QPC80_PONTE_PTY="$(head -1 "$OBRA/ponte-pty.txt")"
# O servidor do Wine é o mesmo; a biblioteca que fala com as portas, não.
iniciar_wine "$WINE_TESTE_PASTA/wine-teste"
QPC80_WINE="$WINE_TESTE_PASTA/wine-teste" rodar_ctest pty -j4 --output-on-failure -L "-pty$" "$@"
kill "$ponte" 2>/dev/null || true
iniciar_wine

etapa "3. certificados do Windows lidos pelos testes do Linux"
cli_wine="$OBRA/qpc80-cli-wine"
printf '#!/bin/sh\nexec wine "%s" "$@"\n' "$OBRA/QPC-80 Certificados/qpc80-cli.exe" >"$cli_wine"
chmod +x "$cli_wine"
cd "$LINUX"
QPC80_CLI_WINDOWS="$cli_wine" rodar_ctest leitura -L "^integration-poppler$" --output-on-failure
cd "$OBRA"
# Os mesmos trabalhos pelos dois programas: as palavras com as caixas
# (pdftotext -bbox) e as páginas em pixels (150 dpi) têm de ser iguais.
pdfs="$OBRA/pdfs-comparados"
rm -rf "$pdfs" && mkdir -p "$pdfs"
mkdir -p "$pdfs/longo"
"$LINUX/bin/bench_gerar_entrada" "$pdfs/longo" 300 >/dev/null
exemplos="$RAIZ/examples" fixturas="$RAIZ/tests/fixtures"
comparados=0 diferentes=0
# nome|calibração|config.json ("" para nenhum)
for caso in "exemplo|$exemplos/certificado-exemplo.qpcx|$exemplos/config-exemplo.json" \
  "sem-config|$exemplos/certificado-exemplo.qpcx|" \
  "com-logo|$fixturas/calibracao/conhecida.qpcx|$fixturas/config/com_logo.json" \
  "padrao|$fixturas/calibracao/conhecida.qpcx|$fixturas/config/padrao.json" \
  "longo|$pdfs/longo/calibracao.qpcx|$pdfs/longo/config.json"; do
  IFS='|' read -r nome calibracao config <<<"$caso"
  for lado in linux windows; do
    mkdir -p "$pdfs/$nome-$lado"
    [ -z "$config" ] || cp "$config" "$pdfs/$nome-$lado/config.json"
    if [ $lado = linux ]; then cli="$LINUX/bin/qpc80-cli"; else cli="$cli_wine"; fi
    "$cli" certificado "$calibracao" --sem-registro --saida "$pdfs/$nome-$lado/c.pdf" \
      --pasta-instalacao "$pdfs/$nome-$lado" >/dev/null 2>"$pdfs/$nome-$lado/erros.txt" || true
    pdftotext -bbox "$pdfs/$nome-$lado/c.pdf" - 2>/dev/null | grep -E "<(page|word)" >"$pdfs/$nome-$lado/palavras.txt" || true
    pdftoppm -r 150 "$pdfs/$nome-$lado/c.pdf" "$pdfs/$nome-$lado/pagina" 2>/dev/null || true
  done
  palavras=$(grep -c "<word" "$pdfs/$nome-linux/palavras.txt" || true)
  paginas=$(grep -c "<page" "$pdfs/$nome-linux/palavras.txt" || true)
  iguais=1
  [ "$palavras" -gt 0 ] || iguais=0
  cmp -s "$pdfs/$nome-linux/palavras.txt" "$pdfs/$nome-windows/palavras.txt" || iguais=0
  for p in "$pdfs/$nome-linux"/pagina*.ppm; do
    cmp -s "$p" "$pdfs/$nome-windows/$(basename "$p")" || iguais=0
  done
  comparados=$((comparados + 1))
  if [ $iguais -eq 1 ]; then
    echo "$nome: iguais ($paginas páginas, $palavras palavras)"
  else
    diferentes=$((diferentes + 1))
    echo "$nome: DIFERENTES (veja $pdfs/$nome-linux e $pdfs/$nome-windows)"
  fi
done
[ $diferentes -eq 0 ] || falhas=$((falhas + 1))
resumos+=("comparação: $((comparados - diferentes)) de $comparados certificados iguais aos do Linux")

etapa "4. instalador"
set +e
"$RAIZ/scripts/testar-instalador-windows.sh" 2>&1 | tee "$OBRA/testar-windows-instalador.log"
codigo=${PIPESTATUS[0]}
set -e
[ "$codigo" -eq 0 ] || falhas=$((falhas + 1))
resumos+=("instalador: $(tail -1 "$OBRA/testar-windows-instalador.log")")

wineserver -k 2>/dev/null || true
printf '%s\n' "${resumos[@]}"
[ $falhas -eq 0 ]
