#include "framework/forms/OpenDialog.h"

#include "framework/forms/MessageBox.h"
#include "platform/Files.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLocale>
#include <QSplitter>
#include <QTreeView>

namespace {

// "*.*" means every file, as on the system the masks come from.
QString FileDialogMask(const QString& mask) {
    return mask == QLatin1String("*.*") ? QStringLiteral("*") : mask;
}

// The extension a filter entry of one "*.ext" mask stands for; empty for any other.
QString singleExtension(const TFileFilterEntry& entry) {
    if (entry.Masks.size() != 1 || !entry.Masks[0].startsWith(QLatin1String("*.")))
        return QString();
    const QString ext = entry.Masks[0].mid(2);
    return ext.contains(QLatin1Char('*')) || ext.contains(QLatin1Char('?')) ? QString() : ext;
}

// A file dialog that refuses, with the application's message box, a name in a folder that does
// not exist when the path must exist and a file that does not exist when the file must, and
// stays open for another.
class TFileDialog : public QFileDialog {
public:
    TFileDialog(QWidget* owner, const QString& title, TOpenOptions options)
        : QFileDialog(owner, title), options_(options) {}

    void accept() override {
        const QStringList files = selectedFiles();
        const QString file = files.isEmpty() ? QString() : files[0];
        const QString folder = Files::ExtractFilePath(file);
        QString refusal;
        if ((options_ & ofPathMustExist) && !folder.isEmpty() && !QDir(folder).exists())
            refusal = QStringLiteral("The path does not exist.\r\nCheck the path and try again.");
        else if ((options_ & ofFileMustExist) && !file.isEmpty() && !Files::FileExists(file))
            refusal = QStringLiteral("File not found.\r\nCheck the file name and try again.");
        if (!refusal.isEmpty()) {
            MessageBoxA(this, Files::NativePath(file) + QStringLiteral("\r\n") + refusal,
                        windowTitle(), MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        QFileDialog::accept();
    }

private:
    TOpenOptions options_;
};

} // namespace

std::vector<TFileFilterEntry> FileFilterEntries(const QString& filter) {
    std::vector<TFileFilterEntry> entries;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList masks;
        for (const QString& mask : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts))
            masks << FileDialogMask(mask.trimmed());
        entries.push_back({parts[i], masks});
    }
    return entries;
}

QStringList FileDialogNameFilters(const QString& filter) {
    QStringList result;
    for (const TFileFilterEntry& e : FileFilterEntries(filter))
        result << e.Text + QStringLiteral(" (") + e.Masks.join(QLatin1Char(' ')) + QLatin1Char(')');
    return result;
}

void PrepareFileDialog(QFileDialog& dialog, const QString& filter, int index) {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // At its own size the dialog cuts the names of the places and the columns of the files.
    dialog.resize(dialog.sizeHint().expandedTo(QSize(780, 460)));
    if (auto* splitter = dialog.findChild<QSplitter*>(QStringLiteral("splitter")))
        splitter->setSizes({150, dialog.width() - 150});
    if (auto* files = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        const QString date =
            QLocale::system().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
        files->header()->resizeSection(3, files->fontMetrics().horizontalAdvance(date) + 24);
    }
    // The dialog takes the masks from the name filter's last brackets and would show them
    // again after the entry's text.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    const QStringList filters = FileDialogNameFilters(filter);
    dialog.setNameFilters(filters);
    if (index >= 1 && index <= filters.size())
        dialog.selectNameFilter(filters[index - 1]);
}

int FileFilterIndexOf(const QString& filter, const QString& nameFilter) {
    // Without its masks shown the dialog reports an entry by the text it shows.
    const QStringList filters = FileDialogNameFilters(filter);
    const std::vector<TFileFilterEntry> entries = FileFilterEntries(filter);
    for (qsizetype i = 0; i < filters.size(); ++i)
        if (nameFilter == filters[i] || nameFilter == entries[size_t(i)].Text.simplified())
            return int(i) + 1;
    return 0;
}

TOpenDialog::TOpenDialog(QWidget* owner) : TCommonDialog(owner) {}

void TOpenDialog::Decorate(QFileDialog&) {}

bool TOpenDialog::Run() {
    // The dialog's own checks would answer in boxes of their own; these answer in the
    // application's.
    TFileDialog dialog(Owner(), Title, Options & (ofPathMustExist | ofFileMustExist));
    const std::vector<TFileFilterEntry> entries = FileFilterEntries(Filter);
    PrepareFileDialog(dialog, Filter, FilterIndex);
    const auto suffixFor = [&](const QString& nameFilter) {
        const int i = FileFilterIndexOf(Filter, nameFilter);
        const QString ext = i > 0 ? singleExtension(entries[size_t(i - 1)]) : QString();
        return ext.isEmpty() ? DefaultExt : ext;
    };
    dialog.setDefaultSuffix(suffixFor(dialog.selectedNameFilter()));
    connect(&dialog, &QFileDialog::filterSelected, &dialog,
            [&](const QString& f) { dialog.setDefaultSuffix(suffixFor(f)); });
    dialog.setAcceptMode(SaveMode ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !(Options & ofOverwritePrompt));
    const QString folder = Files::ExtractFilePath(FileName);
    dialog.setDirectory(Files::NativePath(folder.isEmpty() ? InitialDir : folder));
    if (!FileName.isEmpty())
        dialog.selectFile(Files::ExtractFileName(FileName));
    Decorate(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    FileName = dialog.selectedFiles().constFirst();
    if (const int chosen = FileFilterIndexOf(Filter, dialog.selectedNameFilter()))
        FilterIndex = chosen;
    return true;
}

TSaveDialog::TSaveDialog(QWidget* owner) : TOpenDialog(owner) {
    SaveMode = true;
}
