#include "EditorTestSupport.h"

#include "components/Gradient.h"

#include <QApplication>
#include <QDialog>
#include <QFontComboBox>
#include <QImage>
#include <QTest>

using namespace Orvello;

namespace {

// Writes a solid red image of the given size, so tests can check its pixels and size. A failed
// save ends only this helper, but the test is still marked as failed.
void saveImage(const QString& path, QSize size, const char* format) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(path, format));
}

} // namespace

// Index 4 of the start-colour list is green, and the titles, list and panel all take that start
// colour.
TEST_F(EditorTest, TheCopyrightLineTakesTheBaseColourOnlyOverAVerticalGradientOrAPicture) {
    TForm1* f = Start();
    f->show();
    // Horizontal: the copyright line stays on the end colour.
    ChooseItem(f->ComboBox1, 4); // Green
    EXPECT_EQ(f->Gradient1->StartColor(), scGreen);
    EXPECT_EQ(ColorOf(f->Title1), clGreen);
    EXPECT_EQ(ColorOf(f->Title2), clGreen);
    EXPECT_EQ(Painted(f->ListBox1), clGreen);
    EXPECT_EQ(ColorOf(f->Panel3), clGreen);
    EXPECT_EQ(ColorOf(f->Copyright), clBlack);
    ChooseItem(f->ComboBox2, 1); // White
    EXPECT_EQ(ColorOf(f->Copyright), clWhite);
    ChooseItem(f->ComboBox1, 10); // Red
    EXPECT_EQ(ColorOf(f->Copyright), clWhite);

    // Vertical: the copyright line takes the base colour, and back on the end colour with
    // horizontal.
    ChooseItem(f->ComboBox3, 0);
    EXPECT_EQ(f->Gradient1->Style(), gsVertical);
    EXPECT_EQ(ColorOf(f->Copyright), clRed);
    ChooseItem(f->ComboBox1, 7); // Navy
    EXPECT_EQ(ColorOf(f->Copyright), clNavy);
    ChooseItem(f->ComboBox3, 1);
    EXPECT_EQ(f->Gradient1->Style(), gsHorizontal);
    EXPECT_EQ(ColorOf(f->Copyright), clWhite);
}

TEST_F(EditorTest, ThePagesShowTheMenuAsItWillBeBeforeSaveAndAfterOpenInAnyOrderOfChoosing) {
    // Teal to white: the menu shows its copyright line on the start colour when vertical,
    // else on the end colour.
    for (const auto& [style, shown] : {std::pair{0, clTeal}, std::pair{1, clWhite}}) {
        // The order starts sorted, so next_permutation goes through all six orders before it
        // returns false and ends the loop.
        std::array<int, 3> order = {0, 1, 2};
        do {
            TForm1* f = Start();
            f->show();
            // PickAt asserts that the list is the widget at its own centre, so the page that holds
            // the lists must be the current one.
            f->PageControl1->setCurrentWidget(f->TabSheet3);
            const std::pair<QComboBox*, int> choices[] = {
                {f->ComboBox3, style}, {f->ComboBox1, 11}, {f->ComboBox2, 1}};
            for (const int i : order)
                PickAt(choices[i].first, choices[i].second);
            // The streamed digits name the order that failed.
            EXPECT_EQ(ColorOf(f->Copyright), shown) << order[0] << order[1];
            // Each command takes one queued choice of the same file, so the project is saved to
            // p.qor and then read back from it.
            for (QWidget* command : {f->BitBtn1, f->BitBtn4}) { // Save, then Open
                Choose(Path("proj/p.qor"));
                ClickAt(command);
            }
            EXPECT_EQ(ColorOf(f->Copyright), shown) << order[0] << order[1];
            // Every edit shows the start of its text; the author's keys move the cursor.
            for (const TEdit* edit : f->findChildren<TEdit*>())
                EXPECT_EQ(edit->cursorPosition(), 0) << edit->text().toStdString();
            // The End key must still move the cursor, so the cursor at 0 checked above is only
            // where the field starts.
            QTest::keyClick(f->ActionBtn, Qt::Key_End);
            EXPECT_EQ(f->ActionBtn->cursorPosition(), f->ActionBtn->text().size());
            // Clears the application state before the next iteration creates new windows, as the
            // fixture's TearDown does at the end.
            Application().Reset();
        } while (std::next_permutation(order.begin(), order.end()));
    }
}

