/*
 * Carries out ShellExecuteA and WinExec by sorting each target: addresses, folders and documents
 * go to the desktop's launcher, native programs are started directly, Windows programs go through
 * wine, and a few Windows names are mapped to desktop programs. Nothing waits for what it starts.
 * The opener set by SetDesktopOpener and the find-window opener are function-local statics that
 * the setters write and every later call reads. A verdict is handed on only when the desktop's
 * launcher is used, and std::exchange empties it there, so ShellExecuteA can tell afterwards
 * whether it still has to answer it.
 */
#include "platform/Shell.h"

#include "platform/Files.h"
#include "platform/WatchedStart.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <utility>

namespace Shell {

namespace {

// Created on first use; written by SetDesktopOpener and read by DesktopOpener.
QString& openerOverride() {
    static QString program;
    return program;
}

// Stays empty until a program installs one, and shellExecute tests it before it treats a ".fnd"
// file specially.
TFindWindowOpener& findWindowOpener() {
    static TFindWindowOpener opener;
    return opener;
}

bool startsWithAny(const QString& text, std::initializer_list<const char*> prefixes) {
    for (const char* p : prefixes)
        if (text.startsWith(QLatin1String(p), Qt::CaseInsensitive))
            return true;
    return false;
}

// A program name without a folder is looked up on the search path, as Windows does.
QString findProgram(const QString& name) {
    // A name holding "/" is taken as a path, resolved against the current folder, and must be a
    // file; any other name is looked up on PATH.
    if (name.isEmpty())
        return {};
    if (name.contains('/'))
        return QFileInfo(name).isFile() ? QFileInfo(name).absoluteFilePath() : QString();
    return QStandardPaths::findExecutable(name);
}

int startDetached(const QString& program, const QStringList& args, const QString& dir) {
    // A failed start is reported as access denied when the program exists, otherwise as file not
    // found.
    if (QProcess::startDetached(program, args, dir))
        return SHELL_EXECUTE_OK;
    return QFileInfo::exists(program) ? int(SE_ERR_ACCESSDENIED) : int(ERROR_FILE_NOT_FOUND);
}

// The desktop's own launcher: a program that starts the application the desktop has for a
// file or address and ends as soon as it has started one or found none, its exit status
// saying which. GIO's is the one the desktop's file manager uses; xdg-open stands in where it
// is missing. A program set in its place (SetDesktopOpener) takes the target alone.
QStringList desktopLauncher() {
    // A chosen opener that is not found gives the empty list, with no fallback to gio or xdg-open,
    // so the caller refuses with SE_ERR_NOASSOC.
    const QString chosen = DesktopOpener();
    if (!chosen.isEmpty()) {
        const QString found = findProgram(chosen);
        return found.isEmpty() ? QStringList() : QStringList{found};
    }
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    if (!gio.isEmpty())
        return {gio, QStringLiteral("open")};
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    return xdgOpen.isEmpty() ? QStringList() : QStringList{xdgOpen};
}

// The target is always an absolute path or an address with a scheme, so the launcher never
// mistakes it for one of its options. A verdict asked for is taken from `verdict`.
int openWithDesktop(const QString& target, const QString& dir, QObject* owner,
                    TStartVerdict& verdict) {
    // The first element is the program and the rest its leading arguments, so {gio, "open"}
    // becomes gio run with ["open", target].
    QStringList arguments = desktopLauncher();
    if (arguments.isEmpty())
        return SE_ERR_NOASSOC;
    const QString launcher = arguments.takeFirst();
    arguments << target;
    // Without a verdict only the start itself is judged. With one, std::exchange moves it into
    // StartWatched and leaves `verdict` empty, so ShellExecuteA does not answer it a second time.
    if (!verdict)
        return startDetached(launcher, arguments, dir);
    if (!StartWatched(launcher, arguments, dir, owner ? owner : QCoreApplication::instance(),
                      std::exchange(verdict, nullptr)))
        return SE_ERR_ACCESSDENIED;
    return SHELL_EXECUTE_OK;
}

// Settles the working folder: empty inherits ours; one that does not exist refuses.
bool workingFolder(const QString& directory, QString& dir) {
    // An empty folder stays empty and is accepted, and the started program then inherits this
    // process's working folder.
    dir = Files::ExistingOrNativePath(directory);
    return dir.isEmpty() || QFileInfo(dir).isDir();
}

enum class Kind { Native, Windows, Document };

// The first four bytes decide; a file that cannot be read gives an empty head. The ELF or "#!"
// test comes first, so an executable ELF named "x.exe" is Native, while an "MZ" header makes a
// file Windows whatever its suffix.
Kind kindOf(const QFileInfo& info) {
    QByteArray head;
    QFile f(info.absoluteFilePath());
    if (f.open(QIODevice::ReadOnly))
        head = f.read(4);
    if (info.isExecutable() && (head.startsWith("\x7f"
                                                "ELF") ||
                                head.startsWith("#!")))
        return Kind::Native;
    const QString suffix = info.suffix().toLower();
    if (suffix == QLatin1String("exe") || suffix == QLatin1String("com") ||
        suffix == QLatin1String("bat") || head.startsWith("MZ"))
        return Kind::Windows;
    return Kind::Document;
}

// Where a local file name leads; 0 with `info` set when it exists, else the refusal.
int locate(const QString& file, QFileInfo& info) {
    // A bare name that does not exist in the current folder is looked up on PATH; failing that, it
    // is resolved against the current folder as it stands.
    QString path = Files::ExistingOrNativePath(file);
    if (!path.contains('/') && !QFileInfo::exists(path)) {
        const QString found = QStandardPaths::findExecutable(path);
        if (!found.isEmpty())
            path = found;
    }
    info = QFileInfo(QDir::current().absoluteFilePath(path));
    if (info.exists())
        return 0;
    // The refusal depends on the parent folder: when it exists, the file is missing, otherwise the
    // path is.
    return info.dir().exists() ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
}

int startProgram(const QFileInfo& info, Kind kind, const QString& parameters, const QString& dir) {
    // A Windows program receives its own absolute path as wine's first argument, followed by the
    // split parameters.
    const QStringList args = SplitParameters(parameters);
    if (kind == Kind::Native)
        return startDetached(info.absoluteFilePath(), args, dir);
    const QString wine = QStandardPaths::findExecutable(QStringLiteral("wine"));
    if (wine.isEmpty())
        return SE_ERR_NOASSOC;
    return startDetached(wine, QStringList{info.absoluteFilePath()} + args, dir);
}

int explore(const QString& parameters, const QString& dir, QObject* owner, TStartVerdict& verdict) {
    // The whole parameter text names a single folder, and quotes are stripped only when they stand
    // at both ends: "\"/tmp/a b\"" becomes /tmp/a b.
    QString folder = parameters.trimmed();
    if (folder.size() >= 2 && folder.startsWith('"') && folder.endsWith('"'))
        folder = folder.mid(1, folder.size() - 2);
    if (folder.isEmpty())
        folder = QDir::homePath();
    folder = Files::ExistingOrNativePath(folder);
    const QFileInfo info(QDir::current().absoluteFilePath(folder));
    if (!info.isDir())
        return ERROR_PATH_NOT_FOUND;
    return openWithDesktop(info.absoluteFilePath(), dir, owner, verdict);
}

// Starts the first of the desktop's programs that is on the search path.
struct DesktopProgram {
    const char* program;
    const char* argument; // none when empty
};
// Only a program that is missing lets the next one be tried; if the first program found fails to
// start, its failure is returned.
int startFirstFound(std::initializer_list<DesktopProgram> programs, const QString& dir) {
    for (const DesktopProgram& p : programs) {
        const QString found = QStandardPaths::findExecutable(QLatin1String(p.program));
        if (found.isEmpty())
            continue;
        QStringList args;
        if (*p.argument)
            args << QLatin1String(p.argument);
        return startDetached(found, args, dir);
    }
    return ERROR_FILE_NOT_FOUND;
}

int softwareCentre() {
    return startFirstFound(
        {{"gnome-software", "--mode=installed"}, {"plasma-discover", "--mode=Installed"}},
        QString());
}

int systemInformation(const QString& dir) {
    return startFirstFound({{"hardinfo", ""}, {"gnome-system-monitor", ""}, {"kinfocenter", ""}},
                           dir);
}

int openFindWindow(QObject* owner, const QString& dir) {
    // An empty folder means the current folder at the time of the call.
    const QString folder = dir.isEmpty() ? QDir::currentPath() : dir;
    return findWindowOpener()(owner, folder) ? SHELL_EXECUTE_OK : int(SE_ERR_NOASSOC);
}

} // namespace

QStringList SplitParameters(const QString& parameters) {
    QStringList args;
    QString current;
    bool inArg = false, quoted = false;
    const qsizetype n = parameters.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = parameters[i];
        if (!quoted && (c == ' ' || c == '\t')) {
            if (inArg)
                args << current;
            current.clear();
            inArg = false;
            ++i;
            continue;
        }
        // This is set before a quote is handled, so an empty "" still yields one empty argument.
        inArg = true;
        if (c == '\\') {
            qsizetype count = 0;
            // The whole run of backslashes is counted first. For instance three backslashes
            // followed by a quote give one backslash and a literal quote, and the quote is
            // consumed.
            while (i < n && parameters[i] == '\\') {
                ++count;
                ++i;
            }
            if (i < n && parameters[i] == '"') {
                current += QString(count / 2, '\\');
                if (count % 2) {
                    current += '"';
                    ++i;
                }
            } else {
                current += QString(count, '\\');
            }
            continue;
        }
        if (c == '"') {
            // Inside quotes, "" yields one literal quote and quoting continues. Otherwise a quote
            // only toggles quoting, so "x y" z yields ["x y", "z"].
            if (quoted && i + 1 < n && parameters[i + 1] == '"') {
                current += '"';
                i += 2;
                continue;
            }
            quoted = !quoted;
            ++i;
            continue;
        }
        current += c;
        ++i;
    }
    if (inArg)
        args << current;
    return args;
}

