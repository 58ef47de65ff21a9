; Instalador do QPC-80 Certificados para Windows (gerado por
; scripts/compilar-windows.sh, que define VERSAO, ORIGEM, LISTA, LISTA_1_0,
; CONFIG_EXEMPLO, ICONE, REMOVER e SAIDA).
;
; Por usuário, sem administrador: o programa grava config.json, logo.png e
; QPC80.db ao lado de si, e "Arquivos de Programas" não aceita gravação de um
; usuário comum. Os dados do laboratório nunca são substituídos por uma nova
; instalação nem apagados pelo desinstalador.

; 64 bits, como o programa (e o Wine de 64 bits roda o instalador).
Target amd64-unicode
!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"

!define NOME "QPC-80 Certificados"
!define EMPRESA "Projeto QPC-80 Certificados"
!define CHAVE_DESINSTALAR "Software\Microsoft\Windows\CurrentVersion\Uninstall\${NOME}"
!define TIPO_ARQUIVO "QPC80.Calibracao"
; Os arquivos do programa que esta versão pôs na pasta, um por linha (as
; pastas terminam em "\", depois do que têm dentro): a próxima atualização e
; o desinstalador apagam exatamente estes.
!define ARQUIVO_LISTA "arquivos-instalados.txt"

Name "${NOME}"
OutFile "${SAIDA}"
BrandingText "${NOME} ${VERSAO}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\${NOME}"
InstallDirRegKey HKCU "Software\${NOME}" "Pasta"
SetCompressor /SOLID lzma
ShowInstDetails nevershow
ShowUninstDetails nevershow

!define MUI_ICON "${ICONE}"
!define MUI_UNICON "${ICONE}"
!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\qpc80.exe"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "PortugueseBR"

VIProductVersion "${VERSAO}.0.0"
VIAddVersionKey /LANG=${LANG_PORTUGUESEBR} "ProductName" "${NOME}"
VIAddVersionKey /LANG=${LANG_PORTUGUESEBR} "CompanyName" "${EMPRESA}"
VIAddVersionKey /LANG=${LANG_PORTUGUESEBR} "ProductVersion" "${VERSAO}"
VIAddVersionKey /LANG=${LANG_PORTUGUESEBR} "FileVersion" "${VERSAO}"
VIAddVersionKey /LANG=${LANG_PORTUGUESEBR} "FileDescription" "Instalador do ${NOME}"
VIAddVersionKey /LANG=${LANG_PORTUGUESEBR} "LegalCopyright" "${EMPRESA}"

; O que o instalador e o desinstalador fazem igual; UN é "" ou "un.".
!macro FUNCOES_COMUNS UN
; Enquanto um programa desta pasta roda (qpc80.exe ou qpc80-cli.exe), ele
; segura um mutex com o nome da pasta (core/instalacao_em_uso.cpp: a pasta
; na forma longa, em minúsculas, em UTF-16, pelo HashData do Windows).
; Pergunta até que feche; cancelado (e em silêncio, /S), termina com código
; 2 sem ter mudado nada.
Function ${UN}EsperarProgramaFechado
  Push $0
  Push $1
  Push $2
  Push $3
  StrCpy $0 "$INSTDIR"
  System::Call 'kernel32::GetLongPathNameW(w r0, w .r1, i ${NSIS_MAX_STRLEN}) i .r2'
  ${If} $2 = 0
  ${OrIf} $2 >= ${NSIS_MAX_STRLEN}
    StrCpy $1 $0
  ${EndIf}
  System::Call 'user32::CharLowerW(w r1 r1)'
  StrLen $2 $1
  IntOp $2 $2 * 2
  System::Call 'shlwapi::HashData(w r1, i r2, *i .r3, i 4) i .r2'
  IntFmt $3 "%08X" $3
  ${Do}
    ; SYNCHRONIZE: basta saber que existe.
    System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "Local\QPC80-$3") p .r2'
    ${If} $2 P= 0
      ${Break}
    ${EndIf}
    System::Call 'kernel32::CloseHandle(p r2)'
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "Feche o ${NOME} para continuar" /SD IDCANCEL IDRETRY de_novo
    SetErrorLevel 2
    Quit
    de_novo:
  ${Loop}
  Pop $3
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

