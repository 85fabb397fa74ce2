// What the menu window does when the user clicks: entries, buttons, tools, the file list's
// commands and the project icon, and the one launch routine behind them.
#include "components/MediaFile.h"
#include "platform/Files.h"
#include "platform/Registry.h"
#include "platform/Shell.h"
#include "player/AboutBox.h"
#include "player/DataWindow.h"
#include "player/MenuControls.h"
#include "player/MenuWindow.h"

#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QMenu>

#include <array>
#include <functional>

namespace {

// Placeholders in entries: <#> stands for the file list's folder and <##> for its selected file
// name.
const QString kFolderPlaceholder = QStringLiteral("<#>");
const QString kFilePlaceholder = QStringLiteral("<##>");

// Replaces the placeholders in one pass; what they are replaced with is never searched again,
// so a folder whose name holds a placeholder cannot make the replacement endless.
QString replacePlaceholders(const QString& text, const QString& folder, const QString* file) {
    // Walks the text once. At each position the file placeholder is tried first, but only when a
    // file is given, then the folder placeholder. With folder C:\Tools, <#>\app.exe becomes
    // C:\Tools\app.exe. With no file given, <##> is copied as it stands.
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        if (file && text.mid(i, kFilePlaceholder.size()) == kFilePlaceholder) {
            result += *file;
            i += kFilePlaceholder.size();
        } else if (text.mid(i, kFolderPlaceholder.size()) == kFolderPlaceholder) {
            result += folder;
            i += kFolderPlaceholder.size();
        } else {
            result += text[i++];
        }
    }
    return result;
}

// An address begins with a scheme of two or more characters and a colon ("http:", "mailto:");
// a single letter before the colon is a drive.
bool isAddress(const QString& target) {
    const qsizetype colon = target.indexOf(QLatin1Char(':'));
    if (colon < 2 || !target[0].isLetter())
        return false;
    for (qsizetype i = 1; i < colon; ++i) {
        const QChar c = target[i];
        if (!c.isLetterOrNumber() && c != QLatin1Char('+') && c != QLatin1Char('-') &&
            c != QLatin1Char('.'))
            return false;
    }
    return true;
}

} // namespace

void TForm1::RunFile(const QString& file, const QString& folder, const QString& params,
                     std::function<void()> started) {
    if (file.isEmpty())
        return;
    // The list's folder and selected file name are read once and used for all three expansions.
    // Only the parameters may hold the file placeholder.
    const QString listFolder = FileBox1->Directory();
    const QString listFile = FileBox1->FileName();
    const QString target = ReplaceDriveMarker(replacePlaceholders(file, listFolder, nullptr));
    const QString given = replacePlaceholders(folder, listFolder, nullptr);
    // An address has no folder to work in: the desktop gets it as it stands.
    QString workingFolder;
    // Working folder: none for an address, the target's own folder when no folder is given, and
    // the given folder otherwise. A given folder of "." also leaves it empty.
    if (isAddress(target))
        workingFolder.clear();
    else if (given.isEmpty())
        workingFolder = Files::ExtractFilePath(target);
    else if (given != QLatin1String("."))
        workingFolder = ReplaceDriveMarker(given);
    const QString parameters =
        params.isEmpty() ? QString()
                         : ReplaceDriveMarker(replacePlaceholders(params, listFolder, &listFile));
    const QString failed = target + QStringLiteral(" could not be launched !");
    // The verdict captures the message and the callback by value, so nothing it uses refers to
    // RunFile's locals. A later failure is thrown inside SafeCall with the same message as an
    // immediate one, and success runs started.
    auto verdict = [this, failed, started = std::move(started)](bool worked) {
        Application().SafeCall(this, [&] {
            if (!worked)
                throw EMyError(failed);
            if (started)
                started();
        });
    };
    // Following the ShellExecute convention, a result of 32 or less counts as an immediate
    // failure.
    if (ShellExecuteA(this, QString(), target, parameters, workingFolder, SW_SHOWNORMAL, verdict) <=
        32)
        throw EMyError(failed);
}

