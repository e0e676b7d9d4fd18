#!/usr/bin/env bash
# Conventions a reviewer would otherwise have to remember. Widget-free
# libraries need no check here: they do not link Qt Widgets, so a widget
# include there does not compile.
set -uo pipefail
cd "$(dirname "$0")/.."
status=0
report() { echo "$1"; printf '%s\n' "$2"; status=1; }

hits=$(grep -rnE '#include <Qt(Core|Gui|Widgets|Network|SerialPort|PrintSupport|Test)>' src tests)
[ -z "$hits" ] || report "Module-wide Qt includes (include the classes used):" "$hits"

hits=$(grep -rn 'QMessageBox::' src tests | grep -v '^src/platform/WidgetPrompts.cpp:')
[ -z "$hits" ] || report "Message boxes go through ShowMessage (platform/MessageBox.h):" "$hits"

hits=$(grep -rn 'QFileDialog::' src tests | grep -v '^src/platform/WidgetPrompts.cpp:')
[ -z "$hits" ] || report "File dialogs go through AskFileName (platform/FileDialog.h):" "$hits"

# Folders of src/ include each other only downwards, in the order of
# scripts/layers.txt; a folder missing there is reported too.
mapfile -t layers < <(grep -vE '^\s*(#|$)' scripts/layers.txt)
declare -A rank
for i in "${!layers[@]}"; do rank[${layers[$i]}]=$i; done
folder=
set_folder() { folder=${1#src/}; [[ $folder == */* ]] && folder=${folder%/*} || folder=.; }
hits=$(find src -type f \( -name '*.h' -o -name '*.cpp' \) | while read -r f; do
  set_folder "$f"; [ -n "${rank[$folder]+x}" ] || echo "$folder/ is not listed"
done | sort -u)
[ -z "$hits" ] || report "Folders missing from scripts/layers.txt:" "$hits"
hits=$(grep -rnE '^\s*#\s*include\s+"[^"]+/[^"]+"' src --include='*.h' --include='*.cpp' | while IFS= read -r line; do
  inc=${line#*\"}; inc=${inc%%\"*}
  [ -e "src/$inc" ] || continue
  set_folder "${line%%:*}"; from=$folder
  set_folder "src/$inc"; to=$folder
  [ "$from" = "$to" ] || [ -z "${rank[$from]+x}" ] || [ -z "${rank[$to]+x}" ] && continue
  [ "${rank[$to]}" -lt "${rank[$from]}" ] || echo "$line"
done)
[ -z "$hits" ] || report "Includes of a folder not listed below the including one in scripts/layers.txt (so that no folders include each other in a circle):" "$hits"

exit $status
