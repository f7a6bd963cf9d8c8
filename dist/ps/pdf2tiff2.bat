@echo off
rem Renders current.pdf in this folder into one TIFF per page: current00001.tif, current00002.tif, ...
rem Pages are the size a PDF viewer shows (the CropBox), in strips of up to 1 MB.
rem current.pdf goes only once every page is complete. When Ghostscript fails, the pages it wrote go
rem and current.pdf stays, so that a broken document is reported rather than passed off as converted.
rem
rem The program may name the image it wants as DEVICE RESOLUTION COMPRESSION, for instance
rem   tiffgray 300 lzw   or   tiffg4 300 g4   or   tiffg3 204x196 g3
rem Without arguments: 24-bit colour at 300 dpi, LZW. Two more, FIRST and LAST (- for the start and
rem the end), render only those pages, still numbered from 1. A sixth, THRESHOLD, is the level in
rem percent of white (1-99; - or none: 50) that black and white pages are held against; a seventh,
rem antialias, smooths edges of text and graphics. An eighth, password, has Ghostscript read the
rem document's password from standard input, as a PostScript hex string: a password never goes into
rem an argument or the environment, where any program could read it (- : none, where a ninth
rem follows). A ninth, stamp, has Ghostscript run stamp.ps, which the program wrote into this folder,
rem before the document (it may read that file and no other beside current.pdf): every page is
rem scaled down a little and its production number drawn in the band left free.
setlocal EnableExtensions DisableDelayedExpansion
cd /d "%~dp0"

set "DEVICE=tiff24nc"
set "RESOLUTION=300"
set "COMPRESSION=lzw"
set "FIRST="
set "LAST="
set "THRESHOLD=50"
set "ALPHA="
set "PASSWORD="
set "STAMP="
set "STAMPREAD="
if not "%~1"=="" call :settings "%~1" "%~2" "%~3"
if errorlevel 1 exit /b 2
if not "%~4"=="" call :range "%~4" "%~5"
if errorlevel 1 exit /b 2
if not "%~6"=="" call :level "%~6"
if errorlevel 1 exit /b 2
if not "%~7"=="" call :smooth "%~7"
if errorlevel 1 exit /b 2
if not "%~8"=="" call :password "%~8"
if errorlevel 1 exit /b 2
if not "%~9"=="" call :stamp "%~9"
if errorlevel 1 exit /b 2

rem Ghostscript: the one in the program's ps\ folder, else where its installer registers itself,
rem else on PATH. Only a full path is ever run, never a gs that happens to lie in this folder.
set "GS="
if defined QUORVANE_PS call :shipped
for %%K in ("HKLM\SOFTWARE\GPL Ghostscript" "HKLM\SOFTWARE\WOW6432Node\GPL Ghostscript" "HKCU\SOFTWARE\GPL Ghostscript") do if not defined GS call :registered %%K
for %%G in (gswin64c.exe gswin32c.exe) do if not defined GS call :onpath %%G
if not defined GS (
    echo Ghostscript was not found: not in the program's ps folder, not registered by its installer, not on PATH. Install GPL Ghostscript. 1>&2
    exit /b 9
)

rem current.pdf is read as a PDF and nothing else: named as a file to run, whatever does not begin
rem with the PDF header would be run as PostScript, which can draw pages and write files named as pages.
rem Not quiet while it reads it: it says which fonts it substituted and what it repaired.
rem Black and white by a threshold: grey turns solid black or white, not a pattern of dots.
if /i "%DEVICE%"=="tiffg3" goto threshold
if /i "%DEVICE%"=="tiffg4" goto threshold
"%GS%" -q -dSAFER -dBATCH -dNOPAUSE -dUseCropBox -r%RESOLUTION% -sDEVICE=%DEVICE% -sCompression=%COMPRESSION% -dMaxStripSize=1000000 %FIRST% %LAST% %ALPHA% --permit-file-read=current.pdf %STAMPREAD% -sOutputFile=current%%05d.tif %PASSWORD% %STAMP% -c "/QUIET false def (current.pdf) (r) file runpdf"
goto rendered
:threshold
"%GS%" -q -dSAFER -dBATCH -dNOPAUSE -dUseCropBox -r%RESOLUTION% -sDEVICE=%DEVICE% -sCompression=%COMPRESSION% -dMaxStripSize=1000000 %FIRST% %LAST% --permit-file-read=current.pdf %STAMPREAD% -sOutputFile=current%%05d.tif -c "<< /BeginPage { pop << /HalftoneType 3 /Width 1 /Height 1 /Thresholds 1 string dup 0 %THRESHOLD% 255 mul 100 div round cvi put >> sethalftone } >> setpagedevice" %PASSWORD% %STAMP% -c "/QUIET false def (current.pdf) (r) file runpdf"
:rendered
if errorlevel 1 (
    del /q current?????*.tif 2>nul
    exit /b 1
)
rem Read, yet not one page came of it (locked, damaged, or no PDF at all): a failure, in
rem Ghostscript's own words above, and current.pdf stays.
if not exist current?????*.tif (
    echo pdf2tiff2.bat: no page was rendered 1>&2
    exit /b 1
)
del /q current.pdf
exit /b 0

