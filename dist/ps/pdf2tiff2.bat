@echo off
rem Renders current.pdf in this folder into one TIFF per page: current00001.tif, current00002.tif, ...
rem Pages are the size a PDF viewer shows (the CropBox).
rem current.pdf goes only once every page is complete. When Ghostscript fails, the pages it wrote go
rem and current.pdf stays, so that a broken document is reported rather than passed off as converted.
cd /d "%~dp0"

set GS=gswin64c.exe
where %GS% >nul 2>nul || set GS=gswin32c.exe

%GS% -q -dSAFER -dBATCH -dNOPAUSE -dUseCropBox -r300 -sDEVICE=tiff24nc -sCompression=lzw -sOutputFile=current%%05d.tif current.pdf
if errorlevel 1 (
    del /q current?????*.tif 2>nul
    exit /b 1
)
del /q current.pdf