TEST_F(EditorTest, CopyrightTextTheColourOfItsBackgroundTurnsToTheOtherOne) {
    TForm1* f = Start();
    // Keeps the starting font so its colour can later be set to red with everything else
    // unchanged.
    ProjectFile::TProjectFont font = ProjectFontOf(f->Copyright);
    ASSERT_EQ(font.Color, clWhite);
    ChooseItem(f->ComboBox2, 1); // white text on white turns black
    EXPECT_EQ(ProjectFontOf(f->Copyright).Color, clBlack);
    ChooseItem(f->ComboBox2, 0); // black on black turns white
    EXPECT_EQ(ProjectFontOf(f->Copyright).Color, clWhite);
    font.Color = clRed;
    SetProjectFont(f->Copyright, font);
    ChooseItem(f->ComboBox2, 1);
    EXPECT_EQ(ProjectFontOf(f->Copyright).Color, clRed);
    ChooseItem(f->ComboBox2, 0);
    EXPECT_EQ(ProjectFontOf(f->Copyright).Color, clRed);
}

TEST_F(EditorTest, SwitchingBetweenGradientAndImageSwitchesControlsAndColours) {
    TForm1* f = Start();
    f->Panel4->SetColor(clOlive);
    // Picture mode turns off the gradient lists and turns on the picture controls, and every
    // preview part takes the base colour set on Panel4.
    f->RadioButton2->click();
    EXPECT_FALSE(f->RadioButton1->isChecked());
    for (QWidget* w : {static_cast<QWidget*>(f->ComboBox1), static_cast<QWidget*>(f->ComboBox2),
                       static_cast<QWidget*>(f->ComboBox3)})
        EXPECT_FALSE(w->isEnabled());
    for (QWidget* w : {static_cast<QWidget*>(f->BmpMode), static_cast<QWidget*>(f->SpeedButton4),
                       static_cast<QWidget*>(f->ImageFile), static_cast<QWidget*>(f->Panel4)})
        EXPECT_TRUE(w->isEnabled());
    EXPECT_FALSE(f->Gradient1->Visible());
    EXPECT_FALSE(f->Image4->isHidden());
    for (QWidget* w : {static_cast<QWidget*>(f->Title1), static_cast<QWidget*>(f->Title2),
                       static_cast<QWidget*>(f->Copyright), static_cast<QWidget*>(f->ListBox1),
                       static_cast<QWidget*>(f->Panel3)})
        EXPECT_EQ(ColorOf(w), clOlive);

    f->RadioButton1->click();
    EXPECT_TRUE(f->ComboBox1->isEnabled());
    EXPECT_FALSE(f->BmpMode->isEnabled());
    EXPECT_TRUE(f->Gradient1->Visible());
    EXPECT_TRUE(f->Image4->isHidden());
    EXPECT_EQ(ColorOf(f->Title1), clBlue);
    EXPECT_EQ(ColorOf(f->Copyright), clBlack);
}

