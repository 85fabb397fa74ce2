#pragma once

#include "framework/forms/CommonDialog.h"

#include <QString>
#include <QStringList>
#include <vector>

class QFileDialog;

enum TOpenOption : unsigned {
    ofHideReadOnly = 0x1,
    ofPathMustExist = 0x2,
    ofFileMustExist = 0x4,
    ofOverwritePrompt = 0x8,
};
using TOpenOptions = unsigned;

// The dialog that chooses a file to open. The filter is "text|masks|text|masks" (masks
// separated by ";"), FilterIndex counts its entries from 1; the dialog starts in the folder of
// FileName, else in InitialDir, and answers the chosen file's full path in FileName and the
// entry in use in FilterIndex. A name in a folder that does not exist, when the path must
// exist, or a file that does not exist, when the file must, is refused with a message and the
// dialog stays for another.
class TOpenDialog : public TCommonDialog {
    Q_OBJECT
public:
    explicit TOpenDialog(QWidget* owner);
    QString Title;
    QString Filter;
    int FilterIndex = 1;
    // Appended to a name typed without extension when the chosen filter names none itself.
    QString DefaultExt;
    QString InitialDir;
    QString FileName;
    TOpenOptions Options = ofHideReadOnly;
    // Chooses the name of a file to write rather than one to open.
    bool SaveMode = false;

protected:
    bool Run() override;
    // What a kind of open dialog adds to the file dialog (a preview) before it shows.
    virtual void Decorate(QFileDialog& dialog);
};

// The dialog that chooses the name of a file to save.
class TSaveDialog : public TOpenDialog {
    Q_OBJECT
public:
    explicit TSaveDialog(QWidget* owner);
};

// One entry of a "text|masks|..." filter: its text and its masks as a file dialog takes them.
struct TFileFilterEntry {
    QString Text;
    QStringList Masks;
};
std::vector<TFileFilterEntry> FileFilterEntries(const QString& filter);

// The entries of a "text|masks|..." filter as the name filters of a file dialog.
QStringList FileDialogNameFilters(const QString& filter);
// Makes a file dialog the framework's own (not the desktop's), with room for its columns, and
// gives it the entries of a filter as its name filters with entry `index` (counted from 1)
// selected. It shows each entry's text as it stands, which names its masks itself
// ("Bitmaps (*.bmp)").
void PrepareFileDialog(QFileDialog& dialog, const QString& filter, int index = 1);
// The entry of the filter that a name filter the dialog reports stands for, counted from 1;
// 0 for none.
int FileFilterIndexOf(const QString& filter, const QString& nameFilter);