void TForm1::OwnSoftClick(QObject* sender) {
    // Entry labels and menu items carry the tag 1000 + index (set in loadEntries). A sender
    // without such a tag falls outside the range and does nothing.
    const int i = TagOf(sender) - 1000;
    if (i < 0 || i >= EntryNames.size())
        return;
    const QString s = SwapEntryDrive(EntryNames[i]);
    if (s.isEmpty())
        return;

    using Command = void (TForm1::*)(QObject*);
    struct Keyword {
        const char* text;
        Command command;
    };
    // The first keyword that the name holds decides, in this order.
    static const std::array<Keyword, 12> commands = {{
        {"*open", &TForm1::Open1Click},
        {"*copy", &TForm1::Copy1Click},
        {"*move", &TForm1::Move1Click},
        {"*delete", &TForm1::Delete1Click},
        {"*rename", &TForm1::Rename1Click},
        {"*find", &TForm1::FindBtnClick},
        {"*functions", &TForm1::ActionBtnClick},
        {"*show/hide data", &TForm1::TablesBtnClick},
        {"*show/hide filelist", &TForm1::FileListBtnClick},
        {"*exit", &TForm1::ExitBtnClick},
        {"*help", &TForm1::HelpBtnClick},
        {"*about", &TForm1::AboutBtnClick},
    }};
    // Matching is by substring, so a name holding both *copy and *open runs Open1Click, which
    // comes first in the table.
    for (const Keyword& keyword : commands) {
        if (s.contains(QLatin1String(keyword.text))) {
            (this->*keyword.command)(sender);
            return;
        }
    }
    if (s.contains(QLatin1String("*select"))) {
        if (!DbActive)
            return;
        TData* data = DataWindow();
        // Only groups the list holds can be chosen; every match is applied, the last wins.
        const int groups = std::min(data->Groups->count(), 50);
        for (int k = 0; k < groups; ++k) {
            if (data->GroupIdentifiers[k] == EntryParams[i]) {
                data->Groups->setCurrentIndex(k);
                data->GroupsChange(data->Groups);
                data->show();
            }
        }
        return;
    }

    // The player closes once the start has worked: a failure keeps it open to show why.
    std::function<void()> closing;
    // Any exit flag other than 0, including an empty one, closes the player after a successful
    // start.
    if (EntryExitFlags[i] != QLatin1String("0"))
        closing = [this] { close(); };
    RunFile(s, EntryPaths[i], EntryParams[i], closing);
}

void TForm1::ExitBtnClick(QObject*) {
    close();
}

void TForm1::ActionBtnClick(QObject*) {
    // The menu pops up 38 pixels right of and below Title2's lower left corner, the same offset
    // loadEntries uses for the entry column.
    WinSoftware->popup(mapToGlobal(QPoint(Title2->x() + 38, Title2->y() + Title2->height() + 38)));
}

void TForm1::TablesBtnClick(QObject*) {
    if (!DbActive)
        return;
    TData* data = DataWindow();
    if (data->isVisible())
        data->close();
    else
        data->show();
}

QString TForm1::FindFileName() const {
    const QString program = environment_.ProgramFile;
    const QString folder = Files::ExtractFilePath(program);
    const QString name = program.mid(folder.size());
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Only the last dot of the file name counts. A program menu.exe in a folder named my.app gives
    // menu.fnd in that folder, and a name without a dot simply gets .fnd appended.
    return folder + (dot < 0 ? name : name.left(dot)) + QStringLiteral(".fnd");
}

void TForm1::FindBtnClick(QObject*) {
    const QString name = FindFileName();
    // A missing find file is first created empty, except in CdMode. If the creation fails, the
    // launch still tries the name.
    if (!Files::FileExists(name) && !CdMode) {
        QFile file(Files::NativePath(name));
        if (file.open(QIODevice::WriteOnly))
            file.close();
    }
    RunFile(name, QStringLiteral("."), QString());
}

void TForm1::HelpBtnClick(QObject*) {
    RunFile(HelpFilePath, QString(), QString());
}

