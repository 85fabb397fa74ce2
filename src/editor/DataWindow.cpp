/*
 * TData edits the records of a table, one group at a time, and previews the picture or media file
 * each record names. The constructor lays out the controls and wires the buttons. FormCreate then
 * sets the caption and the file dialog filter, once the application's title is known. Each record
 * change refreshes the preview through DataSource1DataChange. Clicks on the preview or on an
 * "Open" button turn the stored path back into a real one through the design window. They then
 * show a bitmap in the picture window, play a media file, or hand the path to the desktop. Without
 * a design window, paths pass through unchanged and failures are not reported.
 */
#include "editor/DataWindow.h"

#include "components/MediaFile.h"
#include "editor/DesignWindow.h"
#include "editor/EditorControls.h"
#include "editor/PictureWindow.h"
#include "framework/data/Field.h"
#include "framework/dbcontrols/DBEdit.h"
#include "framework/dbcontrols/DBGrid.h"
#include "framework/dbcontrols/DBMemo.h"
#include "framework/dbcontrols/DBNavigator.h"
#include "framework/forms/Colors.h"
#include "framework/forms/MessageBox.h"
#include "itemtable/Image.h"
#include "platform/Files.h"
#include "platform/Shell.h"
#include "storage/dbtable/DbTable.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>

namespace Orvello {

// Shown under a preview whose file exists; a click that then finds no file at the edited path
// replaces it with NotFoundText.
const QString TData::MoreText = QStringLiteral("click for more ...");
const QString TData::NotFoundText = QStringLiteral("File not found");

namespace {

// An empty hint leaves the control's hint as it was.
void place(QWidget* control, int left, int top, int width, int height,
           const QString& hint = QString()) {
    control->setGeometry(left, top, width, height);
    if (!hint.isEmpty())
        SetHint(control, hint);
}

// An address is opened by the desktop; it has no folder of its own on this machine.
bool isAddress(const QString& file) {
    return file.contains(QLatin1String("//")) ||
           file.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive);
}

} // namespace

// The frame is 644 x 398 and stays on top of other windows; the caption stays empty until
// FormCreate.
TData::TData(TForm1* form1, QWidget* parent) : TItemTableWindow(parent), Form1(form1) {
    // The caption waits for the application's title (FormCreate).
    SetDialogFrame(this, QString(), 13, {644, 398});
    SetFormStyle(fsStayOnTop);
    createControls();
}

TData::~TData() = default;