; Apaga da pasta de instalação os arquivos da lista no caminho do topo da
; pilha. Só nomes relativos, nunca os dados do laboratório.
Function ${UN}RemoverLista
  Exch $0
  Push $1
  Push $2
  Push $3
  FileOpen $1 $0 r
  ${IfNot} ${Errors}
    ${Do}
      ClearErrors
      FileRead $1 $2
      ${If} ${Errors}
        ${Break}
      ${EndIf}
      ; Sem o fim de linha.
      ${Do}
        StrCpy $3 $2 1 -1
        ${If} $3 == "$\r"
        ${OrIf} $3 == "$\n"
          StrCpy $2 $2 -1
        ${Else}
          ${Break}
        ${EndIf}
      ${Loop}
      ${If} $2 == ""
      ${OrIf} $2 == "QPC80.db"
      ${OrIf} $2 == "config.json"
      ${OrIf} $2 == "logo.png"
        ${Continue}
      ${EndIf}
      ; Nada fora da pasta.
      StrCpy $3 $2 1
      ${If} $3 == "\"
      ${OrIf} $3 == "/"
        ${Continue}
      ${EndIf}
      Push $2
      Call ${UN}TemPontoPontoOuDrive
      Pop $3
      ${If} $3 == 1
        ${Continue}
      ${EndIf}
      StrCpy $3 $2 1 -1
      ${If} $3 == "\"
        RMDir "$INSTDIR\$2"
      ${Else}
        Delete "$INSTDIR\$2"
      ${EndIf}
    ${Loop}
    FileClose $1
  ${EndIf}
  Pop $3
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

; 1 quando o nome no topo da pilha tem ".." ou ":".
Function ${UN}TemPontoPontoOuDrive
  Exch $0
  Push $1
  Push $2
  StrCpy $2 0
  StrCpy $1 0
  ${Do}
    StrCpy $2 $0 2 $1
    ${If} $2 == ""
      StrCpy $2 0
      ${Break}
    ${EndIf}
    ${If} $2 == ".."
      StrCpy $2 1
      ${Break}
    ${EndIf}
    StrCpy $2 $0 1 $1
    ${If} $2 == ":"
      StrCpy $2 1
      ${Break}
    ${EndIf}
    IntOp $1 $1 + 1
  ${Loop}
  StrCpy $0 $2
  Pop $2
  Pop $1
  Exch $0
FunctionEnd
!macroend
!insertmacro FUNCOES_COMUNS ""
!insertmacro FUNCOES_COMUNS "un."

; Numa atualização a pasta já é a instalada: a pergunta vem antes de tudo; a
; seção pergunta de novo, para uma pasta escolhida na página.
Function .onInit
  Call EsperarProgramaFechado
FunctionEnd

Function un.onInit
  Call un.EsperarProgramaFechado
FunctionEnd

