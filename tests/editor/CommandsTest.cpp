/*
 * Drives the editor's main form through saving, opening, New and closing. File dialogs are
 * answered in advance by Choose or Cancel, and message boxes by boxes_.Queue. The tests check that
 * a save names the project and clears ProjectNeedsSave, and that a template save does neither.
 * They also check that New, Open, Exit and closing the window first ask to save changed work, and
 * do nothing further on Cancel, on a cancelled file dialog or on a failed write.
 */
#include "EditorTestSupport.h"

#include "components/Msg.h"
#include "platform/Profile.h"

#include <QTest>

using namespace Orvello;

TEST_F(EditorTest, SavingAProjectNamesItAndOpeningItAgainLoadsIt) {
    TForm1* f = Start();
    f->Title1->setText("Saved");
    f->ProjectNeedsSave = true;
    f->SaveDialog1->FilterIndex = 2;
    Choose(Path("proj/Menu One.qor"));
    f->BitBtn1->click();
    ASSERT_EQ(seen_.size(), 1u);
    EXPECT_EQ(seen_[0].title, "Save configuration as ...");
    EXPECT_EQ(seen_[0].filterIndex, 1);
    EXPECT_EQ(f->ProjectFileName, Path("proj/Menu One.qor"));
    EXPECT_EQ(f->windowTitle(), "Tavolin 1.1 - Menu One.qor");
    EXPECT_FALSE(f->ProjectNeedsSave);
    EXPECT_EQ(f->ProjectFolder, root_ + "/prog/"); // saving moves no folder

    // Opening asks before it resets a project that has a file, then loads the chosen one.
    f->Title1->setText("Changed");
    Choose(Path("proj/Menu One.qor"));
    // IDNO answers the save-first question, so Open goes on to the file dialog without saving
    // "Changed".
    boxes_.Queue(IDNO);
    f->BitBtn4->click();
    ASSERT_EQ(boxes_.Boxes().size(), 1u);
    EXPECT_EQ(seen_.back().title, "Open configuration file or template file ...");
    // The title comes back from the file, so the unsaved "Changed" is gone; opening also makes the
    // project's folder current.
    EXPECT_EQ(f->Title1->text(), "Saved");
    EXPECT_EQ(f->ProjectFileName, Path("proj/Menu One.qor"));
    EXPECT_EQ(f->SaveDialog1->FileName, Path("proj/Menu One.qor"));
    EXPECT_EQ(f->windowTitle(), "Tavolin 1.1 - Menu One.qor");
    EXPECT_EQ(f->ProjectFolder, Path("proj") + "/");
    EXPECT_EQ(QDir::currentPath(), Path("proj"));

    // The next save proposes the opened file.
    Cancel();
    // A cancelled dialog still records the name it proposed, which must be the opened file.
    f->BitBtn1->click();
    EXPECT_EQ(seen_.back().fileName, Path("proj/Menu One.qor"));
}

TEST_F(EditorTest, ATemplateOpensAsAnUntitledProject) {
    TForm1* f = Start();
    f->Title1->setText("From the template");
    f->ProjectNeedsSave = true;
    // The .ZUN ending is what makes this save a template, as the checks below show.
    Choose(Path("proj/Basic.ZUN"));
    f->BitBtn1->click();
    // Saved as a template: no project file, the need to save stays.
    EXPECT_TRUE(Profile::LoadProfile(Path("proj/Basic.ZUN")).HasSection("Titles"));
    EXPECT_TRUE(f->ProjectFileName.isEmpty());
    EXPECT_TRUE(f->SaveDialog1->FileName.isEmpty());
    EXPECT_EQ(f->windowTitle(), "Tavolin 1.1");
    EXPECT_TRUE(f->ProjectNeedsSave);

    boxes_.Queue(IDNO);
    f->BitBtn5->click(); // without a project file New asks only to save the changed work
    EXPECT_EQ(boxes_.Boxes().size(), 1u);
    EXPECT_EQ(f->Title1->text(), "Main title ...");
    EXPECT_FALSE(f->ProjectNeedsSave);

    // With a project file set, Open asks its reset question; the template then replaces the title
    // but clears the file name again.
    f->ProjectFileName = Path("proj/other.qor");
    f->SaveDialog1->FileName = Path("proj/other.qor");
    Choose(Path("proj/Basic.ZUN"));
    f->BitBtn4->click(); // the reset question is answered yes
    EXPECT_EQ(f->Title1->text(), "From the template");
    EXPECT_TRUE(f->ProjectFileName.isEmpty());
    EXPECT_EQ(f->windowTitle(), "Tavolin 1.1");
    EXPECT_TRUE(f->SaveDialog1->FileName.isEmpty());
    EXPECT_EQ(f->ProjectFolder, Path("proj") + "/");
    Cancel();
    f->BitBtn1->click();
    EXPECT_TRUE(seen_.back().fileName.isEmpty());
}

