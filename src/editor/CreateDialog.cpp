/*
 * Builds a project's player files in the editor's output folder, copies them into a project folder
 * of the user's choice, and starts the player or a file explorer from there. Each time the dialog
 * is shown, FormActivate sets OutputDir to the editor's "output/" folder and lists the autorun.*
 * and qor.* files in it. "Create project" empties the output folder, saves the project there as
 * qor.qor, copies the player, its runtime folder and the project's media under qor.* names, then
 * writes the autorun files and the CD marker as the boxes say. "Copy project files" mirrors the
 * output folder into another folder through SyncProjectFiles and names any file it could not
 * store. A file that cannot be created throws EInOutError, while a failed copy asks whether to
 * abort.
 */
#include "editor/CreateDialog.h"

#include "editor/Artwork.h"
#include "editor/AutorunScript.h"
#include "editor/DesignWindow.h"
#include "editor/Dialogs.h"
#include "editor/EditorControls.h"
#include "editor/EditorRules.h"
#include "editor/FileListBox.h"
#include "editor/IconFile.h"
#include "framework/forms/Controls.h"
#include "platform/FileCopy.h"
#include "platform/Files.h"
#include "platform/ProgramImage.h"
#include "platform/Shell.h"
#include "storage/dbtable/TableFiles.h"

#include <QGuiApplication>
#include <QLabel>
#include <tuple>