Section "Programa"
  Call EsperarProgramaFechado
  ; Os arquivos do programa da versão anterior saem antes: um que esta
  ; versão não tem mais não fica para trás. A 1.0 não deixava lista; os
  ; arquivos dela são conhecidos.
  ${If} ${FileExists} "$INSTDIR\${ARQUIVO_LISTA}"
    Push "$INSTDIR\${ARQUIVO_LISTA}"
    Call RemoverLista
  ${ElseIf} ${FileExists} "$INSTDIR\qpc80.exe"
    InitPluginsDir
    File "/oname=$PLUGINSDIR\lista-1.0.txt" "${LISTA_1_0}"
    Push "$PLUGINSDIR\lista-1.0.txt"
    Call RemoverLista
  ${EndIf}

  SetOutPath "$INSTDIR"
  File /r /x QPC80.db /x config.json /x logo.png "${ORIGEM}\*.*"
  File "/oname=${ARQUIVO_LISTA}" "${LISTA}"
  ; Um banco que já existe guarda os clientes do laboratório; configurações
  ; que já existem são as do laboratório. Numa pasta nova, as de exemplo.
  SetOverwrite off
  File "${ORIGEM}\QPC80.db"
  File "/oname=config.json" "${CONFIG_EXEMPLO}"
  SetOverwrite on

  WriteUninstaller "$INSTDIR\desinstalar.exe"
  CreateShortCut "$SMPROGRAMS\${NOME}.lnk" "$INSTDIR\qpc80.exe"

  ; Abrir um .qpcx abre o programa com o arquivo como primeiro argumento;
  ; o ícone dos arquivos é o segundo do programa.
  WriteRegStr HKCU "Software\Classes\.qpcx" "" "${TIPO_ARQUIVO}"
  WriteRegStr HKCU "Software\Classes\${TIPO_ARQUIVO}" "" "Calibração QPC-80"
  WriteRegStr HKCU "Software\Classes\${TIPO_ARQUIVO}\DefaultIcon" "" "$INSTDIR\qpc80.exe,1"
  WriteRegStr HKCU "Software\Classes\${TIPO_ARQUIVO}\shell\open\command" "" '"$INSTDIR\qpc80.exe" "%1"'

  WriteRegStr HKCU "Software\${NOME}" "Pasta" "$INSTDIR"
  WriteRegStr HKCU "${CHAVE_DESINSTALAR}" "DisplayName" "${NOME}"
  WriteRegStr HKCU "${CHAVE_DESINSTALAR}" "DisplayVersion" "${VERSAO}"
  WriteRegStr HKCU "${CHAVE_DESINSTALAR}" "DisplayIcon" "$INSTDIR\qpc80.exe,0"
  WriteRegStr HKCU "${CHAVE_DESINSTALAR}" "Publisher" "${EMPRESA}"
  WriteRegStr HKCU "${CHAVE_DESINSTALAR}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${CHAVE_DESINSTALAR}" "UninstallString" '"$INSTDIR\desinstalar.exe"'
  WriteRegStr HKCU "${CHAVE_DESINSTALAR}" "QuietUninstallString" '"$INSTDIR\desinstalar.exe" /S'
  WriteRegDWORD HKCU "${CHAVE_DESINSTALAR}" "NoModify" 1
  WriteRegDWORD HKCU "${CHAVE_DESINSTALAR}" "NoRepair" 1
  ; Em KB, como "Aplicativos instalados" o mostra: a pasta toda.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${CHAVE_DESINSTALAR}" "EstimatedSize" $0
  ; Explorer relê as associações de arquivo.
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

Section "Uninstall"
  Call un.EsperarProgramaFechado
  ${If} ${FileExists} "$INSTDIR\${ARQUIVO_LISTA}"
    Push "$INSTDIR\${ARQUIVO_LISTA}"
    Call un.RemoverLista
  ${Else}
    !include "${REMOVER}"
  ${EndIf}
  Delete "$INSTDIR\${ARQUIVO_LISTA}"
  Delete "$INSTDIR\desinstalar.exe"
  ; Só sai vazia: QPC80.db, config.json e logo.png ficam.
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\${NOME}.lnk"
  DeleteRegKey HKCU "Software\Classes\${TIPO_ARQUIVO}"
  ReadRegStr $0 HKCU "Software\Classes\.qpcx" ""
  StrCmp $0 "${TIPO_ARQUIVO}" 0 +2
    DeleteRegKey HKCU "Software\Classes\.qpcx"
  DeleteRegKey HKCU "${CHAVE_DESINSTALAR}"
  DeleteRegKey HKCU "Software\${NOME}"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd
