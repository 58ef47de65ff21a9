; Instalador do QPC-80 Certificados para Windows (gerado por
; scripts/compilar-windows.sh, que define VERSAO, ORIGEM, REMOVER e SAIDA).
;
; Por usuário, sem administrador: o programa grava config.json, logo.png e
; QPC80.db ao lado de si, e "Arquivos de Programas" não aceita gravação de um
; usuário comum. Os dados do laboratório nunca são substituídos por uma nova
; instalação nem apagados pelo desinstalador.

; 64 bits, como o programa (e o Wine de 64 bits roda o instalador).
Target amd64-unicode
!include "MUI2.nsh"

!define NOME "QPC-80 Certificados"
!define CHAVE_DESINSTALAR "Software\Microsoft\Windows\CurrentVersion\Uninstall\${NOME}"
!define TIPO_ARQUIVO "QPC80.Calibracao"

Name "${NOME}"
OutFile "${SAIDA}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\${NOME}"
InstallDirRegKey HKCU "Software\${NOME}" "Pasta"
SetCompressor /SOLID lzma
ShowInstDetails nevershow
ShowUninstDetails nevershow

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
VIAddVersionKey /LANG=${LANG_PORTUGUESEBR} "ProductVersion" "${VERSAO}"
VIAddVersionKey /LANG=${LANG_PORTUGUESEBR} "FileVersion" "${VERSAO}"
VIAddVersionKey /LANG=${LANG_PORTUGUESEBR} "FileDescription" "Instalador do ${NOME}"
VIAddVersionKey /LANG=${LANG_PORTUGUESEBR} "LegalCopyright" "${NOME}"

Section "Programa"
  SetOutPath "$INSTDIR"
  File /r /x QPC80.db /x config.json /x logo.png "${ORIGEM}\*.*"
  ; Um banco que já existe guarda os clientes do laboratório.
  SetOverwrite off
  File "${ORIGEM}\QPC80.db"
  SetOverwrite on

  WriteUninstaller "$INSTDIR\desinstalar.exe"
  CreateShortCut "$SMPROGRAMS\${NOME}.lnk" "$INSTDIR\qpc80.exe"

  ; Abrir um .qpcx abre o programa com o arquivo como primeiro argumento.
  WriteRegStr HKCU "Software\Classes\.qpcx" "" "${TIPO_ARQUIVO}"
  WriteRegStr HKCU "Software\Classes\${TIPO_ARQUIVO}" "" "Calibração QPC-80"
  WriteRegStr HKCU "Software\Classes\${TIPO_ARQUIVO}\DefaultIcon" "" "$INSTDIR\qpc80.exe,0"
  WriteRegStr HKCU "Software\Classes\${TIPO_ARQUIVO}\shell\open\command" "" '"$INSTDIR\qpc80.exe" "%1"'

  WriteRegStr HKCU "Software\${NOME}" "Pasta" "$INSTDIR"
  WriteRegStr HKCU "${CHAVE_DESINSTALAR}" "DisplayName" "${NOME}"
  WriteRegStr HKCU "${CHAVE_DESINSTALAR}" "DisplayVersion" "${VERSAO}"
  WriteRegStr HKCU "${CHAVE_DESINSTALAR}" "DisplayIcon" "$INSTDIR\qpc80.exe"
  WriteRegStr HKCU "${CHAVE_DESINSTALAR}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${CHAVE_DESINSTALAR}" "UninstallString" '"$INSTDIR\desinstalar.exe"'
  WriteRegStr HKCU "${CHAVE_DESINSTALAR}" "QuietUninstallString" '"$INSTDIR\desinstalar.exe" /S'
  WriteRegDWORD HKCU "${CHAVE_DESINSTALAR}" "NoModify" 1
  WriteRegDWORD HKCU "${CHAVE_DESINSTALAR}" "NoRepair" 1
  ; Explorer relê as associações de arquivo.
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

Section "Uninstall"
  !include "${REMOVER}"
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
