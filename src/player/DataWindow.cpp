/*
 * Builds and runs a fixed-size, stay-on-top window over one table of the menu window's project. It
 * holds a group chooser and navigator, a one-column grid of captions, an edit and a memo for the
 * current record, a picture/file row hidden behind the memo, and a preview panel for the record's
 * picture. The menu window (Form1) sets up the table through the forwarding methods and supplies
 * the caption texts. Form1 may be null, and the steps here that use it check for it first. Record
 * changes refresh the preview only while the window is visible, so showing and activating the
 * window catch it up.
 */
#include "player/DataWindow.h"

#include "components/MediaFile.h"
#include "components/Msg.h"
#include "components/Surface.h"
#include "framework/data/Field.h"
#include "framework/data/Format.h"
#include "framework/dbcontrols/DBEdit.h"
#include "framework/dbcontrols/DBGrid.h"
#include "framework/dbcontrols/DBMemo.h"
#include "framework/forms/CaptionColumn.h"
#include "framework/forms/Glyphs.h"
#include "framework/forms/MessageBox.h"
#include "itemtable/Image.h"
#include "platform/Files.h"
#include "player/MenuWindow.h"
#include "storage/dbtable/DbTable.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace {

// Reparents a control that already exists and gives it its rectangle in the new parent's
// coordinates.
void place(QWidget* control, QWidget* parent, int left, int top, int width, int height) {
    control->setParent(parent);
    control->setGeometry(left, top, width, height);
}

// Tab focus only: clicking the button does not take the keyboard focus away from the grid or the
// edits.
QPushButton* button(QWidget* parent, const QRect& place, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setGeometry(place);
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

// A button of the bottom row: a picture, and the caption the project gives it.
QPushButton* glyphButton(QWidget* parent, int left, int width, TGlyph glyph) {
    // Every bottom-row button sits at top 324, which is 12 pixels below the memo's lowest edge at
    // 312 (200 + 112).
    QPushButton* b = button(parent, QRect(left, 324, width, 25), QString());
    b->setIcon(GlyphIcon(glyph));
    return b;
}

// A label of the window: plain text, as the project's captions always are.
QLabel* label(QWidget* parent, int left, int top, const QString& text) {
    // adjustSize fits the label to the text it has at this point. The file-row labels start empty
    // and get their text from SetFileRowCaptions.
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->move(left, top);
    l->adjustSize();
    return l;
}

} // namespace

// Table1 stays read-only until SetTableEditable allows editing.
TData::TData(TForm1* menuWindow, QWidget* parent) : TItemTableWindow(parent), Form1(menuWindow) {
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // The fixed size equals Panel2's rectangle, so the raised panel fills the whole client area.
    setFixedSize(443, 361);
    SetFormStyle(fsStayOnTop);
    Table1->SetReadOnly(true);
    createControls();
    // The preview does not follow the table while the window is hidden, and without a window
    // manager a window shown again is not activated: it catches up whenever it shows.
    OnShow = [this](QObject* sender) { DataSource1DataChange(sender, nullptr); };
}

TData::~TData() = default;

