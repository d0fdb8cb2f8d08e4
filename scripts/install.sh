#!/usr/bin/env bash
# Installs the bundle for the current user: the bundle in ~/.local/lib/typestead-student, a
# command in ~/.local/bin, the icons, and a desktop entry that makes the app the handler of
# "typestead-student:" links.
set -euo pipefail
cd "$(dirname "$0")/.."

[ -x build/bundle/typestead-student ] || { echo "install: no bundle to install (run make bundle first)" >&2; exit 1; }
: "${HOME:?install: HOME is not set}"
data_home="${XDG_DATA_HOME:-$HOME/.local/share}"
app_dir="$HOME/.local/lib/typestead-student"
bin_dir="$HOME/.local/bin"
app_id=app.typestead.student

# Swap the whole folder so a running copy never sees half an update; -L copies the real runtime
# rather than a link into the build machine's system.
rm -rf "$app_dir.new" "$app_dir.old"
mkdir -p "$(dirname "$app_dir")"
cp -RL build/bundle "$app_dir.new"
[ -d "$app_dir" ] && mv "$app_dir" "$app_dir.old"
mv "$app_dir.new" "$app_dir"
rm -rf "$app_dir.old"

mkdir -p "$bin_dir"
ln -sfn "$app_dir/typestead-student" "$bin_dir/typestead-student"

for size in 32 128 256; do
  source_icon="$app_dir/icons/${size}x${size}.png"
  [ "$size" = 256 ] && source_icon="$app_dir/icons/128x128@2x.png"
  install -D -m 644 "$source_icon" "$data_home/icons/hicolor/${size}x${size}/apps/$app_id.png"
done

desktop="$data_home/applications/$app_id.desktop"
mkdir -p "$(dirname "$desktop")"
cat > "$desktop" <<ENTRY
[Desktop Entry]
Type=Application
Version=1.0
Name=Typestead Student
Comment=Typography studio for designers: browse local fonts, tune them live, shape typefaces
Exec="$app_dir/typestead-student" %u
TryExec=$app_dir/typestead-student
Icon=$app_id
Terminal=false
Categories=Graphics;Education;
MimeType=x-scheme-handler/typestead-student;
StartupNotify=true
StartupWMClass=typestead-student
ENTRY

if command -v xdg-mime >/dev/null; then
  xdg-mime default "$app_id.desktop" x-scheme-handler/typestead-student
fi
if command -v update-desktop-database >/dev/null; then
  update-desktop-database -q "$data_home/applications" || true
fi
echo "install: Typestead Student installed in $app_dir; links typestead-student:// open it"