// Only Panel1, DBEdit2, DBEdit3 and the buttons are created here; the other controls are placed as
// they already exist.
void TData::createControls() {
    MakeLabel(this, QStringLiteral("Group*"), 8, 11);
    place(Groups, 56, 8, 200, 21, QStringLiteral("Visible, required"));
    Panel1 = new QLabel(this);
    Panel1->setTextFormat(Qt::PlainText);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setAlignment(Qt::AlignCenter);
    place(Panel1, 262, 8, 110, 21);
    place(DBNavigator1, 388, 8, 248, 23);
    DBNavigator1->SetVisibleButtons({nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit,
                                     nbPost, nbCancel, nbRefresh});

    // The text after "|" is the long part of the hint, which the design window's status bar shows
    // through LongHint.
    place(DBGrid1, 8, 38, 440, 146, QStringLiteral("|Only CAPTION field is visible"));
    DBGrid1->SetColumns({{QStringLiteral("CAPTION"), QString(), 185},
                         {QStringLiteral("DESCRIPTOR"), QString(), 185},
                         {QStringLiteral("PICTURE"), QString(), 185},
                         {QStringLiteral("FILE"), QString(), 185}});

    MakeLabel(this, QStringLiteral("Picture/Mediafile"), 458, 40);
    place(Panel3, 458, 58, 176, 110);
    // These three take coordinates inside Panel3 (176 x 110). Image1 is inset 2 pixels on each
    // side: 176 - 4 = 172 and 110 - 4 = 106. Label9 and Panel4 sit centred over it: 12 + 152 + 12
    // = 176 and 15 + 146 + 15 = 176.
    Image1->setGeometry(2, 2, 172, 106);
    Label9->setGeometry(12, 42, 152, 22);
    SetLabel9Color(clYellow);
    Panel4->setGeometry(15, 39, 146, 29);

    // Each edit made here is bound to DataSource1, so it shows and writes the named field of the
    // current record.
    auto boundEdit = [this](const char* field) {
        auto* edit = new TDBEdit(this);
        edit->SetDataSource(DataSource1);
        edit->SetDataField(QLatin1String(field));
        return edit;
    };
    DBEdit2 = boundEdit("GROUP");
    DBEdit3 = boundEdit("CAPTION");
    // Both new edits share one key handler, DBEdit1KeyPress.
    for (TDBEdit* edit : {DBEdit2, DBEdit3})
        edit->OnKeyPress = [this](QObject* sender, QChar& key) { DBEdit1KeyPress(sender, key); };

    MakeLabel(this, QStringLiteral("Identifier*"), 8, 195);
    place(DBEdit2, 96, 192, 130, 21, QStringLiteral("Not visible, required"));
    MakeLabel(this, QStringLiteral("Caption*"), 236, 195);
    place(DBEdit3, 292, 192, 344, 21, QStringLiteral("Visible and required"));
    MakeLabel(this, QStringLiteral("Description"), 8, 221);
    place(DBEdit1, 96, 218, 540, 21, QStringLiteral("Visible, not required"));
    MakeLabel(this, QStringLiteral("Comments"), 8, 247);
    place(DBMemo1, 96, 244, 540, 60);

    MakeLabel(this, QStringLiteral("Path to picture/mediafile"), 8, 315);
    place(DBEdit4, 160, 312, 340, 21, QStringLiteral("Not visible, not required"));
    // SpeedButton1 and SpeedButton3 serve the picture path row (DBEdit4); SpeedButton2 and
    // SpeedButton4 serve the file path row (DBEdit5).
    SpeedButton1 = MakeButton<TSpeedButton>(this, QStringLiteral("Select"), {506, 311, 62, 23},
                                            QStringLiteral("Select file or URL"));
    SpeedButton3 = MakeButton<TSpeedButton>(this, QStringLiteral("Open"), {574, 311, 62, 23},
                                            QStringLiteral("Execute file/URL"));
    MakeLabel(this, QStringLiteral("Path to file/URL"), 8, 343);
    place(DBEdit5, 160, 340, 340, 21, QStringLiteral("Not visible, not required"));
    SpeedButton2 = MakeButton<TSpeedButton>(this, QStringLiteral("Select"), {506, 339, 62, 23},
                                            QStringLiteral("Select file or URL"));
    SpeedButton4 = MakeButton<TSpeedButton>(this, QStringLiteral("Open"), {574, 339, 62, 23},
                                            QStringLiteral("Execute file/URL"));
    OpenBtn = MakeButton<TBitBtn>(this, QStringLiteral("Find ..."), {480, 368, 75, 25});
    CloseBtn = MakeButton<TBitBtn>(this, QStringLiteral("Close"), {561, 368, 75, 25});

    SpeedButton1->OnClick = [this](QObject* sender) { SpeedButton1Click(sender); };
    SpeedButton2->OnClick = [this](QObject* sender) { SpeedButton2Click(sender); };
    // The picture row's "Open" runs the same steps as a click on the preview.
    SpeedButton3->OnClick = [this](QObject* sender) { Label9Click(sender); };
    SpeedButton4->OnClick = [this](QObject* sender) { SpeedButton4Click(sender); };
    OpenBtn->OnClick = [this](QObject* sender) { OpenBtnClick(sender); };
    CloseBtn->OnClick = [this](QObject* sender) { CloseBtnClick(sender); };
}

void TData::SetPictureWindow(TPic* pic) {
    // Reparenting with the window's own flags keeps it a separate window, now owned by this one.
    Pic = pic;
    // Shown beside this window while it is modal, the picture window must take clicks too.
    if (pic && pic->parentWidget() != this)
        pic->setParent(this, pic->windowFlags());
}

// ---------------------------------------------------------------- window events

void TData::FormCreate(QObject*) {
    setWindowTitle(Application().Title + QStringLiteral(" - Database ..."));
    const QString media = MediaFile1->MediaExtensions();
    OpenDialog1->Title = QStringLiteral("Select file ...");
    // The filter holds description and pattern pairs separated by "|", so the media extensions
    // appear twice: once in the description and once as the pattern. Filter 1 is bitmaps, 2 media
    // files and 6 all files.
    OpenDialog1->Filter = QStringLiteral("Bitmaps (*.bmp)|*.bmp|Mediafiles (") + media +
                          QStringLiteral(")|") + media +
                          QStringLiteral("|URLs (*.url)|*.url|EXE files (*.exe)|*.exe|Text "
                                         "files(*.htm*;*.txt;*.doc)|*.htm*;*.txt;*.doc|All "
                                         "files (*.*)|*.*");
    // The picture Image1 carries at creation is kept both as the design picture and as the default
    // preview.
    DesignPicture = Image1->Picture();
    DefaultPicture = DesignPicture;
}

void TData::FormActivate(QObject*) {
    // The two windows take turns above the others: this one's turn has come.
    if (Pic && Pic->isVisible())
        Pic->SetTopmost(false);
}

void TData::FormClose(QObject*, TCloseAction& action) {
    // A record the author changed and has not posted yet is kept, not dropped with the table;
    // when it cannot be stored, the window stays so that nothing typed is lost.
    if (Table1->Active()) {
        try {
            Table1->CheckBrowseMode();
        } catch (...) {
            action = caNone;
            // The error is passed on after the close is cancelled, so the companions, the media
            // player and the table all stay as they were.
            throw;
        }
    }
    // Companions close and playback stops before the table closes under them.
    CloseCompanions();
    if (MediaFile1->State() == TMediaFile::stPlaying)
        MediaFile1->Stop();
    Table1->Close();
}

