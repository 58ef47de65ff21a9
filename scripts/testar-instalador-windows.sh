#!/usr/bin/env bash
# Experimenta o instalador de build-windows/ (scripts/compilar-windows.sh) sob
# o Wine, num prefixo novo, como um laboratório o usa: instalação nova,
# atualização e desinstalação com o programa aberto e fechado, os dados do
# laboratório e os certificados byte a byte. A última linha é o resumo.
#   QPC80_INSTALADOR_ANTERIOR=...-instalador.exe  também a atualização
#                                                 sobre essa versão
set -euo pipefail

# As janelas do instalador precisam de uma tela desde o primeiro programa do
# Wine (o explorer.exe dele guarda a que achou).
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  exec xvfb-run -a "$0" "$@"
fi

RAIZ="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
OBRA="$RAIZ/build-windows"
instalador=$(ls "$OBRA"/QPC80-Certificados-*-instalador.exe 2>/dev/null | head -1)
[ -n "$instalador" ] || { echo "testar-instalador-windows: rode antes scripts/compilar-windows.sh" >&2; exit 1; }

export WINEPREFIX="$OBRA/wine-instalador"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export WINEQT_QPA_PLATFORM=offscreen
rm -rf "$WINEPREFIX"
wineboot --init >/dev/null 2>&1
wineserver --wait

# Uma pasta com acentos: o nome do mutex sai dela em minúsculas, em UTF-16.
# Sem espaços: o Wine põe entre aspas um argumento com espaços, e o _?= do
# desinstalador não as aceita.
PASTA_WIN='C:\Laboratório-Ávila\QPC-80-Certificados'
PASTA="$WINEPREFIX/drive_c/Laboratório-Ávila/QPC-80-Certificados"
CHAVE='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\QPC-80 Certificados'

verificacoes=0 falhas=0
confere() { # descrição, depois o comando
  local descricao=$1
  shift
  verificacoes=$((verificacoes + 1))
  if "$@"; then
    echo "ok: $descricao"
  else
    falhas=$((falhas + 1))
    echo "FALHOU: $descricao"
  fi
}
# A pasta vem de onde uma instalação anterior a deixou no registro, como numa
# atualização.
fixar_pasta() { wine reg add 'HKCU\Software\QPC-80 Certificados' /v Pasta /d "$PASTA_WIN" /f >/dev/null 2>&1; }
instalar() { wine "$instalador" /S; }
# O desinstalador em si se copia para a pasta temporária e volta na hora;
# com _?= ele roda no lugar e o código de saída é o dele.
desinstalar() { wine "$PASTA/desinstalar.exe" /S "_?=$PASTA_WIN"; }
codigo_de() { set +e; "$@" >/dev/null 2>&1; echo $?; set -e; }
# Cada arquivo da pasta com o seu SHA-256.
retrato() { (cd "$PASTA" && find . -type f -print0 | sort -z | xargs -0 sha256sum); }
dados() { (cd "$PASTA" && sha256sum QPC80.db config.json logo.png "Certificados/0427-2026 Ação.pdf"); }
programa_aberto=
abrir_programa() {
  wine "$PASTA/qpc80.exe" >/dev/null 2>&1 &
  programa_aberto=$!
  # Aberto quando o mutex existe e o instalador em silêncio recusa; antes
  # disso ele só reinstala, sem tocar nos dados.
  for _ in $(seq 60); do
    [ "$(codigo_de instalar)" != 0 ] && return
    sleep 0.5
  done
}
fechar_programa() {
  kill "$programa_aberto" 2>/dev/null || true
  wait "$programa_aberto" 2>/dev/null || true
  programa_aberto=
  sleep 1
}
trap '[ -z "$programa_aberto" ] || kill "$programa_aberto" 2>/dev/null || true' EXIT