TEST_F(EditorTest, NewAndOpenAskToSaveChangedWorkAndResetOnlyWhenTheAuthorGoesOn) {
    TForm1* f = Start();
    f->ProjectFileName = Path("proj/mine.qor");
    f->ProjectNeedsSave = true;
    f->Title1->setText("Mine");
    // Cancel on the save question stops New, leaving the title, the file name and the need to save
    // untouched.
    boxes_.Queue(IDCANCEL);
    f->BitBtn5->click();
    EXPECT_EQ(boxes_.Boxes().at(0).text, "Save current project first ?");
    EXPECT_EQ(f->Title1->text(), "Mine");
    EXPECT_EQ(f->ProjectFileName, Path("proj/mine.qor"));
    EXPECT_TRUE(f->ProjectNeedsSave);

    boxes_.Queue(IDCANCEL);
    f->BitBtn4->click();
    EXPECT_TRUE(seen_.empty()); // no file dialog after a cancel
    EXPECT_EQ(f->Title1->text(), "Mine");

    // Going on and then cancelling the file dialog leaves the project as it was.
    boxes_.Queue(IDNO);
    Cancel();
    f->BitBtn4->click();
    EXPECT_EQ(f->Title1->text(), "Mine");
    EXPECT_EQ(f->ProjectFileName, Path("proj/mine.qor"));

    boxes_.Queue(IDYES); // saves the work first
    Choose(Path("proj/mine.qor"));
    f->BitBtn5->click();
    // The profile shows "Mine" was written to the chosen file before New reset the form.
    EXPECT_EQ(Profile::GetPrivateProfileString("Titles", "T1", "", Path("proj/mine.qor")), "Mine");
    EXPECT_TRUE(f->ProjectFileName.isEmpty());
    EXPECT_FALSE(f->ProjectNeedsSave);
    EXPECT_EQ(f->windowTitle(), "Tavolin 1.1");
}

TEST_F(EditorTest, ClosingAfterABuildAsksToSaveFirst) {
    TForm1* f = Start();
    f->show();
    f->ProjectNeedsSave = true;

    boxes_.Queue(IDCANCEL);
    // close() returns false while the question is cancelled, so the window stays.
    EXPECT_FALSE(f->close());
    ASSERT_EQ(boxes_.Boxes().size(), 1u);
    EXPECT_EQ(boxes_.Boxes()[0].text, "Save current project first ?");
    // The low byte of the style holds the box's icon and button flags.
    EXPECT_EQ(boxes_.Boxes()[0].style & 0xFF, unsigned(MB_ICONQUESTION | MB_YESNOCANCEL));

    // Yes saves and stays open, even when the file is saved; the next close asks nothing.
    boxes_.Queue(IDYES);
    Choose(Path("proj/built.qor"));
    EXPECT_FALSE(f->close());
    EXPECT_TRUE(QFile::exists(Path("proj/built.qor")));
    EXPECT_FALSE(f->ProjectNeedsSave);
    EXPECT_TRUE(f->isVisible());

    // Saved as a template, the build still needs saving.
    f->ProjectNeedsSave = true;
    boxes_.Queue(IDYES);
    Choose(Path("proj/built.zun"));
    // A template save leaves ProjectNeedsSave set, so this close also stays open.
    EXPECT_FALSE(f->close());
    EXPECT_TRUE(f->ProjectNeedsSave);

    boxes_.Queue(IDNO);
    // No closes without saving; the four closes showed one box each.
    EXPECT_TRUE(f->close());
    EXPECT_EQ(boxes_.Boxes().size(), 4u);
}