TEST_F(EditorTest, TheColourDialogOpensWithTheColourChosenLastNotThePanels) {
    TForm1* f = Start();
    f->show();
    std::vector<TColor> offered;
    // The first queued answer records the colour the dialog offers and accepts purple.
    Answer([&](TCommonDialog& d) {
        auto& dialog = static_cast<TColorDialog&>(d);
        offered.push_back(dialog.Color);
        dialog.Color = clPurple;
        return true;
    });
    QTest::mouseClick(f->BCPanel, Qt::LeftButton);
    EXPECT_EQ(f->BCPanel->Color(), clPurple);
    Answer([&](TCommonDialog& d) {
        offered.push_back(static_cast<TColorDialog&>(d).Color);
        return false;
    });
    // The second dialog offers purple, the colour chosen last, not this panel's black. Because it
    // is cancelled, the panel stays black.
    QTest::mouseClick(f->TCPanel, Qt::LeftButton);
    EXPECT_EQ(f->TCPanel->Color(), clBlack);
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(offered[1], clPurple);

    // The base colour: a cancelled choice still applies the panel's colour to the preview.
    f->RadioButton2->click();
    f->Panel4->SetColor(clTeal);
    // The base-colour dialog is cancelled, yet the preview still repaints with Panel4's teal.
    Cancel();
    QTest::mouseClick(f->Panel4, Qt::LeftButton);
    EXPECT_EQ(ColorOf(f->Title1), clTeal);
    Answer([](TCommonDialog& d) {
        static_cast<TColorDialog&>(d).Color = clMaroon;
        return true;
    });
    QTest::mouseClick(f->Panel4, Qt::LeftButton);
    EXPECT_EQ(f->Panel4->Color(), clMaroon);
    EXPECT_EQ(Painted(f->ListBox1), clMaroon);
}

TEST_F(EditorTest, EachFontButtonChangesItsOwnTargetAndCancelChangesNothing) {
    TForm1* f = Start();
    const ProjectFile::TProjectFont chosen{"Arial", 30, clYellow, true, true, false, true, false};
    ProjectFile::TProjectFont offered;
    // The font dialog for Title2 offers that label's current font, Times New Roman 14, and the
    // accepted font replaces all of Title2's font, including its colour and styles.
    Answer([&](TCommonDialog& d) {
        auto& dialog = static_cast<TFontDialog&>(d);
        offered = dialog.Font;
        dialog.Font = chosen;
        return true;
    });
    f->SpeedButton2->click();
    EXPECT_EQ(offered.Name, "Times New Roman");
    EXPECT_EQ(offered.Size, 14);
    const ProjectFile::TProjectFont title2 = ProjectFontOf(f->Title2);
    EXPECT_EQ(title2.Name, "Arial");
    EXPECT_EQ(title2.Size, 30);
    EXPECT_EQ(title2.Color, clYellow);
    EXPECT_TRUE(title2.Bold && !title2.Italic && title2.Underline && !title2.StrikeOut);
    EXPECT_EQ(ProjectFontOf(f->Title1).Name, "Times New Roman");

    Answer([&](TCommonDialog& d) {
        static_cast<TFontDialog&>(d).Font = chosen;
        return true;
    });
    f->SpeedButton9->click();
    EXPECT_EQ(ProjectFontOf(f->ListBox1).Size, 30);
    EXPECT_EQ(ProjectFontOf(f->Copyright).Name, "MS Sans Serif");

    Answer([&](TCommonDialog& d) {
        static_cast<TFontDialog&>(d).Font = chosen;
        return false;
    });
    // The answer fills in a font but returns false, and a cancelled dialog applies none of it.
    f->SpeedButton3->click();
    EXPECT_EQ(ProjectFontOf(f->Copyright).Name, "MS Sans Serif");
    // The dialog itself keeps the project's font name unless the author chooses another.
    SetDialogHook(nullptr);
    for (const auto& [chosen, stored] :
         {std::pair{"", "Times New Roman"}, std::pair{"Nimbus Roman [urw]", "Nimbus Roman"}}) {
        TFontDialog dialog(nullptr);
        dialog.Font.Name = "Times New Roman";
        WhenModal([&] {
            QWidget* shown = QApplication::activeModalWidget();
            // An empty string means the author changes nothing, so the name given before Execute
            // must survive.
            if (*chosen)
                shown->findChild<QFontComboBox*>()->setEditText(chosen);
            static_cast<QDialog*>(shown)->accept();
        });
        ASSERT_TRUE(dialog.Execute());
        // A name chosen with a bracketed suffix is stored without the suffix.
        EXPECT_EQ(dialog.Font.Name.toStdString(), stored);
    }
}