namespace Orvello {

namespace {

// Written only while CheckBox1 is checked, and copied to or deleted from a project folder together
// with autorun.sh.
const QString kAutorun = QStringLiteral("autorun.inf");
// Its counterpart for a Linux desktop; both come and go together.
const QString kAutorunScript = QStringLiteral("autorun.sh");
// Holds the same bytes as autorun.inf. SyncProjectFiles deletes it from a target folder and never
// copies it there.
const QString kCdMarker = QStringLiteral("cdtest.qor");
// An empty file. Its name matches "qor.*", so it travels with the other built files.
const QString kFindFile = QStringLiteral("qor.fnd");

// The hourglass while files are copied; the default cursor again however the copy ends.
struct TWaitCursor {
    // Each instance sets one override cursor and its destructor restores one, so an exception
    // thrown during the copy still brings the default cursor back. Copying is deleted so there is
    // never a second restore.
    TWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};

// Empty stays empty, so nothing turns into the root: "a/b" gives "a/b/", and "a/b/" stays as it
// is.
QString withSeparator(const QString& folder) {
    return folder.isEmpty() || Files::IsSeparator(folder.back()) ? folder
                                                                 : folder + QLatin1Char('/');
}

// "/a/b/" gives "/a/b", while "/" stays "/".
QString withoutSeparator(const QString& folder) {
    // The root keeps its separator: without it, it would name no folder at all.
    if (folder.size() > 1 && Files::IsSeparator(folder.back()))
        return folder.left(folder.size() - 1);
    return folder;
}

void createFindFile(const QString& path) {
    if (!Files::CreateEmptyFile(path))
        throw EInOutError(QStringLiteral("Cannot create file \"%1\"").arg(path));
}

} // namespace

// Returns false only when the user chooses to abort, and true when the copy worked or the user
// goes on despite its failure. Source and target naming the same file count as copied. A folder
// replaces the target folder as a whole.
bool CopyOrAskAbort(TForm1* form1, const QString& source, const QString& target) {
    bool copied;
    if (Files::SameFile(source, target))
        copied = true;
    else if (Files::DirectoryExists(source))
        copied = Files::RemoveFolder(target) && Files::CopyFolder(source, target);
    else
        copied = Files::CopyFileA(source, target, false);
    if (copied)
        return true;
    return !form1->Ask(source + QStringLiteral(" could not be created as ...\r\n") + target +
                           QStringLiteral("\r\n\r\nDo you want to abort ?"),
                       QStringLiteral("yes"));
}

// Fixed geometry for a 305 by 333 dialog. OnShow runs FormActivate, so OutputDir is set anew
// before every use of the buttons.
TCr::TCr(TForm1* form1, QWidget* parent) : TForm(parent), Form1(form1) {
    SetDialogFrame(this, QStringLiteral("Create ..."), 16, {305, 333});

    Label1 = new QLabel(
        QStringLiteral(
            "The following project files are currently stored in the output directory ..."),
        this);
    Label1->setGeometry(8, 6, 289, 30);
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label1->setWordWrap(true);

    FileListBox1 = new TFileListBox(this);
    FileListBox1->setGeometry(8, 40, 289, 140);
    // Lists only the names the dialog itself creates.
    FileListBox1->Mask = QStringLiteral("autorun.*;qor.*");
    SetColor(FileListBox1, clBlack);
    QPalette palette = FileListBox1->palette();
    palette.setColor(QPalette::Text, Qt::yellow);
    FileListBox1->setPalette(palette);
    SetHint(FileListBox1, QStringLiteral("|Doubleclick to open the selected file"));
    FileListBox1->OnDblClick = [this](QObject* sender) { FileListBox1DblClick(sender); };

    // Checked by default; it controls both autorun.inf and autorun.sh.
    CheckBox1 = MakeCheckBox(this, QStringLiteral("Create autorun.inf"), {8, 186, 289, 17});
    CheckBox1->setChecked(true);
    CheckBox2 =
        MakeCheckBox(this, QStringLiteral("Simulate CD-ROM environment"), {8, 206, 289, 17});

    BitBtn1 = MakeButton<TBitBtn>(this, QStringLiteral("Create project"), {8, 232, 140, 25});
    QFont bold = BitBtn1->font();
    bold.setBold(true);
    BitBtn1->setFont(bold);
    QPalette maroon = BitBtn1->palette();
    maroon.setColor(QPalette::ButtonText, QColor(0x80, 0, 0));
    BitBtn1->setPalette(maroon);
    BitBtn5 =
        MakeButton<TBitBtn>(this, QStringLiteral("Test current project"), {157, 232, 140, 25});
    BitBtn2 = MakeButton<TBitBtn>(this, QStringLiteral("Copy project files"), {8, 264, 140, 25});
    BitBtn3 = MakeButton<TBitBtn>(this, QStringLiteral("Open explorer"), {157, 264, 140, 25});
    BitBtn4 = MakeButton<TBitBtn>(this, QStringLiteral("Close"), {82, 300, 140, 25});
    SetCancelButton(BitBtn4);
    BitBtn1->OnClick = [this](QObject* sender) { BitBtn1Click(sender); };
    BitBtn5->OnClick = [this](QObject* sender) { BitBtn5Click(sender); };
    BitBtn2->OnClick = [this](QObject* sender) { BitBtn2Click(sender); };
    BitBtn3->OnClick = [this](QObject* sender) { BitBtn3Click(sender); };
    BitBtn4->OnClick = [this](QObject* sender) { BitBtn4Click(sender); };

    SaveDialog1 = new TSaveDialog(this);

    OnShow = [this](QObject* sender) { FormActivate(sender); };
    OnClose = [this](QObject* sender, TCloseAction& action) { FormClose(sender, action); };
}

// The folder of the editor's program, always with a trailing separator, so names can be appended
// directly.
QString TCr::EditorFolder() const {
    return withSeparator(Files::ExtractFilePath(Form1->Environment().ProgramFile));
}

// OutputDir always ends in "/", which every "OutputDir + name" below relies on. The output folder
// is not created here; requireOutputDir checks for it later.
void TCr::FormActivate(QObject*) {
    SavedCurrentDir = Files::GetCurrentDir();
    OutputDir = EditorFolder() + QStringLiteral("output/");
    FileListBox1->SetDirectory(OutputDir);
    BitBtn1->setFocus();
}

// Points the list back at the folder that was current when the dialog was shown.
void TCr::FormClose(QObject*, TCloseAction&) {
    FileListBox1->SetDirectory(SavedCurrentDir);
}

void TCr::requireOutputDir() const {
    if (!Files::DirectoryExists(OutputDir))
        throw EInOutError(QStringLiteral("The folder \"%1\" does not exist.").arg(OutputDir));
}

QString TCr::sourceOf(const QString& name) const {
    // A relative name is the project's, whatever folder is current while the dialog is open.
    return Files::IsAbsolutePath(name) ? name : Form1->ProjectFolder + name;
}

// With clean, deletes from the folder the autorun files, the marker, every qor.* name that the
// output folder holds, and the runtime folder; delete failures there go unreported. Without clean,
// it copies them in and returns the names that failed. If the marker cannot be deleted, nothing
// else is copied.
QStringList TCr::SyncProjectFiles(const QString& folder, bool clean) {
    QStringList failed;
    // Copying the project into the output folder itself must not take the built files away.
    const bool intoOutput = !clean && Files::SameFile(folder, OutputDir);
    const bool autorun = CheckBox1->isChecked();

    // Old autorun files go first, so an unchecked box leaves none behind. They are kept only when
    // the output folder is itself the target with the box checked, because there they are the
    // sources.
    for (const QString& name : {kAutorun, kAutorunScript})
        if (Files::FileExists(folder + name) && !(intoOutput && autorun))
            Files::DeleteFileA(folder + name);
    if (Files::FileExists(folder + kCdMarker) && !Files::DeleteFileA(folder + kCdMarker)) {
        failed << kCdMarker;
        return failed;
    }
    for (const QString& name : {kAutorun, kAutorunScript})
        if (!clean && autorun && !intoOutput && Files::FileExists(OutputDir + name) &&
            !Files::CopyFileA(OutputDir + name, folder + name, false))
            failed << name;

    // The names come from the output folder in both modes. When cleaning the output folder, this
    // deletes each qor.* file found there.
    for (const QString& name : Files::FindFiles(OutputDir, QStringLiteral("qor.*"))) {
        if (clean)
            Files::DeleteFileA(folder + name);
        else if (!Files::CopyFileA(OutputDir + name, folder + name, false))
            failed << name;
    }

    if (clean) {
        Files::RemoveFolder(folder + RuntimeFolder);
    } else if (!intoOutput && Files::DirectoryExists(OutputDir + RuntimeFolder)) {
        // Replaces the runtime folder whole, so files that no longer exist in the output folder's
        // copy do not linger.
        if (!Files::RemoveFolder(folder + RuntimeFolder) ||
            !Files::CopyFolder(OutputDir + RuntimeFolder, folder + RuntimeFolder))
            failed << RuntimeFolder;
    }
    return failed;
}

// Returns false as soon as the user aborts a copy. A failure the user lets pass continues with the
// next file. The image is copied only while RadioButton2 is checked, and the table only while
// DBCheck is checked.
bool TCr::copyProjectFiles() {
    if (!CopyOrAskAbort(Form1, EditorFolder() + PlayerProgram,
                        OutputDir + QStringLiteral("qor.exe")))
        return false;
    if (!CopyOrAskAbort(Form1, EditorFolder() + RuntimeFolder, OutputDir + RuntimeFolder))
        return false;

    const QString image = Form1->ImageFile->text();
    if (Form1->RadioButton2->isChecked() && !image.isEmpty() &&
        !CopyOrAskAbort(Form1, sourceOf(image), OutputDir + QStringLiteral("qor.bmp")))
        return false;

    const QString icon = Form1->IconFile->text();
    if (!icon.isEmpty()) {
        if (!CopyOrAskAbort(Form1, sourceOf(icon), OutputDir + QStringLiteral("qor.ico")))
            return false;
    } else {
        // With no icon chosen, qor.ico is still written, from the application's icon or, if that
        // is null, the program's own.
        const QIcon own = Application().Icon.isNull() ? ProgramIcon() : Application().Icon;
        const QString target = OutputDir + QStringLiteral("qor.ico");
        if (!Files::WriteWholeFile(target, IconFileBytes(own)))
            throw EInOutError(QStringLiteral("Cannot create file \"%1\"").arg(target));
    }

    for (const QString& name : {Form1->SoundFile->text(), Form1->HelpFile->text()}) {
        if (!name.isEmpty() &&
            !CopyOrAskAbort(Form1, sourceOf(name),
                            OutputDir + QStringLiteral("qor") + ExtractFileExt(name)))
            return false;
    }

    const QString table = Form1->TableName->text();
    if (Form1->DBCheck->isChecked() && !table.isEmpty()) {
        // The memo file is located from the table's path with the ".dbt" extension and copied as
        // qor.dbt.
        if (!CopyOrAskAbort(Form1, sourceOf(table), OutputDir + QStringLiteral("qor.dbf")) ||
            !CopyOrAskAbort(Form1, dbtable::TableFilePath(sourceOf(table), QStringLiteral(".dbt")),
                            OutputDir + QStringLiteral("qor.dbt")))
            return false;
    }
    return true;
}

// The output folder is emptied first, so files from an earlier build do not mix with this one. If
// the user aborts a copy, no autorun files are written and the list keeps its old contents.
void TCr::BitBtn1Click(QObject*) {
    requireOutputDir();
    SyncProjectFiles(OutputDir, true);
    Form1->SaveProject(OutputDir + QStringLiteral("qor.qor"), true);
    // Marks the project as still needing a save after this copy has been written to the output
    // folder.
    Form1->ProjectNeedsSave = true;
    createFindFile(OutputDir + kFindFile);
    if (!copyProjectFiles())
        return;

    // The icon line comes from Form1's CheckBox2: qor.ico when it is checked, otherwise the icon
    // of qor.exe.
    const QByteArray lines =
        QByteArrayLiteral("[AutoRun]\r\nopen=qor.exe\r\n") +
        (Form1->CheckBox2->isChecked() ? QByteArrayLiteral("icon=qor.ico\r\n")
                                       : QByteArrayLiteral("icon=qor.exe\r\n"));
    // An empty loader path gives a script that only starts qor.exe directly.
    const QByteArray script = AutorunScript(ProgramImage::Loader());
    // Files whose box is unchecked are skipped. The extra flag of WriteWholeFile is passed only
    // for autorun.sh.
    for (const auto& [wanted, name, bytes] :
         {std::tuple{CheckBox1->isChecked(), kAutorun, lines},
          std::tuple{CheckBox1->isChecked(), kAutorunScript, script},
          std::tuple{CheckBox2->isChecked(), kCdMarker, lines}})
        if (wanted && !Files::WriteWholeFile(OutputDir + name, bytes, name == kAutorunScript))
            throw EInOutError(QStringLiteral("Cannot create file \"%1\"").arg(OutputDir + name));

    FileListBox1->SetDirectory(OutputDir);
}

void TCr::start(const QString& program, const QString& parameters) {
    // A result of 32 or less counts as a failure. The program starts with the output folder as its
    // working folder.
    if (ShellExecuteA(Form1, QString(), program, parameters, OutputDir, SW_SHOWNORMAL) <= 32)
        Form1->ShowInfo(
            QStringLiteral("\"%1\" could not be opened !").arg(ExtractFileName(program)));
}

void TCr::startExplorer(const QString& folder) {
    if (ShellExecuteA(Form1, QString(), QStringLiteral("explorer.exe "), folder, QString(),
                      SW_SHOWNORMAL) <= 32)
        Form1->ShowInfo(QStringLiteral("Windows explorer could not be activated !"));
}

// Prefers the editor's own qor.exe, given the output folder's qor.qor as its argument. Otherwise
// the copy in the output folder runs without arguments.
void TCr::BitBtn5Click(QObject*) {
    const QString local = EditorFolder() + QStringLiteral("qor.exe");
    if (Files::FileExists(local))
        start(local, OutputDir + QStringLiteral("qor.qor"));
    else
        start(OutputDir + QStringLiteral("qor.exe"), QString());
}

void TCr::FileListBox1DblClick(QObject*) {
    const QString file = FileListBox1->FileName();
    if (!file.isEmpty())
        start(file, QString());
}

void TCr::BitBtn2Click(QObject*) {
    requireOutputDir();
    if (!Form1->Ask(QStringLiteral("ATTENTION: Each project should go into a project folder of its "
                                   "own !\r\n\r\nWould you like to copy all files of your current "
                                   "project into a project directory ?"),
                    QStringLiteral("yes")))
        return;

    SaveDialog1->Title =
        QStringLiteral("Select or create a folder and press SAVE to store all files into it ...");
    SaveDialog1->Filter = QStringLiteral("*.*|*.*");
    SaveDialog1->DefaultExt = QStringLiteral("yvo");
    SaveDialog1->Options = ofHideReadOnly | ofPathMustExist;
    SaveDialog1->FileName = QStringLiteral("VORA Project_1");
    SaveDialog1->InitialDir = LastProjectFolder.isEmpty()
                                  ? EditorFolder() + QStringLiteral("Project_1")
                                  : LastProjectFolder;
    if (!SaveDialog1->Execute())
        return;

    // Only the folder of the chosen name is used. It is kept without a trailing separator for
    // messages and as the next InitialDir.
    LastProjectFolder = withoutSeparator(Files::ExtractFilePath(SaveDialog1->FileName));
    const QString folder = withSeparator(LastProjectFolder);
    QStringList failed;
    {
        // Scoped so the default cursor is back before any message box appears.
        TWaitCursor wait;
        failed = SyncProjectFiles(folder, false);
        // Created empty when the copy from the output folder left none.
        if (!Files::FileExists(folder + kFindFile) && !Files::CreateEmptyFile(folder + kFindFile))
            failed << kFindFile;
    }
    // The find file of the output folder may have failed to copy already.
    failed.removeDuplicates();

    // Any failure is reported by name and ends the action without offering to open the explorer.
    if (!failed.isEmpty()) {
        Form1->ShowInfo(QStringLiteral("These files could not be stored into ") +
                        LastProjectFolder + QStringLiteral(" :\r\n\r\n") +
                        failed.join(QStringLiteral("\r\n")));
        return;
    }
    if (Form1->Ask(QStringLiteral("All files of your current project were stored into ") +
                       LastProjectFolder +
                       QStringLiteral(" !\r\n\r\nWould you like to open the explorer to test your "
                                      "project (qor.exe)\r\nor to copy all its files into the root "
                                      "directory of a CD-ROM ?"),
                   QStringLiteral("yes")))
        startExplorer(LastProjectFolder);
}

void TCr::BitBtn3Click(QObject*) {
    requireOutputDir();
    startExplorer(OutputDir);
}

void TCr::BitBtn4Click(QObject*) {
    close();
}

} // namespace Orvello
