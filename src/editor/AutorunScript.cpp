#include "editor/AutorunScript.h"

#include <QFile>

namespace Orvello {

namespace {

// A word the shell takes as it stands, whatever it holds.
QByteArray shellQuoted(const QString& text) {
    QByteArray bytes = QFile::encodeName(text);
    bytes.replace('\'', "'\\''");
    return '\'' + bytes + '\'';
}

} // namespace

QByteArray AutorunScript(const QString& loader) {
    // The desktop runs the script with sh, by a path of its own choice, from any folder; the
    // folder of the medium is whatever the script's path names, and "cd -P" puts its full
    // path into PWD without command substitution, which would eat trailing newlines. A
    // desktop's autorun handler shows nothing of what the script prints, so what keeps the
    // menu from starting is also said in a window, through the first tool for one there is.
    QByteArray script = QByteArrayLiteral(
        "#!/bin/sh\n"
        "# Starts the menu on this disc: qor.exe from the folder of this script, which becomes\n"
        "# the working folder, without arguments.\n"
        "tell() {\n"
        "    printf '%s\\n' \"$1\" >&2\n"
        "    [ -n \"$DISPLAY$WAYLAND_DISPLAY\" ] || return 0\n"
        "    if command -v zenity >/dev/null 2>&1; then\n"
        "        zenity --error --no-markup --title=Menu --text=\"$1\"\n"
        "    elif command -v kdialog >/dev/null 2>&1; then\n"
        "        kdialog --title Menu --error \"$1\"\n"
        "    elif command -v xmessage >/dev/null 2>&1; then\n"
        "        printf '%s\\n' \"$1\" | xmessage -center -buttons OK -default OK -file -\n"
        "    fi\n"
        "}\n"
        "folder=.\n"
        "case $0 in\n"
        "*/*) folder=${0%/*}/ ;;\n"
        "esac\n"
        "cd -P -- \"$folder\" || {\n"
        "    tell \"The menu cannot start: its folder $folder cannot be opened.\"\n"
        "    exit 1\n"
        "}\n"
        "# The shell answers 126 or 127 for a start the system refuses, as the loader does for a\n"
        "# program whose libraries are missing; the menu itself never ends so.\n"
        "status=126\n");
    const QByteArray quoted = shellQuoted(loader);
    if (loader.isEmpty()) {
        script += "\"$PWD/qor.exe\"\n"
                  "status=$?\n";
    } else {
        // A medium that gives its files no exec bit, or refuses to run one it shows as
        // executable (a FUSE mount without default_permissions), cannot start qor.exe itself;
        // the dynamic loader it was built for can, by reading it.
        script += "if [ -x qor.exe ]; then\n"
                  "    \"$PWD/qor.exe\"\n"
                  "    status=$?\n"
                  "fi\n"
                  "if [ $status = 126 ] && [ -x " +
                  quoted +
                  " ]; then\n"
                  "    " +
                  quoted +
                  " \"$PWD/qor.exe\"\n"
                  "    status=$?\n"
                  "fi\n";
    }
    script += "case $status in\n"
              "126|127) ;;\n"
              "*) exit $status ;;\n"
              "esac\n"
              "if [ ! -f qor.exe ]; then\n"
              "    why=\"qor.exe is missing from $PWD.\"\n"
              "elif [ ! -d qor-runtime ]; then\n"
              "    why=\"the folder qor-runtime is missing from $PWD.\"\n";
    if (!loader.isEmpty())
        script += "elif [ ! -x " + quoted +
                  " ]; then\n"
                  "    why=\"this computer has no program loader \"" +
                  quoted + "\".\"\n";
    script += "else\n"
              "    why=\"$PWD does not let programs run from it.\"\n"
              "fi\n"
              "tell \"The menu cannot start: $why\"\n"
              "exit $status\n";
    return script;
}

} // namespace Orvello
