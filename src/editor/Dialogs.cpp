/*
 * Builds the editor's picture, font and colour dialogs on Qt. The picture dialog adds a preview
 * column to the file dialog's own grid. The font dialog is put together from a family box, a size
 * box, a colour list and four effect boxes. The colour dialog wraps the standard colour picker.
 * Each Run copies the chosen values back into the public Font or Color only when the author
 * confirms, so a cancelled dialog leaves them as they were.
 */
#include "editor/Dialogs.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>
#include <QRegularExpression>
#include <QSpinBox>
#include <QVBoxLayout>
#include <array>

namespace Orvello {

namespace {

struct NamedColor {
    const char* name;
    TColor color;
};
// The sixteen named colours the font dialog offers. A project colour that is not among them gets
// an extra Custom entry, so it survives a run of the dialog unchanged.
constexpr std::array<NamedColor, 16> kFontColors = {{
    {"Black", clBlack},
    {"Maroon", clMaroon},
    {"Green", clGreen},
    {"Olive", clOlive},
    {"Navy", clNavy},
    {"Purple", clPurple},
    {"Teal", clTeal},
    {"Gray", clGray},
    {"Silver", clSilver},
    {"Red", clRed},
    {"Lime", clLime},
    {"Yellow", clYellow},
    {"Blue", clBlue},
    {"Fuchsia", clFuchsia},
    {"Aqua", clAqua},
    {"White", clWhite},
}};

// A family as a project stores it: the name the font list shows, without the foundry by which
// it tells apart families of one name ("Nimbus Roman [urw]").
QString familyName(const QString& listed) {
    // Static, so the pattern is compiled once. It matches one bracketed group at the very end
    // together with the spaces around it; a name without such a group comes back only trimmed.
    static const QRegularExpression foundry(QStringLiteral("\\s*\\[[^\\]]*\\]\\s*$"));
    return QString(listed).remove(foundry).trimmed();
}

} // namespace

TOpenPictureDialog::TOpenPictureDialog(QWidget* owner) : TOpenDialog(owner) {}

void TOpenPictureDialog::Decorate(QFileDialog& dialog) {
    // The preview needs the dialog's grid layout; with any other layout the file dialog is shown
    // without a preview.
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    if (!grid)
        return;
    auto* preview = new QLabel(&dialog);
    preview->setFixedSize(160, 160);
    preview->setAlignment(Qt::AlignCenter);
    preview->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    // The preview goes into a new column to the right of the existing ones, starting at row 1 and
    // spanning the rows below it.
    grid->addWidget(preview, 1, grid->columnCount(), grid->rowCount() - 1, 1);
    // The preview takes its room beside the files, not from them.
    dialog.resize(dialog.width() + preview->width() + grid->horizontalSpacing(), dialog.height());
    // The label is the connection's context, so the slot stops with the label. The image header
    // gives the size without decoding the picture; anything wider or taller than 156 pixels is
    // decoded already scaled, keeping its proportions, to fit inside the 160-pixel frame.
    connect(&dialog, &QFileDialog::currentChanged, preview, [preview](const QString& path) {
        QImageReader reader(path);
        // Qt reads this limit in megabytes: an image that would need more decodes to a null image,
        // which clears the preview, as a file that is not a picture does.
        reader.setAllocationLimit(64);
        const QSize size = reader.size();
        if (size.isValid() && (size.width() > 156 || size.height() > 156))
            reader.setScaledSize(size.scaled(156, 156, Qt::KeepAspectRatio));
        const QImage image = reader.read();
        preview->setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
    });
}

TFontDialog::TFontDialog(QWidget* owner) : TCommonDialog(owner) {}

bool TFontDialog::Run() {
    QDialog dialog(Owner());
    dialog.setWindowTitle(QStringLiteral("Font"));
    auto* form = new QFormLayout;
    auto* family = new QFontComboBox(&dialog);
    // The combo box picks the nearest installed family for the stored name; the next line then
    // shows the stored name itself in the edit field.
    family->setCurrentFont(QFont(Font.Name));
    // The project's own name stands in the box, installed here or not: the menu asks for it on
    // the machine it runs on.
    family->setEditText(Font.Name);
    auto* size = new QSpinBox(&dialog);
    size->setRange(1, 750);
    // Sizes outside 1 to 750 are clamped only for display; for example, a stored 0 shows as 1.
    // Font.Size changes only when the author presses OK.
    size->setValue(std::clamp(Font.Size, 1, 750));
    auto* color = new QComboBox(&dialog);
    for (const NamedColor& c : kFontColors)
        color->addItem(QLatin1String(c.name), c.color);
    // findData compares the stored TColor values, so only an exact match selects a named colour.
    int colorIndex = color->findData(Font.Color);
    if (colorIndex < 0) {
        color->addItem(QStringLiteral("Custom"), Font.Color);
        colorIndex = color->count() - 1;
    }
    color->setCurrentIndex(colorIndex);
    form->addRow(QStringLiteral("Font:"), family);
    form->addRow(QStringLiteral("Size:"), size);
    form->addRow(QStringLiteral("Color:"), color);
    // The pointers let one loop set the four check boxes from Font and another write their states
    // back after OK.
    const std::array<std::pair<const char*, bool*>, 4> styles = {{{"Bold", &Font.Bold},
                                                                  {"Italic", &Font.Italic},
                                                                  {"Underline", &Font.Underline},
                                                                  {"Strikeout", &Font.StrikeOut}}};
    std::array<QCheckBox*, 4> boxes{};
    for (size_t i = 0; i < styles.size(); ++i) {
        boxes[i] = new QCheckBox(QLatin1String(styles[i].first), &dialog);
        boxes[i]->setChecked(*styles[i].second);
        form->addRow(QString(), boxes[i]);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(form);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // A name the author did not touch is kept exactly as the project had it. Only a name picked
    // from the list loses its foundry suffix.
    if (family->currentText() != Font.Name)
        Font.Name = familyName(family->currentText());
    Font.Size = size->value();
    Font.Color = color->currentData().toInt();
    for (size_t i = 0; i < styles.size(); ++i)
        *styles[i].second = boxes[i]->isChecked();
    return true;
}

TColorDialog::TColorDialog(QWidget* owner) : TCommonDialog(owner) {}

bool TColorDialog::Run() {
    // getColor returns an invalid colour on Cancel, which leaves Color as it was. Because Color
    // keeps the last choice, each run opens with it.
    const QColor chosen = QColorDialog::getColor(
        ColorToQColor(Color), Owner(), QStringLiteral("Color"), QColorDialog::DontUseNativeDialog);
    if (!chosen.isValid())
        return false;
    Color = QColorToColor(chosen);
    return true;
}

} // namespace Orvello
