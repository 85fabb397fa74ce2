/*
 * Builds the player's about box from fixed pixel geometry, plus a label that shows clipped text in
 * a tool tip and reports left-button clicks. Both link rows send their own text to AWebClick,
 * which launches it through RunFile when one is set and through the shell otherwise. On each
 * activation FormActivate measures the menu window with its frame and gives PlaceFrame a closure
 * that turns the box's frame margins into a position using Placement.
 */
#include "player/AboutBox.h"

#include "framework/forms/Bevel.h"
#include "framework/forms/CaptionColumn.h"
#include "framework/forms/Glyphs.h"
#include "platform/Shell.h"

#include <QFrame>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolTip>

// Every tool-tip event is consumed here; when the text fits, the tip is hidden so one shown
// earlier does not linger.
bool TClickLabel::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip)
        return QLabel::event(event);
    // Measured when asked: the text and the label's width are set in either order.
    if (fontMetrics().horizontalAdvance(text()) > contentsRect().width())
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), PlainToolTip(text()),
                           this);
    else
        QToolTip::hideText();
    return true;
}

void TClickLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    // The click counts only if the release falls inside the label, so pressing and dragging off
    // cancels it.
    if (OnClick && event->button() == Qt::LeftButton &&
        rect().contains(event->position().toPoint()))
        OnClick(this);
}

namespace {

QFont boxFont() {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    return font;
}

QLabel* fixedLabel(QWidget* parent, int left, int top, int width, const QString& text = {}) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(left, top, width, 13);
    return label;
}

// Links start at x 90 with width 175; SetLinkCaptions may move them right of a wide caption.
TClickLabel* linkLabel(QWidget* parent, int top) {
    auto* label = new TClickLabel(parent);
    label->setGeometry(90, top, 175, 13);
    label->setCursor(Qt::PointingHandCursor);
    QFont font = boxFont();
    font.setUnderline(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(0x80, 0x00, 0x00)); // maroon
    label->setPalette(palette);
    return label;
}

} // namespace

TAbout::TAbout(QWidget* parent) : TForm(parent) {
    setWindowTitle(QStringLiteral("About"));
    setWindowFlag(Qt::Dialog);
    setFont(boxFont());
    setFixedSize(289, 228);

    Panel1 = new QFrame(this);
    Panel1->setGeometry(0, 0, 289, 228);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Bevel1 = new TBevel(Panel1);
    Bevel1->setGeometry(9, 8, 271, 183);
    Image1 = new QLabel(Panel1);
    Image1->setGeometry(129, 15, 32, 32);
    // Pointers to the members let one loop create all four lines, at tops 55, 75, 95 and 115.
    QLabel** lines[] = {&ALine1, &Aline2, &Aline3, &Aline4};
    for (int i = 0; i < 4; ++i) {
        *lines[i] = fixedLabel(Panel1, 24, 55 + 20 * i, 240);
        (*lines[i])->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    }
    Bevel2 = new TBevel(Panel1, TBevel::bsBottomLine);
    Bevel2->setGeometry(15, 133, 259, 7);
    AWebText = fixedLabel(Panel1, 24, 148, 61, QStringLiteral("Homepage :"));
    AWeb = linkLabel(Panel1, 148);
    AWeb->OnClick = [this](QObject* sender) { AWebClick(sender); };
    AMailText = fixedLabel(Panel1, 24, 169, 61, QStringLiteral("Email adr. :"));
    AMail = linkLabel(Panel1, 169);
    // The mail row goes through the same handler, so its text is launched exactly as the web row's
    // is.
    AMail->OnClick = [this](QObject* sender) { AWebClick(sender); };
    BitBtn1 = new QPushButton(Panel1);
    BitBtn1->setGeometry(100, 197, 90, 25);
    BitBtn1->setIcon(GlyphIcon(TGlyph::Ok));
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(BitBtn1); });

    OnActivate = [this](QObject* sender) { FormActivate(sender); };
}

void TAbout::SetLinkCaptions(const QString& web, const QString& mail) {
    // The links end where they are designed to, and keep room for an address.
    FitCaptionColumn({24, 5, 90, 265, 120}, {{AWebText, AWeb}, {AMailText, AMail}}, {web, mail});
}

// For example, a client origin of (10, 20), a 640×480 menu, a 289×228 box and an exit button 100
// wide give top 20 + 126 = 146, free 640 − 289 − 100 − 24 = 227, and left 10 + 113 = 123.
QPoint TAbout::Placement(QPoint clientTopLeft, QSize menuSize, int exitBtnWidth, QSize boxSize) {
    const int top = clientTopLeft.y() + (menuSize.height() - boxSize.height()) / 2;
    // A wide window keeps its button column free: the box centres over the part left of it.
    const int free = menuSize.width() >= 600
                         ? menuSize.width() - boxSize.width() - exitBtnWidth - 24
                         : menuSize.width() - boxSize.width();
    return {clientTopLeft.x() + free / 2, top};
}

void TAbout::FormActivate(QObject* /*sender*/) {
    QWidget* menu = MenuWindow ? MenuWindow : Application().MainForm();
    // With no menu, or when the box is itself the main form, its position is left unchanged.
    if (!menu || menu == this)
        return;
    QWidget* exitBtn = ExitBtn ? ExitBtn : menu->findChild<QWidget*>(QStringLiteral("ExitBtn"));
    // Both windows are measured with their frames, and the box is placed by its frame.
    const auto* menuForm = qobject_cast<const TForm*>(menu);
    // A TForm's size is the client area, so its own frame margins are added; other widgets report
    // their frame geometry directly.
    const QSize menuSize =
        menuForm ? menu->size().grownBy(menuForm->FrameMargins()) : menu->frameGeometry().size();
    // The menu's origin and size are captured now; only the box's frame margins are supplied
    // later.
    PlaceFrame([this, origin = menu->mapToGlobal(QPoint(0, 0)), menuSize,
                exitWidth = exitBtn ? exitBtn->width() : 0](const QMargins& frame) {
        return Placement(origin, menuSize, exitWidth, size().grownBy(frame));
    });
}

void TAbout::AWebClick(QObject* sender) {
    auto* label = qobject_cast<QLabel*>(sender);
    if (!label)
        return;
    const QString address = label->text();
    // RunFile receives even an empty address; the empty check below applies only to the shell
    // path.
    if (RunFile) {
        RunFile(address, QStringLiteral("."), QString());
        return;
    }
    if (address.isEmpty())
        return;
    // A result of 32 or less is taken as a refused start and raised as an Exception.
    if (ShellExecuteA(this, QString(), address, QString(), QString(), SW_SHOWNORMAL) <= 32)
        throw Exception(address + QStringLiteral(" could not be launched !"));
}

void TAbout::BitBtn1Click(QObject* /*sender*/) {
    close();
}

void TAbout::TakeApplicationIcon() {
    const QIcon icon =
        Application().Icon.isNull() ? QApplication::windowIcon() : Application().Icon;
    // The icon fills its place, whatever sizes its file holds.
    Image1->setScaledContents(true);
    // The pixmap is requested at the label's own 32×32 size.
    Image1->setPixmap(icon.pixmap(Image1->size()));
}