echo "== instalação nova"
fixar_pasta
confere "a instalação nova termina com 0" [ "$(codigo_de instalar)" = 0 ]
confere "config.json é o de exemplo" cmp -s "$PASTA/config.json" "$RAIZ/examples/config-exemplo.json"
confere "a lista dos arquivos instalados está na pasta" test -s "$PASTA/arquivos-instalados.txt"
# Cada arquivo da pasta executável, igual, também as DLLs que não são do Qt
# (a libpq e as do OpenSSL).
confere "a instalação nova tem cada arquivo da pasta executável, igual" sh -c \
  "cd '$OBRA/QPC-80 Certificados' && find . -type f -print0 | xargs -0 sha256sum | (cd '$PASTA' && sha256sum -c --quiet -)"
confere "Publisher na chave de desinstalação" sh -c "wine reg query '$CHAVE' /v Publisher 2>/dev/null | grep -q 'Projeto QPC-80 Certificados'"
confere "EstimatedSize na chave de desinstalação" sh -c "wine reg query '$CHAVE' /v EstimatedSize 2>/dev/null | grep -q 'REG_DWORD'"
wine reg query "$CHAVE" 2>/dev/null | tr -d '\r' | grep -aE "Publisher|EstimatedSize|DisplayIcon" || true

# Os dados de um laboratório: clientes, configurações, logotipo, um certificado.
printf 'banco do laboratório' >"$PASTA/QPC80.db"
printf '{"tk_vars": {"titulo_txt": "Do laboratório"}}' >"$PASTA/config.json"
printf 'logo do laboratório' >"$PASTA/logo.png"
mkdir -p "$PASTA/Certificados"
printf '%%PDF-1.4 certificado' >"$PASTA/Certificados/0427-2026 Ação.pdf"
dados >"$OBRA/dados-antes.txt"

echo "== com o programa aberto"
abrir_programa
retrato >"$OBRA/retrato-aberto.txt"
confere "/S com o programa aberto termina com código diferente de 0" [ "$(codigo_de instalar)" != 0 ]
confere "/S com o programa aberto não muda nenhum arquivo" sh -c "cd '$PASTA' && find . -type f -print0 | sort -z | xargs -0 sha256sum | cmp -s - '$OBRA/retrato-aberto.txt'"
confere "a desinstalação /S com o programa aberto termina com código diferente de 0" [ "$(codigo_de desinstalar)" != 0 ]
confere "a desinstalação com o programa aberto não apaga nada" sh -c "cd '$PASTA' && find . -type f -print0 | sort -z | xargs -0 sha256sum | cmp -s - '$OBRA/retrato-aberto.txt'"
# Sem /S, a pergunta aparece (o canal "win" do Wine mostra o texto que cada
# janela recebe); o instalador fica esperando e é encerrado aqui.
if [ -n "${DISPLAY:-}" ]; then
  rm -f "$OBRA/instalador-interativo.txt"
  WINEDEBUG=+win timeout 60 wine "$instalador" >/dev/null 2>"$OBRA/instalador-interativo.txt" &
  interativo=$!
  for _ in $(seq 150); do
    grep -aq "Feche o QPC-80 Certificados para continuar" "$OBRA/instalador-interativo.txt" 2>/dev/null && break
    sleep 0.2
  done
  confere "sem /S, a pergunta \"Feche o QPC-80 Certificados para continuar\" aparece" \
    grep -aq "Feche o QPC-80 Certificados para continuar" "$OBRA/instalador-interativo.txt"
  kill "$interativo" 2>/dev/null || true
  wait "$interativo" 2>/dev/null || true
fi
fechar_programa

echo "== atualização sobre uma versão com uma DLL a mais"
printf 'dll antiga' >"$PASTA/Qt6Antiga.dll"
mkdir -p "$PASTA/plugins-antigos"
printf 'plugin antigo' >"$PASTA/plugins-antigos/antigo.dll"
printf 'Qt6Antiga.dll\r\nplugins-antigos\\antigo.dll\r\nplugins-antigos\\\r\n' >>"$PASTA/arquivos-instalados.txt"
# Um nome que não é do programa nunca sai, mesmo na lista.
printf '..\\fora.txt\r\n' >>"$PASTA/arquivos-instalados.txt"
printf 'fora' >"$PASTA/../fora.txt"
confere "a atualização termina com 0" [ "$(codigo_de instalar)" = 0 ]
confere "a DLL que a versão nova não tem saiu" test ! -e "$PASTA/Qt6Antiga.dll"
confere "a pasta de plugins que a versão nova não tem saiu" test ! -e "$PASTA/plugins-antigos"
confere "um nome fora da pasta na lista não é apagado" test -e "$PASTA/../fora.txt"
confere "os dados e o certificado estão iguais depois da atualização" sh -c "cd '$PASTA' && sha256sum -c --quiet '$OBRA/dados-antes.txt'"
confere "os arquivos do programa estão todos lá" test -f "$PASTA/qpc80.exe" -a -f "$PASTA/Qt6Core.dll" -a -f "$PASTA/platforms/qwindows.dll"