rem Only settings from these lists reach Ghostscript's command line.
:settings
set "DEVICE="
set "COMPRESSION="
for %%D in (tiff24nc tiffgray tiffg3 tiffg4 tiffscaled) do if /i "%~1"=="%%D" set "DEVICE=%%D"
for %%C in (lzw g3 g4) do if /i "%~3"=="%%C" set "COMPRESSION=%%C"
set "RESOLUTION=%~2"
if "%RESOLUTION%"=="" set "RESOLUTION=bad"
for /f "delims=0123456789x" %%X in ("%RESOLUTION%") do set "RESOLUTION="
if defined DEVICE if defined COMPRESSION if defined RESOLUTION exit /b 0
echo pdf2tiff2.bat: unknown image settings: %1 %2 %3 1>&2
exit /b 2

rem A range of pages: digits only; the last may be - for the end.
:range
set "FIRST=%~1"
set "LAST=%~2"
if "%FIRST%"=="-" set "FIRST=all"
if not "%FIRST%"=="all" for /f "delims=0123456789" %%X in ("%FIRST%") do set "FIRST="
if "%LAST%"=="" set "LAST=bad"
if "%LAST%"=="-" set "LAST="
if defined LAST for /f "delims=0123456789" %%X in ("%LAST%") do set "LAST=bad"
if not defined FIRST goto badrange
if "%LAST%"=="bad" goto badrange
if "%FIRST%"=="all" (set "FIRST=") else set "FIRST=-dFirstPage=%FIRST%"
if defined LAST set "LAST=-dLastPage=%LAST%"
exit /b 0

:badrange
echo pdf2tiff2.bat: unknown page range: %1 %2 1>&2
exit /b 2

rem A threshold: 1 to 99, digits only, no leading zero.
:level
set "THRESHOLD=%~1"
if "%THRESHOLD%"=="-" set "THRESHOLD=50"
for /f "delims=0123456789" %%X in ("%THRESHOLD%") do set "THRESHOLD="
if not defined THRESHOLD goto badlevel
if "%THRESHOLD:~0,1%"=="0" goto badlevel
if not "%THRESHOLD:~2%"=="" goto badlevel
exit /b 0

:badlevel
echo pdf2tiff2.bat: unknown threshold: %1 1>&2
exit /b 2

rem Smooth edges: antialias, or - for none.
:smooth
if "%~1"=="-" exit /b 0
if not "%~1"=="antialias" goto badsmooth
set "ALPHA=-dTextAlphaBits=4 -dGraphicsAlphaBits=4"
exit /b 0

:badsmooth
echo pdf2tiff2.bat: unknown image settings: %1 1>&2
exit /b 2

rem The password on standard input, which Ghostscript shares with this script, read into
rem PDFPassword for this document. The name %stdin is spelled without its percent sign (37),
rem which cmd would read as its own.
:password
if "%~1"=="-" exit /b 0
if not "%~1"=="password" goto badsmooth
set "PASSWORD=-c "(_stdin) dup 0 37 put (r) file token { /PDFPassword exch def } if""
exit /b 0

rem The page stamp: stamp.ps, the program's own, run after the threshold, which it keeps.
:stamp
if not "%~1"=="stamp" goto badsmooth
set "STAMP=-c "(stamp.ps) run""
set "STAMPREAD=--permit-file-read=stamp.ps"
exit /b 0

:shipped
if exist "%QUORVANE_PS%\gswin64c.exe" (set "GS=%QUORVANE_PS%\gswin64c.exe") else if exist "%QUORVANE_PS%\gswin32c.exe" set "GS=%QUORVANE_PS%\gswin32c.exe"
exit /b 0

rem The installer writes GS_DLL (the DLL's full path) under a key per version; the console program
rem lies beside the DLL. The last version listed wins. The answer goes through a file in this
rem run's own temporary folder: a command's output read directly is lost where there is no console.
:registered
reg query "%~1" /s /v GS_DLL > "%TEMP%\ghostscript-keys.txt" 2>nul
if not exist "%TEMP%\ghostscript-keys.txt" exit /b 0
for /f "usebackq tokens=1,2,*" %%A in ("%TEMP%\ghostscript-keys.txt") do if /i "%%A"=="GS_DLL" call :beside "%%C"
del /q "%TEMP%\ghostscript-keys.txt" 2>nul
exit /b 0

:beside
if exist "%~dp1gswin64c.exe" (set "GS=%~dp1gswin64c.exe") else if exist "%~dp1gswin32c.exe" set "GS=%~dp1gswin32c.exe"
exit /b 0

:onpath
set "FOUND=%~$PATH:1"
if "%FOUND%"=="" exit /b 0
if /i "%~dp$PATH:1"=="%~dp0" exit /b 0
set "GS=%FOUND%"
exit /b 0
