#pragma once

#include "framework/forms/Colors.h"
#include "framework/forms/OpenDialog.h"
#include "storage/project/ProjectFile.h"

// The common dialogs that only the editor's windows use: open picture with a preview, font and
// colour. Each keeps its settings and its last answer between uses.
namespace Orvello {

class TOpenPictureDialog : public TOpenDialog {
    Q_OBJECT
public:
    explicit TOpenPictureDialog(QWidget* owner);

protected:
    void Decorate(QFileDialog& dialog) override;
};

// A font with its colour and effects; offers the fonts the system has.
class TFontDialog : public TCommonDialog {
    Q_OBJECT
public:
    explicit TFontDialog(QWidget* owner);
    ProjectFile::TProjectFont Font;

protected:
    bool Run() override;
};

// Any colour; it opens with the colour chosen in it last.
class TColorDialog : public TCommonDialog {
    Q_OBJECT
public:
    explicit TColorDialog(QWidget* owner);
    TColor Color = clBlack;

protected:
    bool Run() override;
};

} // namespace Orvello
