#!/usr/bin/env bash
# Tovrin.exe as a player finds it: the zip unpacked alone into an empty folder with an
# accented name, a catalogue put beside it, started under Wine on a display. Its main
# window must come up titled "Tovrin", listing the catalogue's games, as a screen reader
# reads them, with neither the picture codecs nor the accessibility layer loaded until
# something needs them, and "Jouer" must start the emulator (a stand-in) on the first
# game's image.
# Usage: tovrin_exe_smoke.sh WINE Tovrin-<version>-win32.zip read_main_window.exe EMULATOR.exe
set -u
wine=$1
zip=$2
reader=$3
emulator=$4
source "$(dirname "$0")/../../smoke/x_session.sh"
source "$(dirname "$0")/../wine_desktop.sh"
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
cp "$emulator" "$folder/ePSXe.exe"
mkdir -p "$folder/Jeux"
: >"$folder/Jeux/Élan vital.bin"
windows_path() { "$wine" winepath -w "$1" 2>/dev/null | tr -d '\r'; }
exe=$(windows_path "$folder/ePSXe.exe")
image=$(windows_path "$folder/Jeux/Élan vital.bin")
printf '[config]\r\nconfig=1\r\n[exe]\r\nexe=%s\r\n[nombre_de_jeux]\r\nnbr=3\r\n[nom]\r\nnom1=Élan vital\r\nnom2=Crash Bandicoot\r\nnom3=Final Fantasy VII\r\n[jeux]\r\njeux1=%s\r\n' \
  "$exe" "$image" >"$folder/Tovrin.ini"
# Both on a desktop of their own on this display.
own_wine_desktop "$wine" Tovrin.exe "$(basename "$reader")"
"$wine" "$folder/Tovrin.exe" >/dev/null 2>&1 &
app_pid=$!
seen=$("$wine" "$reader" Tovrin 60 Jouer | tr -d '\r')
# Nothing the first frame does not need is loaded at start: the picture codecs wait for a
# screenshot (this catalogue names none), the accessibility layer for a screen reader.
expected=$'window Tovrin\nlist Liste des jeux\nrow Élan vital\nrow Crash Bandicoot\nrow Final Fantasy VII\nmodules -\nmodules oleacc.dll\npressed Jouer'
if [ "$seen" != "$expected" ]; then
  echo "Tovrin.exe showed:"
  echo "$seen"
  echo "instead of:"
  echo "$expected"
  exit 1
fi
echo "$seen"
# The stand-in writes down what it was started with, once it has started.
for _ in $(seq 300); do
  [ -f "$folder/ePSXe.exe.log" ] && break
  sleep 0.1
done
started=$(tr -d '\r' <"$folder/ePSXe.exe.log" 2>/dev/null)
wanted=$'arg:-nogui\narg:-loadiso\narg:'"$image"$'\nimage:found'
case "$started" in
  "$wanted"*) echo "$started" | head -n 4 ;;
  *) echo "the emulator was started with:"; echo "${started:-(nothing)}"; echo "instead of:"
     echo "$wanted"; exit 1 ;;
esac
