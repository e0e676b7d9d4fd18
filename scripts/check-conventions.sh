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

exit $status
