#!/bin/sh
# Writes Tovrin.desktop into the application folder, pointing at the folder where the
# program lies. Run it again after moving or unpacking the folder; copy the file into
# ~/.local/share/applications to have Tovrin in the desktop's menu.
# Usage: make-desktop-entry.sh [WRITE_INTO [FOLDER_NAMED_IN_THE_ENTRY]]
#   both default to the folder this script is in.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
into=${1:-$here}
folder=${2:-$into}
case "$folder" in
  /*) ;;
  *) folder=$(cd "$folder" && pwd) ;;
esac
# The desktop entry format gives a meaning to these characters inside a quoted argument.
quoted=$(printf '%s' "$folder" | sed -e 's/[\\"`$]/\\\\&/g')
{
  printf '[Desktop Entry]\n'
  printf 'Type=Application\n'
  printf 'Name=Tovrin\n'
  printf 'GenericName=Lanceur ePSXe\n'
  printf 'Comment=Lancer vos jeux PlayStation avec ePSXe\n'
  printf 'Exec="%s/Tovrin"\n' "$quoted"
  printf 'Path=%s\n' "$folder"
  printf 'Icon=%s/tovrin.svg\n' "$folder"
  printf 'Terminal=false\n'
  printf 'Categories=Game;Emulator;\n'
} > "$into/Tovrin.desktop.part"
chmod 755 "$into/Tovrin.desktop.part"
mv "$into/Tovrin.desktop.part" "$into/Tovrin.desktop"