TEST_F(EditorTest, ThePicturePickerTakesBitmapsWhateverTheCaseOfTheirExtension) {
    TForm1* f = Start();
    f->RadioButton2->click();
    saveImage(Path("proj/Sky Blue.BMP"), {64, 40}, "BMP");
    saveImage(Path("proj/Logo.ico"), {32, 32}, "ICO");

    // An upper-case extension is still taken as a bitmap. The picker is a single file dialog with
    // its own title and filter entry 2.
    Choose(Path("proj/Sky Blue.BMP"));
    f->SpeedButton4->click();
    ASSERT_EQ(seen_.size(), 1u);
    EXPECT_EQ(seen_[0].title, "Select picture file ...");
    EXPECT_EQ(seen_[0].filterIndex, 2);
    EXPECT_EQ(f->ImageFile->text(), Path("proj/Sky Blue.BMP"));
    EXPECT_EQ(f->Image4->Picture().size(), QSize(64, 40));
    EXPECT_EQ(HintOf(f->Image4), "Picture size: 64 x 40");

    // An icon chosen through the picture button, and a cancelled choice, change nothing.
    Choose(Path("proj/Logo.ico"));
    f->SpeedButton4->click();
    Cancel();
    f->SpeedButton4->click();
    EXPECT_EQ(f->ImageFile->text(), Path("proj/Sky Blue.BMP"));
    EXPECT_EQ(f->Image4->Picture().size(), QSize(64, 40));
    EXPECT_TRUE(boxes_.Boxes().empty());
}