void TForm1::AboutBtnClick(QObject*) {
    if (About)
        About->ShowModal();
}

void TForm1::FileListBtnClick(QObject*) {
    Panel1->setVisible(Panel1->isHidden());
}

void TForm1::ExplorerClick(QObject*) {
    RunFile(QStringLiteral("explorer.exe"), QStringLiteral("."), QString());
}

void TForm1::MSInfoClick(QObject*) {
    RunFile(ReadMachineString(QStringLiteral("Software\\Microsoft\\Shared Tools"),
                              QStringLiteral("SharedFilesDir")) +
                QStringLiteral("\\MSInfo\\MSInfo32.exe"),
            QStringLiteral("."), QString());
}

void TForm1::SoftwareClick(QObject*) {
    // Runs the command line directly rather than through RunFile, so no placeholders are expanded
    // and no failure message is raised here.
    WinExec(QStringLiteral("rundll32.exe shell32.dll,Control_RunDLL APPWIZ.CPL"), SW_SHOWNORMAL);
}

QString TForm1::ReadMachineString(const QString& key, const QString& valueName) {
    if ((GetVersion() & 0xFF) < 4)
        return {};
    HKEY handle = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key, 0, KEY_QUERY_VALUE, &handle) != ERROR_SUCCESS)
        return {};
    QString result;
    std::uint32_t type = REG_NONE;
    std::uint32_t size = 0;
    // The first query asks only for the type and size. Only a string value of at least 2 bytes
    // goes on to be read.
    if (RegQueryValueExA(handle, valueName, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
        (type == REG_SZ || type == REG_EXPAND_SZ) && size >= 2) {
        // The buffer is as large as the second query is told, and the text ends at its first
        // NUL, whatever the value turns out to hold by then.
        QByteArray buffer(qsizetype(size), '\0');
        std::uint32_t read = size;
        if (RegQueryValueExA(handle, valueName, nullptr, &type,
                             reinterpret_cast<unsigned char*>(buffer.data()),
                             &read) == ERROR_SUCCESS) {
            // For example, a size of 10 allows at most 9 bytes of text, and a NUL among them ends
            // the text earlier.
            const qsizetype length = std::min<qsizetype>(read, size - 1);
            result = QString::fromLocal8Bit(buffer.constData(),
                                            qstrnlen(buffer.constData(), std::size_t(length)));
        }
    }
    // Reached on every path once the key is open, so the handle is closed.
    RegCloseKey(handle);
    return result;
}

QString TForm1::selectedPath() const {
    const QTreeWidgetItem* item = FileBox1->Selected();
    if (!item)
        return {};
    // The list's folder, with a backslash ensured at its end, followed by the selected item's
    // first column.
    return AddBackslash(FileBox1->Directory()) + item->text(0);
}

void TForm1::Open1Click(QObject*) {
    if (FileBox1->Selected())
        RunFile(selectedPath(), QString(), QString());
}

// The folder is reread only after a successful operation, and only when asked. Copy1Click asks for
// no reread, while move, delete and rename do.
void TForm1::fileListCommand(int operation, int captionRow, bool reread) {
    if (!FileBox1->Selected())
        return;
    if (DataWindow()->ShellFileOperation(selectedPath(), CaptionTexts.value(captionRow),
                                         operation) &&
        reread)
        FileBox1->ReadDirectory();
}

void TForm1::Copy1Click(QObject*) {
    fileListCommand(FO_COPY, 1, false);
}

void TForm1::Move1Click(QObject*) {
    fileListCommand(FO_MOVE, 2, true);
}

void TForm1::Delete1Click(QObject*) {
    fileListCommand(FO_DELETE, 3, true);
}

void TForm1::Rename1Click(QObject*) {
    fileListCommand(FO_RENAME, 4, true);
}

void TForm1::IconImageClick(QObject*) {
    TMediaFile* media = DataWindow()->MediaFile1;
    // The project icon toggles the background sound: a playing file stops, and anything else
    // starts the sound again.
    if (media->State() == TMediaFile::stPlaying)
        media->Stop();
    else
        StartSound();
}