void TData::createControls() {
    Panel2 = new QFrame(this);
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel2->setGeometry(0, 0, 443, 361);

    place(Groups, Panel2, 8, 12, 238, 21);
    place(DBNavigator1, Panel2, 258, 12, 176, 21);
    DBNavigator1->SetShowHint(false);
    DBNavigator1->BeforeAction = [this](QObject* sender, TNavigateBtn b) {
        DBNavigator1BeforeAction(sender, b);
    };
    place(DBGrid1, Panel2, 8, 44, 238, 112);
    DBGrid1->SetOptions(dgIndicator | dgColumnResize | dgColLines | dgRowLines | dgTabs |
                        dgEditing | dgConfirmDelete | dgCancelOnExit);
    DBGrid1->SetColumns({{QStringLiteral("CAPTION"), QString(), 300}});
    place(Panel3, Panel2, 257, 44, 178, 112);
    // Image1 fills the preview panel less 2 pixels on each side (178 − 4 = 174, 112 − 4 = 108).
    // Label9 and Panel4 are placed over its middle.
    Image1->setGeometry(2, 2, 174, 108);
    Label9->setGeometry(15, 45, 151, 22);
    Panel4->setGeometry(16, 41, 146, 29);
    place(DBEdit1, Panel2, 8, 167, 427, 21);
    place(DBMemo1, Panel2, 8, 200, 427, 112);

    // File row: captions at the left and edits from x 101, in rows at 258 and 291. Both rows lie
    // inside the memo's default extent of 200 to 312, so the memo hides them until SpeedButton3
    // shrinks it.
    Label6 = label(Panel2, 8, 261, QString());
    place(DBEdit4, Panel2, 101, 258, 299, 21);
    SpeedButton4 = button(Panel2, QRect(410, 258, 25, 21), QStringLiteral("... "));
    Label7 = label(Panel2, 8, 294, QString());
    place(DBEdit5, Panel2, 101, 291, 299, 21);
    SetFileRowCaptions(QStringLiteral("Picture/Media file"), QStringLiteral("Program File/URL"));
    SpeedButton5 = button(Panel2, QRect(410, 291, 25, 21), QStringLiteral("... "));
    // The cast gives the braced list one element type, so the loop deduces a list of QWidget
    // pointers from the two different edit types.
    for (QWidget* w : {static_cast<QWidget*>(DBEdit4), static_cast<QWidget*>(DBEdit5)})
        w->setToolTip(QStringLiteral("Not visible, not required"));
    for (QPushButton* b : {SpeedButton4, SpeedButton5})
        b->setToolTip(QStringLiteral("Select file or URL"));
    // The taller memo covers the picture/file row while it is hidden.
    DBMemo1->raise();

    // The buttons leave gaps of 6 to 8 pixels between them (8 + 86 = 94 before 100, 100 + 86 = 186
    // before 192). CloseBtn ends at 349 + 86 = 435, 8 pixels inside the 443-wide window.
    SpeedButton1 = glyphButton(Panel2, 8, 86, TGlyph::Copy);
    SpeedButton2 = glyphButton(Panel2, 100, 86, TGlyph::Open);
    SpeedButton3 = glyphButton(Panel2, 192, 25, TGlyph::ShowMore);
    SpeedButton6 = glyphButton(Panel2, 225, 25, TGlyph::ShowLess);
    FindBtn = glyphButton(Panel2, 256, 86, TGlyph::Find);
    CloseBtn = glyphButton(Panel2, 349, 86, TGlyph::Close);

    // One table ties each button to its member handler, so a single loop wires all eight.
    const std::pair<QPushButton*, void (TData::*)(QObject*)> handlers[] = {
        {SpeedButton1, &TData::SpeedButton1Click}, {SpeedButton2, &TData::SpeedButton2Click},
        {SpeedButton3, &TData::SpeedButton3Click}, {SpeedButton4, &TData::SpeedButton4Click},
        {SpeedButton5, &TData::SpeedButton5Click}, {SpeedButton6, &TData::SpeedButton6Click},
        {FindBtn, &TData::FindBtnClick},           {CloseBtn, &TData::CloseBtnClick},
    };
    for (const auto& [b, handler] : handlers) {
        // The init-captures copy the structured bindings into the closure, because C++17 does not
        // let a lambda capture them by name.
        connect(b, &QPushButton::clicked, this, [this, b = b, handler = handler] {
            // The clicked button is passed through as the sender that the handler receives.
            Application().SafeCall(b, [&] { (this->*handler)(b); });
        });
    }
}

// ---------------------------------------------------------------- the menu window's set-up

QString TData::TableName() const {
    return Table1->TableName();
}

QString TData::RunTimePath() const {
    return Table1->RunTimePath();
}

bool TData::TableReadOnly() const {
    return Table1->ReadOnly();
}

bool TData::TableActive() const {
    return Table1->Active();
}

QString TData::RecordFilterText() const {
    return Table1->RecordFilterText();
}

bool TData::TableFiltered() const {
    return Table1->Filtered();
}

void TData::CloseTable() {
    Table1->Close();
}

// Only names the file and its run-time path. setUpDataWindow closes the table before calling this.
void TData::SetTableFile(const QString& tableName, const QString& runTimePath) {
    Table1->SetTableName(tableName);
    Table1->SetRunTimePath(runTimePath);
}

void TData::SetTableEditable(bool editable) {
    // The four moving buttons always show. Editing adds insert, delete, post and cancel, and the
    // two file-choosing buttons follow the same flag.
    TButtonSet buttons{nbFirst, nbPrior, nbNext, nbLast};
    if (editable)
        buttons.insert({nbInsert, nbDelete, nbPost, nbCancel});
    DBNavigator1->SetVisibleButtons(buttons);
    Table1->SetReadOnly(!editable);
    SpeedButton4->setEnabled(editable);
    SpeedButton5->setEnabled(editable);
}