void TData::FormDestroy(QObject*) {
    PreviewBitmap = QImage();
    DesignPicture = QImage();
}

void TData::CloseBtnClick(QObject*) {
    close();
}

// ---------------------------------------------------------------- groups and preview

void TData::GroupsChange(QObject*) {
    ApplyGroup();
    // Panel1 shows the identifier of the group ApplyGroup has just selected.
    Panel1->setText(CurrentGroupIdentifier());
}

QString TData::ResolveStoredPath(const QString& stored) const {
    // StoredPathOf is its reverse. Without a design window, both return the path unchanged.
    return Form1 ? Form1->FindOnCdDrive(stored) : stored;
}

QString TData::StoredPathOf(const QString& chosen) const {
    return Form1 ? Form1->MarkCdDrive(chosen) : chosen;
}

void TData::DataSource1DataChange(QObject*, TField*) {
    Panel4->hide();
    // The panel is hidden before each record's preview is decided. An empty path clears Label9
    // only when DefaultShown is false. A non-empty path sets DefaultShown to false, even when its
    // file is missing.
    const QString path = ResolveStoredPath(RecordText(Table1PICTURE));
    if (path.isEmpty()) {
        if (!DefaultShown)
            Label9->clear();
        PreviewDefaultPicture();
        return;
    }
    DefaultShown = false;
    // A file that is not there leaves the preview as it was; a click then says so.
    if (!Files::FileExists(path))
        return;
    PreviewFile(path, MoreText);
}

void TData::Label9Click(QObject*) {
    // The stored field decides whether the click goes on, but the path opened is DBEdit4's text,
    // which may differ from the stored field while the record is being edited.
    if (!PreviewClickGoesOn(ResolveStoredPath(RecordText(Table1PICTURE))))
        return;
    const QString path = ResolveStoredPath(DBEdit4->text());
    if (!Files::FileExists(path)) {
        Label9->setText(NotFoundText);
        return;
    }
    // A bitmap goes to the picture window. Another file is played when Panel4 is showing;
    // otherwise the desktop opens it.
    if (ExtensionOf(path) == QLatin1String("bmp")) {
        // A file that holds no bitmap is said, as any file that cannot be opened.
        if (!ShowPictureWindow(path, false))
            SayNotOpened(path);
    } else if (!Panel4->isHidden())
        PlayMediaFile(path);
    else
        OpenFileOrURL(path, QString());
}

// ---------------------------------------------------------------- files of a record

void TData::SpeedButton1Click(QObject*) {
    SelectPictureFile();
}

void TData::SpeedButton2Click(QObject*) {
    SelectRecordFile();
}

bool TData::AskImportFolder() {
    // This is false without a design window; the default answer is "no".
    return Form1 && Form1->Ask(ShortcutQuestion, QStringLiteral("no"));
}

void TData::SpeedButton4Click(QObject*) {
    const QString file = DBEdit5->text();
    // An empty path does nothing.
    if (!file.isEmpty())
        OpenFileOrURL(ResolveStoredPath(file), QString());
}

void TData::OpenFileOrURL(const QString& file, const QString& folder) {
    QString directory;
    // An empty folder means the file's own folder. "." means no working folder at all, and
    // anything else is used as given. For example, "/data/a.txt" gets "/data/" only while /data
    // exists.
    if (folder.isEmpty()) {
        // Only a folder that is there: an address or a file in a folder that has gone would
        // otherwise be refused for its folder alone.
        directory = isAddress(file) ? QString() : Files::ExtractFilePath(file);
        if (!directory.isEmpty() && !QFileInfo(Files::NativePath(directory)).isDir())
            directory.clear();
    } else if (folder != QLatin1String(".")) {
        directory = folder;
    }
    // ShellExecuteA reports success with values above 32; 32 or less is an error code.
    if (ShellExecuteA(this, QString(), file, QString(), directory, SW_SHOWNORMAL) <= 32)
        SayNotOpened(file);
}

void TData::SayNotOpened(const QString& file) {
    const QString shown =
        isAddress(file) ? file : Files::ExpandFileName(file, Files::GetCurrentDir());
    if (Form1)
        Form1->ShowInfo(QStringLiteral("\" ") + shown +
                        QStringLiteral(" \" could not be opened !"));
}

// ---------------------------------------------------------------- find

void TData::OpenBtnClick(QObject*) {
    ShowFindDialog();
}

bool TData::AskSearchFromStart(const QString& findText) {
    const QString question =
        QStringLiteral("\"") + findText + QStringLiteral("\" not found - search from start ?");
    // Only the Yes button counts as searching again. This box is the application's own, so it
    // works without a design window.
    return Application().MessageBox(question, QStringLiteral("Confirm"),
                                    MB_YESNO | MB_ICONQUESTION) == IDYES;
}

} // namespace Orvello