echo "== atualização sobre a 1.0, que não deixava lista"
rm "$PASTA/arquivos-instalados.txt"
printf 'de outro' >"$PASTA/nao-e-do-programa.txt"
confere "a atualização sobre a 1.0 termina com 0" [ "$(codigo_de instalar)" = 0 ]
confere "a lista está de volta" test -s "$PASTA/arquivos-instalados.txt"
confere "um arquivo que não é do programa fica" test -e "$PASTA/nao-e-do-programa.txt"
rm -f "$PASTA/nao-e-do-programa.txt"
confere "os dados e o certificado estão iguais depois da atualização sobre a 1.0" sh -c "cd '$PASTA' && sha256sum -c --quiet '$OBRA/dados-antes.txt'"

if [ -n "${QPC80_INSTALADOR_ANTERIOR:-}" ]; then
  echo "== atualização sobre $(basename "$QPC80_INSTALADOR_ANTERIOR")"
  desinstalar >/dev/null 2>&1 || true
  rm -f "$PASTA/desinstalar.exe"
  fixar_pasta
  confere "o instalador anterior termina com 0" [ "$(codigo_de wine "$QPC80_INSTALADOR_ANTERIOR" /S)" = 0 ]
  # Tudo o que ele pôs (fora os dados e o desinstalador, que sai à parte)
  # está na lista conhecida da 1.0.
  (cd "$PASTA" && find . -type f ! -name QPC80.db ! -name config.json ! -name logo.png ! -name desinstalar.exe ! -path './Certificados/*' |
    sed 's|^\./||; s|/|\\|g' | sort) >"$OBRA/arquivos-anterior.txt"
  tr -d '\r' <"$RAIZ/scripts/instalador-windows-1.0.txt" | grep -v '\\$' | sort >"$OBRA/lista-1.0-ordenada.txt"
  confere "a lista da 1.0 tem todos os arquivos que o instalador anterior pôs" \
    sh -c "comm -23 '$OBRA/arquivos-anterior.txt' '$OBRA/lista-1.0-ordenada.txt' | grep -q . && exit 1 || exit 0"
  confere "a atualização sobre a anterior termina com 0" [ "$(codigo_de instalar)" = 0 ]
  confere "os dados e o certificado estão iguais depois da atualização sobre a anterior" sh -c "cd '$PASTA' && sha256sum -c --quiet '$OBRA/dados-antes.txt'"
fi

echo "== desinstalação"
confere "a desinstalação termina com 0" [ "$(codigo_de desinstalar)" = 0 ]
restam=$(cd "$PASTA" && find . -type f | sort | tr '\n' ' ')
echo "restam: $restam"
confere "só ficam os dados, o certificado e o desinstalador que rodou no lugar" \
  [ "$restam" = "./Certificados/0427-2026 Ação.pdf ./QPC80.db ./config.json ./desinstalar.exe ./logo.png " ]
confere "os dados e o certificado estão iguais depois da desinstalação" sh -c "cd '$PASTA' && sha256sum -c --quiet '$OBRA/dados-antes.txt'"
confere "a chave de desinstalação saiu" sh -c "! wine reg query '$CHAVE' >/dev/null 2>&1"

wineserver -k 2>/dev/null || true
echo "instalador: $((verificacoes - falhas)) de $verificacoes verificações passaram"
[ $falhas -eq 0 ]