void TData::SetPreviewHint(const QString& hint) {
    // The same converted hint goes on both the panel and the image, so it shows whichever of the
    // two is under the pointer.
    const QString shown = PlainToolTip(hint);
    Panel3->setToolTip(shown);
    Image1->setToolTip(shown);
}

void TData::SetFileRowCaptions(const QString& picture, const QString& file) {
    // The edits end where they are designed to, and keep room for a path.
    FitCaptionColumn({8, 6, 101, 400, 150}, {{Label6, DBEdit4}, {Label7, DBEdit5}},
                     {picture, file});
}

QString TData::CaptionRow(int row) const {
    // With no menu window, or a row past the end of CaptionTexts, QList::value gives an empty
    // string.
    return Form1 ? Form1->CaptionTexts.value(row) : QString();
}

// A caption that Format rejects with EConvertError is returned unformatted rather than failing the
// handler that asked for it.
QString TData::FormatCaptionRow(int row, const QString& argument) const {
    const QString format = CaptionRow(row);
    try {
        return Format(format, {argument});
    } catch (const EConvertError&) {
        return format;
    }
}

QString TData::ResolveStoredPath(const QString& stored) const {
    // Without a menu window, the stored text is used as the path unchanged.
    return Form1 ? Form1->ResolvePath(stored) : stored;
}

// ---------------------------------------------------------------- window events

void TData::FormCreate(QObject*) {
    // The filter alternates description and pattern. The media extension list serves as both for
    // the second pair, after bitmaps and before the URL, program, document and all-files pairs.
    const QString media = MediaFile1->MediaExtensions();
    OpenDialog1->Filter = QStringLiteral("(*.BMP)|*.bmp|(") + media + QStringLiteral(")|") + media +
                          QStringLiteral("|(*.URL)|*.url") + QStringLiteral("|(*.EXE)|*.exe") +
                          QStringLiteral("|(*.HTM*;*.TXT;*.DOC)|*.htm*;*.txt;*.doc") +
                          QStringLiteral("|(*.*)|*.*");
    if (Form1)
        OpenDialog1->InitialDir = Files::NativePath(Form1->BaseFolder);
    // Hides the file row, so the window first shows with the tall memo.
    SpeedButton6Click(this);
    // The picture Image1 has at creation is kept as the fallback default for when the menu's
    // background cannot be used.
    DesignPicture = Image1->Picture();
}

void TData::FormActivate(QObject*) {
    // The frame, not the client area, stands just inside the menu's client area: the menu's
    // title bar stays in sight.
    if (Form1)
        PlaceFrame(
            [at = Form1->mapToGlobal(QPoint(0, 0)) + QPoint(8, 8)](const QMargins&) { return at; });
    // Runs only at the first activation. The menu's background becomes the default picture when it
    // is at least as wide and as tall as Image1: a 642 by 400 background qualifies for the 174 by
    // 108 image. A smaller or missing background leaves the design picture.
    if (firstActivation_) {
        firstActivation_ = false;
        const QImage background = Form1 ? Form1->Surface1->Bitmap() : QImage();
        if (!background.isNull() && background.width() >= Image1->width() &&
            background.height() >= Image1->height()) {
            DefaultPicture = background;
            Image1->SetPicture(background);
        } else {
            DefaultPicture = DesignPicture;
        }
    }
    // Every activation refreshes the preview for the current record.
    DataSource1DataChange(this, nullptr);
}

void TData::FormClose(QObject*, TCloseAction&) {
    CloseCompanions();
    // Playback stops before the menu's background sound is loaded back in its place.
    MediaFile1->Stop();
    // The background sound is ready again, to be switched on with the project's icon.
    if (Form1 && !Form1->SoundFilePath.isEmpty()) {
        MediaFile1->SetFileName(Files::NativePath(Form1->SoundFilePath));
        MediaFile1->Stop();
    }
}

void TData::FormDestroy(QObject*) {
    // Drops both held images and closes the table as the window goes.
    PreviewBitmap = QImage();
    DesignPicture = QImage();
    Table1->Close();
}

// ---------------------------------------------------------------- groups and records

void TData::GroupsChange(QObject*) {
    ApplyGroup();
    // The grid shows its one column; the find searches the caption, description and comments.
    Table1GROUP->SetVisible(false);
    Table1PICTURE->SetVisible(false);
    Table1FILE->SetVisible(false);
}