std::pair<QString, QString> SplitProgram(const QString& commandLine) {
    qsizetype i = 0;
    const qsizetype n = commandLine.size();
    while (i < n && (commandLine[i] == ' ' || commandLine[i] == '\t'))
        ++i;
    QString program;
    // A quote that is never closed makes the rest of the line the program. "\"a b\\x.exe\" -y"
    // gives the program a b\x.exe and the rest -y.
    if (i < n && commandLine[i] == '"') {
        const qsizetype end = commandLine.indexOf('"', i + 1);
        program = commandLine.mid(i + 1, end < 0 ? -1 : end - i - 1);
        i = end < 0 ? n : end + 1;
    } else {
        const qsizetype start = i;
        while (i < n && commandLine[i] != ' ' && commandLine[i] != '\t')
            ++i;
        program = commandLine.mid(start, i - start);
    }
    return {program, commandLine.mid(i).trimmed()};
}

void SetDesktopOpener(const QString& program) {
    openerOverride() = program;
}

void SetFindWindowOpener(TFindWindowOpener opener) {
    findWindowOpener() = std::move(opener);
}

QString DesktopOpener() {
    // A program set here takes precedence over the environment variable.
    if (!openerOverride().isEmpty())
        return openerOverride();
    return qEnvironmentVariable("ORV_DESKTOP_OPENER");
}

} // namespace Shell

