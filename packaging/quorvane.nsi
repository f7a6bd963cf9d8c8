; Quorvane's Windows installer. Built by scripts/package-windows:
;   makensis -DVERSION=1.0.0 -DSTAGE=<folder laid out as installed> -DOUTFILE=<setup.exe> quorvane.nsi
; A 64-bit installer for a 64-bit program (and for a Wine without its 32-bit half).
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include "MUI2.nsh"

Name "Quorvane ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Quorvane"
InstallDirRegKey HKLM "Software\Verdaxton\Quorvane" "InstallDir"

!define MUI_ICON "${STAGE}\quorvane.ico"
!define MUI_UNICON "${STAGE}\quorvane.ico"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorvane"
; "Open with" for PDF files, for every user of the machine as the program is installed. Each file
; starts the program once; later starts hand their files to the window already open.
!define APP_KEY "Software\Classes\Applications\quorvane.exe"
!define PROGID "Verdaxton.Quorvane.pdf"
!define PROGID_KEY "Software\Classes\${PROGID}"
!define PDF_OPENWITH_KEY "Software\Classes\.pdf\OpenWithProgids"
; SHCNE_ASSOCCHANGED: Explorer reads the associations again.
!define NOTIFY_ASSOCIATIONS "System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'"

Section "Quorvane"
    SetShellVarContext all
    SetOutPath "$INSTDIR"
    File /r "${STAGE}\*.*"
    WriteUninstaller "$INSTDIR\Uninstall.exe"
    WriteRegStr HKLM "Software\Verdaxton\Quorvane" "InstallDir" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Quorvane"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Verdaxton"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\quorvane.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    WriteRegStr HKLM "${APP_KEY}" "FriendlyAppName" "Quorvane"
    WriteRegStr HKLM "${APP_KEY}\SupportedTypes" ".pdf" ""
    WriteRegStr HKLM "${APP_KEY}\DefaultIcon" "" "$INSTDIR\quorvane.exe,0"
    WriteRegStr HKLM "${APP_KEY}\shell\open\command" "" '"$INSTDIR\quorvane.exe" "%1"'
    WriteRegStr HKLM "${PROGID_KEY}" "" "PDF document"
    WriteRegStr HKLM "${PROGID_KEY}" "FriendlyTypeName" "PDF document"
    WriteRegStr HKLM "${PROGID_KEY}\DefaultIcon" "" "$INSTDIR\quorvane.exe,0"
    WriteRegStr HKLM "${PROGID_KEY}\shell\open" "FriendlyAppName" "Quorvane"
    WriteRegStr HKLM "${PROGID_KEY}\shell\open\command" "" '"$INSTDIR\quorvane.exe" "%1"'
    WriteRegStr HKLM "${PDF_OPENWITH_KEY}" "${PROGID}" ""
    ${NOTIFY_ASSOCIATIONS}
    CreateDirectory "$SMPROGRAMS\Quorvane"
    CreateShortCut "$SMPROGRAMS\Quorvane\Quorvane.lnk" "$INSTDIR\quorvane.exe" "" "$INSTDIR\quorvane.exe" 0
    CreateShortCut "$SMPROGRAMS\Quorvane\Uninstall Quorvane.lnk" "$INSTDIR\Uninstall.exe"
SectionEnd

Section "Uninstall"
    SetShellVarContext all
    Delete "$SMPROGRAMS\Quorvane\Quorvane.lnk"
    Delete "$SMPROGRAMS\Quorvane\Uninstall Quorvane.lnk"
    RMDir "$SMPROGRAMS\Quorvane"
    ; Only what the installer laid down: files the user put in the folder stay.
    !include "${FILELIST}"
    Delete "$INSTDIR\Uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKLM "${APP_KEY}"
    DeleteRegKey HKLM "${PROGID_KEY}"
    DeleteRegValue HKLM "${PDF_OPENWITH_KEY}" "${PROGID}"
    DeleteRegKey /ifempty HKLM "${PDF_OPENWITH_KEY}"
    ${NOTIFY_ASSOCIATIONS}
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    DeleteRegKey HKLM "Software\Verdaxton\Quorvane"
SectionEnd