void TData::DBNavigator1BeforeAction(QObject*, TNavigateBtn button) {
    // Before an insert or edit, the file row is uncovered so the record's picture and file can be
    // entered. The navigator action still goes ahead.
    if ((button == nbInsert || button == nbEdit) && DBEdit4->isHidden())
        SpeedButton3Click(this);
}

void TData::SpeedButton3Click(QObject*) {
    // A memo 46 high ends at 246, above the file row at 258.
    DBMemo1->resize(DBMemo1->width(), 46);
    DBEdit4->show();
    DBEdit5->show();
}

void TData::SpeedButton6Click(QObject*) {
    // Back to 112 high, the memo reaches 312 and covers both file rows again.
    DBMemo1->resize(DBMemo1->width(), 112);
    DBEdit4->hide();
    DBEdit5->hide();
}

// ---------------------------------------------------------------- preview

void TData::DataSource1DataChange(QObject*, TField*) {
    // A hidden window skips the work; OnShow and FormActivate call this again when the window is
    // seen.
    if (!isVisible())
        return;
    // Label9Click reads Panel4's visibility to decide whether to play media, so each record starts
    // with Panel4 hidden.
    if (!Panel4->isHidden())
        Panel4->hide();
    const QString picture = RecordText(Table1PICTURE);
    Label9->clear();
    if (!picture.isEmpty()) {
        // Any stored picture name clears DefaultShown, even one whose file is missing. Such a
        // record falls through and redraws the default picture with an empty hint.
        DefaultShown = false;
        const QString path = ResolveStoredPath(picture);
        if (Files::FileExists(path)) {
            PreviewFile(path, CaptionRow(9));
            SetPreviewHint(CaptionRow(9));
            return;
        }
    }
    // Once the default picture is up, further records without a picture leave it as it is.
    if (DefaultShown)
        return;
    PreviewDefaultPicture();
    SetPreviewHint(QString());
}

void TData::Label9Click(QObject*) {
    // A click resolves the stored picture again. A missing file shows caption row 6 formatted with
    // three dots. A bitmap opens the picture window, a visible Panel4 plays the file as media, and
    // anything else goes to the menu window to run.
    const QString path = ResolveStoredPath(RecordText(Table1PICTURE));
    if (!PreviewClickGoesOn(path))
        return;
    if (!Files::FileExists(path)) {
        Label9->setText(FormatCaptionRow(6, QStringLiteral("...")));
        return;
    }
    if (ExtensionOf(path) == QLatin1String("bmp"))
        ShowPictureWindow(path, true);
    else if (!Panel4->isHidden())
        PlayMediaFile(path);
    else if (Form1)
        Form1->RunFile(path, QString(), QString());
}

// ---------------------------------------------------------------- buttons

void TData::SpeedButton1Click(QObject*) {
    // Copies the record's file through the shell operation, with caption row 1 as its text.
    ShellFileOperation(ResolveStoredPath(RecordText(Table1FILE)), CaptionRow(1), FO_COPY);
}

void TData::SpeedButton2Click(QObject*) {
    // Nothing runs when the resolved path is empty or there is no menu window.
    const QString file = ResolveStoredPath(RecordText(Table1FILE));
    if (!file.isEmpty() && Form1)
        Form1->RunFile(file, QString(), QString());
}

void TData::SpeedButton4Click(QObject*) {
    SelectPictureFile();
}

void TData::SpeedButton5Click(QObject*) {
    SelectRecordFile();
}

bool TData::AskImportFolder() {
    // Only a Yes answer counts; without the menu window the answer is no.
    return Form1 && Form1->Msg1->ShowMsg(mbConfirmation, ShortcutQuestion) == IDYES;
}

void TData::FindBtnClick(QObject*) {
    ShowFindDialog();
}

bool TData::AskSearchFromStart(const QString& findText) {
    if (!Form1)
        return false;
    // The box formats its text once more: a percent sign in the find text stays one.
    QString question = FormatCaptionRow(10, findText);
    // For example, find text 50% becomes 50%% here, which the box then prints as 50%.
    question.replace(QLatin1Char('%'), QLatin1String("%%"));
    return Form1->Msg1->ShowMsg(mbConfirmation, question) == IDYES;
}

void TData::CloseBtnClick(QObject*) {
    close();
}