namespace {

// The steps run in a fixed order: verb, empty file, working folder, addresses, the two special
// names, and only then the local lookup. Because of this, explorer.exe and msinfo32.exe match by
// name with any folder and need no such file to exist.
int shellExecute(QObject* owner, const QString& verb, const QString& file,
                 const QString& parameters, const QString& directory, TStartVerdict& verdict) {
    using namespace Shell;
    if (!verb.isEmpty() && verb.compare(QLatin1String("open"), Qt::CaseInsensitive) != 0 &&
        verb.compare(QLatin1String("explore"), Qt::CaseInsensitive) != 0)
        return SE_ERR_NOASSOC;
    if (file.trimmed().isEmpty())
        return ERROR_FILE_NOT_FOUND;
    QString dir;
    if (!workingFolder(directory, dir))
        return ERROR_PATH_NOT_FOUND;
    if (startsWithAny(file, {"http://", "https://", "mailto:"}))
        return openWithDesktop(file, dir, owner, verdict);
    const QString name = Files::ExtractFileName(file.trimmed());
    if (name.compare(QLatin1String("explorer.exe"), Qt::CaseInsensitive) == 0)
        return explore(parameters, dir, owner, verdict);
    if (name.compare(QLatin1String("msinfo32.exe"), Qt::CaseInsensitive) == 0)
        return systemInformation(dir);

    QFileInfo info;
    if (const int refused = locate(file, info))
        return refused;
    if (info.isDir())
        return openWithDesktop(info.absoluteFilePath(), dir, owner, verdict);
    // A ".fnd" file is treated specially only while an opener is installed; otherwise it falls
    // through to the desktop as a document.
    if (findWindowOpener() && info.suffix().compare(QLatin1String("fnd"), Qt::CaseInsensitive) == 0)
        return openFindWindow(owner, dir);
    const Kind kind = kindOf(info);
    if (kind == Kind::Document)
        return openWithDesktop(info.absoluteFilePath(), dir, owner, verdict);
    return startProgram(info, kind, parameters, dir);
}

} // namespace

int ShellExecuteA(QObject* owner, const QString& verb, const QString& file,
                  const QString& parameters, const QString& directory, int /*showCmd*/,
                  TStartVerdict verdict) {
    const int result = shellExecute(owner, verb, file, parameters, directory, verdict);
    // A verdict still here was not handed to the opener: the start is as good as its answer.
    if (result > 32 && verdict)
        verdict(true);
    return result;
}

// Unlike ShellExecuteA, this passes no working folder, refuses folders and documents instead of
// handing them to the desktop, and recognises rundll32.exe only for the single control-panel
// command.
int WinExec(const QString& commandLine, int /*showCmd*/) {
    using namespace Shell;
    const auto [program, rest] = SplitProgram(commandLine);
    if (program.isEmpty())
        return ERROR_FILE_NOT_FOUND;
    if (Files::ExtractFileName(program).compare(QLatin1String("rundll32.exe"),
                                                Qt::CaseInsensitive) == 0) {
        // simplified() trims the ends and collapses runs of blanks, so extra spaces between the
        // two words still match.
        if (rest.simplified().compare(QLatin1String("shell32.dll,Control_RunDLL APPWIZ.CPL"),
                                      Qt::CaseInsensitive) == 0)
            return softwareCentre();
        return ERROR_FILE_NOT_FOUND;
    }
    QFileInfo info;
    if (const int refused = locate(program, info))
        return refused;
    if (info.isDir())
        return SE_ERR_ACCESSDENIED;
    const Kind kind = kindOf(info);
    if (kind == Kind::Document)
        return SE_ERR_NOASSOC;
    return startProgram(info, kind, rest, QString());
}