TEST_F(EditorTest, TheIconPickerShowsTheIconHereAndOnTheAboutPage) {
    TForm1* f = Start();
    saveImage(Path("proj/Disc.ICO"), {32, 32}, "ICO");
    // The icon picker uses filter entry 3, and both images show the red file, checked at pixel
    // 5,5.
    Choose(Path("proj/Disc.ICO"));
    f->SpeedButton8->click();
    EXPECT_EQ(seen_.back().filterIndex, 3);
    EXPECT_EQ(f->IconFile->text(), Path("proj/Disc.ICO"));
    EXPECT_EQ(f->Image3->Picture().pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(f->Image5->Picture(), f->Image3->Picture());
}

TEST_F(EditorTest, APictureThatIsNoPictureIsReportedWithItsNameAlreadyInTheField) {
    TForm1* f = Start();
    f->RadioButton2->click();
    // The file starts with a bitmap's two signature letters but is not a valid bitmap. Its name
    // holds a percent sign followed by s.
    Write("proj/broken 100%s.bmp", "BM this is not a bitmap");
    Choose(Path("proj/broken 100%s.bmp"));
    f->SpeedButton4->click();
    EXPECT_EQ(f->ImageFile->text(), Path("proj/broken 100%s.bmp"));
    ASSERT_EQ(boxes_.Boxes().size(), 1u);
    // Only the low byte of the style holds the icon and the buttons, so the flags above it are
    // masked off.
    EXPECT_EQ(boxes_.Boxes()[0].style & 0xFF, unsigned(MB_ICONSTOP | MB_OK));
    EXPECT_EQ(boxes_.Boxes()[0].text,
              "Bitmap image is not valid: " + Path("proj/broken 100%s.bmp"));
    EXPECT_TRUE(f->Image4->Picture().isNull());
}

TEST_F(EditorTest, TheIconSwitchesTouchOnlyThePreviewAndPlayOnlyItself) {
    TForm1* f = Start();
    // CheckBox1 switches the preview icon's transparency and CheckBox2 hides it, and neither one
    // changes the other's effect.
    f->CheckBox1->click();
    EXPECT_FALSE(f->Image3->Transparent());
    EXPECT_FALSE(f->Image3->isHidden());
    f->CheckBox2->click();
    EXPECT_TRUE(f->Image3->isHidden());
    EXPECT_FALSE(f->Image3->Transparent());
    f->CheckBox2->click();
    f->CheckBox1->click();
    EXPECT_TRUE(f->Image3->Transparent());
    EXPECT_FALSE(f->Image3->isHidden());

    // CheckBox3 is checked at start here, so one click leaves it unchecked. It changes neither of
    // the other switches nor the icon.
    f->CheckBox3->click();
    EXPECT_FALSE(f->CheckBox3->isChecked());
    EXPECT_TRUE(f->CheckBox1->isChecked());
    EXPECT_TRUE(f->CheckBox2->isChecked());
    EXPECT_TRUE(f->Image3->Transparent());
}

TEST_F(EditorTest, TheHelpFileFieldSwitchesTheHelpButtonAndThePickersFillTheirFields) {
    TForm1* f = Start();
    // Any text in the help field checks the help button's switch, and emptying the field unchecks
    // it.
    QTest::keyClicks(f->HelpFile, "read.me");
    EXPECT_TRUE(f->CKHelp->isChecked());
    f->HelpFile->clear();
    EXPECT_FALSE(f->CKHelp->isChecked());

    Choose(Path("proj/Manual.HLP"));
    f->SelectHlpBtn->click();
    EXPECT_EQ(seen_.back().title, "Select helpfile/readme file ...");
    EXPECT_EQ(seen_.back().filterIndex, 1);
    EXPECT_EQ(f->HelpFile->text(), Path("proj/Manual.HLP"));
    EXPECT_TRUE(f->CKHelp->isChecked());

    Choose(Path("proj/Tune.MID"));
    f->SpeedButton12->click();
    EXPECT_EQ(seen_.back().filterIndex, 3);
    EXPECT_EQ(f->SoundFile->text(), Path("proj/Tune.MID"));

    // The table switch follows DBCheck both ways.
    f->DBCheck->click();
    EXPECT_TRUE(f->CKTables->isChecked());
    f->DBCheck->click();
    EXPECT_FALSE(f->CKTables->isChecked());
}

TEST_F(EditorTest, TheSubTitleTakesNoMoreTypingPastItsLimitButKeepsALongerText) {
    TForm1* f = Start();
    // Typing stops at 254 characters.
    f->Title2->setText(QString(254, 'a'));
    QTest::keyClick(f->Title2, Qt::Key_B);
    EXPECT_EQ(f->Title2->text().size(), 254);
    const QString loaded(1023, 'x');
    // A longer text set by code, as when a project is loaded, is kept in full and can still be
    // shortened from the keyboard: 1023 becomes 1022.
    f->Title2->setText(loaded);
    EXPECT_EQ(f->Title2->text(), loaded);
    QTest::keyClick(f->Title2, Qt::Key_End);
    QTest::keyClick(f->Title2, Qt::Key_Backspace);
    EXPECT_EQ(f->Title2->text().size(), 1022);
}

TEST_F(EditorTest, GridsKeepWhatIsBeingTypedAndMoveWholeRows) {
    TForm1* f = Start();
    f->show();
    // The grid's cell editor takes keyboard focus only once the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    f->PageControl1->setCurrentWidget(f->TabSheet2);
    // A cell still being edited when the project is saved is saved with what it shows.
    f->Caps->setCurrentCell(5, 0);
    f->Caps->editItem(f->Caps->item(5, 0));
    QWidget* editor = QApplication::focusWidget();
    ASSERT_TRUE(editor && f->Caps->isAncestorOf(editor));
    // Ctrl+A selects the cell's current text, so the typed text replaces it rather than being
    // added to it.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, "Suchen");
    // The project data reads the open editor's text, so row 5 of the captions grid gives caption 5
    // before the edit is committed.
    EXPECT_EQ(f->ProjectData().Captions[5], "Suchen");

    f->StringGrid1->SetCell(1, 1, "First");
    f->StringGrid1->SetCell(2, 1, "one");
    // The number in column 0 moves with its row. Row 1 moved to row 3 keeps "01", and the row
    // shifted up into row 1 keeps "02" and "grp02".
    f->StringGrid1->MoveRow(1, 3);
    EXPECT_EQ(f->StringGrid1->Cell(0, 1), "02");
    EXPECT_EQ(f->StringGrid1->Cell(0, 3), "01");
    EXPECT_EQ(f->StringGrid1->Cell(1, 3), "First");
    EXPECT_EQ(f->StringGrid1->Cell(2, 3), "one");
    EXPECT_EQ(f->StringGrid1->Cell(2, 1), "grp02");
    EXPECT_EQ(f->StringGrid1->Cell(1, 0), "Groups"); // the header row stays
}
