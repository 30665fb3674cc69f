#!/usr/bin/env bash
# Tovrin.exe as a player finds it: the zip unpacked alone into an empty folder with an
# accented name, a catalogue put beside it, started under Wine on a display. Its main
# window must come up titled "Tovrin", listing the catalogue's games, as a screen reader
# reads them.
# Usage: tovrin_exe_smoke.sh WINE Tovrin-<version>-win32.zip read_main_window.exe
set -u
wine=$1
zip=$2
reader=$3
source "$(dirname "$0")/../../smoke/x_session.sh"
start_x_server
folder="$work/Jeux PS1 élève"
mkdir -p "$folder"
(cd "$folder" && cmake -E tar xf "$zip") || { echo "cannot unpack $zip"; exit 1; }
unpacked=$(cd "$folder" && find . | LC_ALL=C sort | tr '\n' ' ')
if [ "$unpacked" != ". ./LISEZMOI.txt ./Tovrin.exe ./config-jeux " ]; then
  echo "the zip holds: $unpacked"
  exit 1
fi
# Notepad's line ends.
if [ "$(grep -c $'\r$' "$folder/LISEZMOI.txt")" != "$(wc -l <"$folder/LISEZMOI.txt")" ]; then
  echo "LISEZMOI.txt has lines without CR LF"
  exit 1
fi
printf '[config]\r\nconfig=1\r\n[exe]\r\nexe=C:\\ePSXe\\ePSXe.exe\r\n[nombre_de_jeux]\r\nnbr=3\r\n[nom]\r\nnom1=Élan vital\r\nnom2=Crash Bandicoot\r\nnom3=Final Fantasy VII\r\n' \
  >"$folder/Tovrin.ini"
# Both on a desktop of their own on this display, as in_x_server.sh explains.
desktop="smoke-${DISPLAY#:}-$$"
"$wine" reg add "HKCU\\Software\\Wine\\Explorer\\Desktops" /v "$desktop" /d 1024x768 /f \
  >/dev/null 2>&1
for exe in Tovrin.exe "$(basename "$reader")"; do
  "$wine" reg add "HKCU\\Software\\Wine\\AppDefaults\\$exe\\Explorer" /v Desktop /d "$desktop" \
    /f >/dev/null 2>&1
done
"$wine" "$folder/Tovrin.exe" >/dev/null 2>&1 &
app_pid=$!
seen=$("$wine" "$reader" Tovrin 60 | tr -d '\r')
expected=$'window Tovrin\nlist Liste des jeux\nrow Élan vital\nrow Crash Bandicoot\nrow Final Fantasy VII'
if [ "$seen" != "$expected" ]; then
  echo "Tovrin.exe showed:"
  echo "$seen"
  echo "instead of:"
  echo "$expected"
  exit 1
fi
echo "$seen"
