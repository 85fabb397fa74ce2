// Choosing files for a record, and internet shortcuts as records.
#include "itemtable/InternetShortcut.h"
#include "itemtable/ItemTableWindow.h"

#include "framework/data/Field.h"
#include "framework/dbcontrols/DBEdit.h"
#include "platform/Files.h"
#include "storage/dbtable/DbTable.h"

#include <QDir>
#include <QFileInfo>

const QString TItemTableWindow::ShortcutQuestion = QStringLiteral(
    "You have selected an Internet Shortcut !\r\n\r\nWould you like to add all Internet "
    "Shortcuts of this\r\ndirectory to the current group of your database ?");

// Sets the open dialog's filter entry before running it. A cancelled dialog and an empty file name
// both give no file. SelectPictureFile passes entry 1 and SelectRecordFile passes entry 4.
std::optional<QString> TItemTableWindow::ChooseFile(int filterIndex) {
    OpenDialog1->FilterIndex = filterIndex;
    if (!OpenDialog1->Execute() || OpenDialog1->FileName.isEmpty())
        return std::nullopt;
    return OpenDialog1->FileName;
}

// Does nothing while the table is closed. Otherwise the record is put into edit mode and left
// unposted. An edit without a field still gets the focus and the edit mode, but takes no text.
void TItemTableWindow::SetPickedPath(TDBEdit* edit, const QString& path) {
    if (!Table1->Active())
        return;
    edit->setFocus();
    Table1->Edit();
    if (TField* field = edit->Field())
        field->SetAsString(path);
}

void TItemTableWindow::SelectPictureFile() {
    if (const std::optional<QString> chosen = ChooseFile(1))
        SetPickedPath(DBEdit4, StoredPathOf(*chosen));
}

// The focus moves to the FILE edit even when a shortcut is imported. ExtensionOf lower-cases, so
// both "Site.URL" and "site.url" go to the shortcut import.
void TItemTableWindow::SelectRecordFile() {
    const std::optional<QString> chosen = ChooseFile(4);
    if (!chosen)
        return;
    DBEdit5->setFocus();
    if (ExtensionOf(*chosen) != QLatin1String("url"))
        SetPickedPath(DBEdit5, StoredPathOf(*chosen));
    else
        ImportChosenShortcut(*chosen);
}

void TItemTableWindow::ImportInternetShortcut(const QString& path, bool asNewRecord) {
    ::ImportInternetShortcut(*Table1, path, asNewRecord);
}

void TItemTableWindow::ImportFolderShortcuts(const QString& folder) {
    // Names that differ only by case are the same kind of file here as there.
    const QDir dir(Files::NativePath(folder));
    // Hidden and System are included so that no shortcut in the folder is skipped. QDir::Name
    // gives the name order in which the new records are appended.
    const QStringList names = dir.entryList({QStringLiteral("*.url")},
                                            QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& name : names)
        ImportInternetShortcut(dir.filePath(name), true);
}

// The folder comes from the native form of the chosen path, so every shortcut beside the chosen
// one is imported, the chosen one included.
void TItemTableWindow::ImportChosenShortcut(const QString& path) {
    if (AskImportFolder())
        ImportFolderShortcuts(QFileInfo(Files::NativePath(path)).absolutePath());
    else
        ImportInternetShortcut(path, false);
}