TEST_F(EditorTest, WithNothingToSaveTheEditorClosesWithoutAQuestion) {
    TForm1* f = Start();
    f->show();
    f->BitBtn2->click();
    EXPECT_FALSE(f->isVisible());
    EXPECT_TRUE(boxes_.Boxes().empty());
    EXPECT_TRUE(Application().Terminated());
}

TEST_F(EditorTest, AnyChangeSinceOpenAsksBeforeClosingUntilItIsSaved) {
    const std::function<void(TForm1*)> changes[] = {
        [](TForm1* f) { QTest::keyClicks(f->Title1, "!"); },
        [](TForm1* f) { f->CKHelp->click(); },
        [](TForm1* f) {
            f->StoreEntry(-1, {"Go", "go.exe", "", "", "1", "0"});
        },
        [](TForm1* f) { f->StringGrid1->SetCell(1, 1, "Songs"); },
        [this](TForm1* f) {
            // The font dialog is answered by setting a size of 9; the assigned value is the
            // lambda's result.
            Answer([](TCommonDialog& d) { return static_cast<TFontDialog&>(d).Font.Size = 9; });
            f->SpeedButton1->click();
        },
    };
    Project("proj/p.qor", {"[Titles]", "T1=Hello", "[Menu]", "Count=1", "Caption_0=Start"});
    // Each change runs on a fresh form opened from p.qor, so ProjectNeedsSave starts false; after
    // a cancelled close, a save lets the next close go through without a box.
    for (const auto& change : changes) {
        TForm1* f = Start();
        f->show();
        Choose(Path("proj/p.qor"));
        f->BitBtn4->click();
        EXPECT_FALSE(f->ProjectNeedsSave);
        change(f);
        EXPECT_TRUE(f->ProjectNeedsSave);
        boxes_.Queue(IDCANCEL);
        EXPECT_FALSE(f->close());
        Choose(Path("proj/saved.qor"));
        f->BitBtn1->click();
        EXPECT_TRUE(f->close());
        // Reset between rounds, since each round ends with a close that succeeds.
        Application().Reset();
    }
    // Only the cancelled close of each round shows a box.
    EXPECT_EQ(boxes_.Boxes().size(), std::size(changes));
}

TEST_F(EditorTest, ASaveThatAQuestionStartedKeepsTheWorkWhenItFailsOrIsCancelled) {
    QDir(root_).mkpath("proj/taken.qor"); // a folder where the file would go: the write fails
    // Exit, the window's close, New and Open, each with a save that fails and one cancelled.
    for (int road = 0; road < 8; ++road) {
        TForm1* f = Start();
        f->show();
        QTest::keyClicks(f->Title1, "Mine");
        boxes_.Queue(IDYES);
        road % 2 ? Cancel() : Choose(Path("proj/taken.qor"));
        if (QWidget* button =
                std::array<QWidget*, 4>{f->BitBtn2, {}, f->BitBtn5, f->BitBtn4}[road / 2])
            ClickAt(button);
        else
            f->windowHandle()->close();
        EXPECT_TRUE(f->isVisible() && !Application().Terminated()) << road;
        EXPECT_TRUE(f->Title1->text().startsWith("Mine") && f->ProjectNeedsSave) << road;
        // After a cancel, the last box is still the question; after a failed write, it is the
        // error.
        EXPECT_EQ(boxes_.Boxes().back().text, road % 2
                                                  ? "Save current project first ?"
                                                  : "Unable to write to " + Path("proj/taken.qor"));
        Application().Reset();
    }
}
