// The file dialog on the in-memory terminal over a small drive in a temporary folder.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "file_dialog_fixture.h"
#include "platform/dialogs/button.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/history_store.h"
#include "platform/file_dialog/file_dialog.h"
#include "platform/file_dialog/file_info_pane.h"
#include "platform/file_dialog/file_input_line.h"
#include "platform/file_dialog/file_name_list.h"
#include "platform/program/application.h"
#include "platform/views/desktop.h"
#include "platform/views/view.h"
#include "support/recording_backend.h"
#include "support/test_app.h"

namespace {


std::vector<std::string> Names(const TFileNameList& List) {
    std::vector<std::string> Out;
    for (int I = 0; I < List.List()->Count(); ++I) Out.push_back(List.List()->ItemAt(I)->Name);
    return Out;
}

class FileDialogTest : public TempDriveTest {
protected:
    void SetUp() override {
        TempDriveTest::SetUp();
        auto B = std::make_unique<TRecordingBackend>(80, 25);
        Term = B.get();
        App = std::make_unique<TTestApp>(std::move(B));
        Term->Watched = &App->Screen();
        ClearHistory();
    }
    void TearDown() override {
        App.reset();
        ClearHistory();
        TempDriveTest::TearDown();
    }

    std::unique_ptr<TFileDialog> Make(uint16_t Options = fdOKButton, uint8_t History = 2) {
        return std::make_unique<TFileDialog>("*.LOG", "Load Log", "Log Name:", Options, History);
    }
    // Shown on the desktop, not modal: keys go to it through ProcessEvents.
    TFileDialog* Show(uint16_t Options = fdOKButton) {
        auto* D = App->DeskTop->Insert(Make(Options));
        App->ProcessEvents();
        return D;
    }
    // Runs a dialog modally over the keys pushed so far; Name is its data record.
    uint16_t Run(std::string& Name, uint16_t Options = fdOKButton, uint8_t History = 2) {
        uint8_t Rec[TFileDialog::DataRecordSize] = {};
        Rec[0] = static_cast<uint8_t>(Name.size());
        std::memcpy(Rec + 1, Name.data(), Name.size());
        uint16_t C = App->ExecuteDialog(Make(Options, History), Rec);
        Name.assign(reinterpret_cast<char*>(Rec + 1), Rec[0]);
        return C;
    }
    void Type(std::string_view Text) { Term->PushText(Text); }
    // Confirms Text in the name line of a shown dialog, as the OK button would.
    bool Confirm(TFileDialog* D, std::string_view Text) {
        D->FileName->SetText(Text);
        return D->Valid(cmFileOpen);
    }
    std::string ScreenText() const {
        std::string S;
        for (const auto& R : Term->CodePageRows()) S += R + "\n";
        return S;
    }

    TRecordingBackend* Term = nullptr;
    std::unique_ptr<TTestApp> App;
};

TEST_F(FileDialogTest, ClassicLayoutListsTheCurrentDirectory) {
    auto* D = Show(fdOpenButton);
    App->RedrawAll();
    EXPECT_EQ(D->Directory, "C:\\");
    EXPECT_EQ(Names(*D->FileList), (std::vector<std::string>{"A.LOG", "B.LOG", "LOGS", "ZED"}));
    EXPECT_EQ(D->FileName->Text(), "*.LOG");
    EXPECT_TRUE(D->FileName->GetState(sfSelected));
    const std::string S = ScreenText();
    for (const char* Text : {"Load Log", "Log Name:", "Files", "A.LOG", "LOGS\\", "ZED\\", "Open", "Cancel",
                             "C:\\*.LOG", "A.LOG        10"})
        EXPECT_NE(S.find(Text), std::string::npos) << Text << "\n" << S;
    // The list shows files in the first column before the directories.
    TPoint A = Term->Find("A.LOG"), Logs = Term->Find("LOGS\\");
    EXPECT_LT(A.Y, Logs.Y);
}

// The buttons in insertion order, as "title=command", the default one marked with "*".
std::vector<std::string> Buttons(TFileDialog& D) {
    std::vector<std::string> Out;
    std::vector<TButton*> Found;
    for (TView* V = D.First(); V; V = V->Next)
        if (auto* B = dynamic_cast<TButton*>(V)) Found.insert(Found.begin(), B);
    for (TButton* B : Found)
        Out.push_back(B->Title + "=" + std::to_string(B->Command) + ((B->Flags & bfDefault) ? "*" : ""));
    return Out;
}

TEST_F(FileDialogTest, OptionsChooseTheButtons) {
    struct Case {
        uint16_t Options;
        std::vector<std::string> Want;
    };
    const Case Cases[] = {
        {fdOKButton, {"O~K~=800*", "Cancel=11"}},
        {fdOpenButton, {"~O~pen=800*", "Cancel=11"}},
        {fdOpenButton | fdReplaceButton | fdClearButton | fdHelpButton,
         {"~O~pen=800*", "~R~eplace=801", "~C~lear=802", "Cancel=11", "~H~elp=" + std::to_string(cmHelp)}},
    };
    for (const auto& T : Cases) {
        auto D = Make(T.Options);
        EXPECT_EQ(Buttons(*D), T.Want) << T.Options;
    }
}

TEST_F(FileDialogTest, FocusGoesBackToTheNameLineFromAButtonAddedLater) {
    // What a derived dialog does after adding a button of its own (Preview).
    auto D = Make(fdOpenButton);
    auto* Extra = D->Insert(std::make_unique<TButton>(TRect(35, 10, 46, 12), "Pre~v~iew", 100, bfNormal));
    ASSERT_EQ(D->Current, Extra);
    D->SelectNext(false);
    EXPECT_EQ(D->Current, D->FileName);
}

TEST_F(FileDialogTest, TabMovesFromNameLineToListToButtons) {
    auto* D = Show(fdOpenButton);
    Term->PushKey(kbTab);
    App->ProcessEvents();
    EXPECT_TRUE(D->FileList->GetState(sfSelected));
    EXPECT_EQ(D->FileName->Text(), "*.LOG") << "the name line keeps its text until the list moves";
    Term->PushKey(kbTab);
    App->ProcessEvents();
    EXPECT_TRUE(D->Current && dynamic_cast<TButton*>(D->Current));
}

TEST_F(FileDialogTest, ListFocusFillsNameLineAndPane) {
    auto* D = Show();
    Term->PushKey(kbTab);
    Term->PushKey(kbDown);
    App->ProcessEvents();
    EXPECT_EQ(D->FileName->Text(), "B.LOG");
    EXPECT_EQ(D->InfoPane->Entry.Name, "B.LOG");
    EXPECT_EQ(D->InfoPane->Entry.Size, 1234u);
    Term->PushKey(kbDown);
    App->ProcessEvents();
    EXPECT_EQ(D->FileName->Text(), "LOGS\\*.LOG");  // a directory: its name and the mask
    EXPECT_EQ(D->InfoPane->Entry.Name, "LOGS");
    App->RedrawAll();
    EXPECT_NE(ScreenText().find("LOGS         Directory"), std::string::npos);
}

TEST_F(FileDialogTest, TypedLettersJumpToTheMatchingName) {
    auto* D = Show();
    Term->PushKey(kbTab);
    Type("ze");
    App->ProcessEvents();
    EXPECT_EQ(D->FileName->Text(), "ZED\\*.LOG");
    Term->PushKey(kbBack);
    Term->PushKey(kbBack);
    Type("b");
    App->ProcessEvents();
    EXPECT_EQ(D->FileName->Text(), "B.LOG");
}

TEST_F(FileDialogTest, WildcardDirectoryAndDriveChangeTheListing) {
    auto* D = Show();
    EXPECT_FALSE(Confirm(D, "*.TXT"));
    EXPECT_EQ(D->WildCard, "*.TXT");
    EXPECT_EQ(Names(*D->FileList), (std::vector<std::string>{"NOTES.TXT", "LOGS", "ZED"}));
    EXPECT_TRUE(D->FileList->GetState(sfSelected));

    EXPECT_FALSE(Confirm(D, "LOGS\\*.LOG"));
    EXPECT_EQ(D->Directory, "C:\\LOGS\\");
    EXPECT_EQ(Names(*D->FileList), (std::vector<std::string>{"ONE.LOG", "..", "SUB"}));

    EXPECT_FALSE(Confirm(D, "SUB"));
    EXPECT_EQ(D->Directory, "C:\\LOGS\\SUB\\");
    EXPECT_EQ(Names(*D->FileList), (std::vector<std::string>{".."}));

    EXPECT_FALSE(Confirm(D, "..\\.."));
    EXPECT_EQ(D->Directory, "C:\\");

    EXPECT_FALSE(Confirm(D, "D:"));
    EXPECT_EQ(D->Directory, "D:\\");
    EXPECT_EQ(Names(*D->FileList), (std::vector<std::string>{"DISK.LOG"}));
    App->RedrawAll();
    EXPECT_NE(ScreenText().find("D:\\*.LOG"), std::string::npos);
}

TEST_F(FileDialogTest, NameWithoutExtensionGetsTheMasksAndClosesTheDialog) {
    auto* D = Show();
    EXPECT_FALSE(Confirm(D, "LOGS"));
    EXPECT_TRUE(Confirm(D, "new"));
    EXPECT_EQ(D->GetFileName(), "C:\\LOGS\\NEW.LOG");
    EXPECT_TRUE(Confirm(D, "one.txt"));
    EXPECT_EQ(D->GetFileName(), "C:\\LOGS\\ONE.TXT");
}

TEST_F(FileDialogTest, InvalidNamesGetAnErrorBoxAndKeepTheDialog) {
    auto* D = Show();
    struct Case {
        const char* Typed;
        const char* Message;
    };
    const Case Cases[] = {
        {"BAD+NAME", "Invalid file name."},
        {"TOOLONGNAME", "Invalid file name."},
        {"Q:\\X.LOG", "Invalid drive or directory."},
        {"NOWHERE\\X.LOG", "Invalid drive or directory."},
        {"NOWHERE\\*.LOG", "Invalid drive or directory."},
    };
    for (const auto& T : Cases) {
        Term->Seen.clear();
        Term->PushKey(kbEnter);  // dismisses the box
        EXPECT_FALSE(Confirm(D, T.Typed)) << T.Typed;
        EXPECT_TRUE(Term->SawText(T.Message)) << T.Typed;
        EXPECT_TRUE(D->FileName->GetState(sfSelected));
        EXPECT_EQ(Term->Pending(), 0u);
    }
    EXPECT_EQ(D->Directory, "C:\\");
}

TEST_F(FileDialogTest, FullNameLongerThan79IsRefusedNotCut) {
    // C:\DIR0XXXX\DIR1XXXX\...: the directory fits the name line; with a name the full
    // path passes 79 characters.
    std::string Rel, Dos = "C:\\";
    for (int I = 0; I < 8; ++I) {
        Rel += (I ? "/" : "") + std::string("DIR") + std::to_string(I) + "XXXX";
        Dos += "DIR" + std::to_string(I) + "XXXX\\";
    }
    Dir(Rel);
    ASSERT_GT(Dos.size() + 12, MaxFileNameLength);
    ASSERT_LE(Dos.size() - 1, MaxFileNameLength);
    auto* D = Show();
    EXPECT_FALSE(Confirm(D, Dos.substr(0, Dos.size() - 1)));
    ASSERT_EQ(D->Directory, Dos);
    Term->PushKey(kbEnter);
    EXPECT_FALSE(Confirm(D, "LONGNAME"));
    EXPECT_TRUE(Term->SawText("File name too long."));
    EXPECT_EQ(D->GetFileName().size(), MaxFileNameLength);
    EXPECT_EQ(D->GetFileName(), (Dos + "LONGNAME.LOG").substr(0, MaxFileNameLength));
}

TEST_F(FileDialogTest, ModalRunHandsBackTheFullName) {
    struct Case {
        std::vector<uint16_t> Keys;
        const char* Start;
        uint16_t Command;
        const char* Name;
    };
    const Case Cases[] = {
        // Typed over the selected wildcard, Enter presses the default button.
        {{'b', '.', 'l', 'o', 'g', kbEnter}, "*.LOG", cmFileOpen, "C:\\B.LOG"},
        {{'f', 'r', 'e', 's', 'h', kbEnter}, "*.LOG", cmFileOpen, "C:\\FRESH.LOG"},
        // Into the list, down to B.LOG, Enter.
        {{kbTab, kbDown, kbEnter}, "*.LOG", cmFileOpen, "C:\\B.LOG"},
        // Into the list and Enter: the entry focused there, the first.
        {{kbTab, kbEnter}, "*.LOG", cmFileOpen, "C:\\A.LOG"},
        // Enter on a folder of the list lists it; Enter again takes its first file.
        {{kbTab, 'l', 'o', kbEnter, kbEnter}, "*.LOG", cmFileOpen, "C:\\LOGS\\ONE.LOG"},
        // A directory and Enter lists it; then its file.
        {{'l', 'o', 'g', 's', kbEnter, kbEnter}, "*.LOG", cmFileOpen, "C:\\LOGS\\ONE.LOG"},
        // A name given as data (the save dialog's proposal) is kept.
        {{kbEnter}, "C:\\NOLABEL.LOG", cmFileOpen, "C:\\NOLABEL.LOG"},
        {{'x', kbEsc}, "*.LOG", cmCancel, "*.LOG"},
    };
    for (const auto& T : Cases) {
        for (uint16_t K : T.Keys) Term->PushKey(K < 0x100 ? CharKeyCode(static_cast<uint8_t>(K)) : K);
        std::string Name = T.Start;
        EXPECT_EQ(Run(Name), T.Command) << T.Name;
        EXPECT_EQ(Name, T.Name);
        EXPECT_EQ(Term->Pending(), 0u) << T.Name;
    }
}

TEST_F(FileDialogTest, DoubleClickOnADirectoryEntersItOnAFileOpensIt) {
    // Where a dialog shows its entries (it is centred): the list's first row and LOGS.
    auto* Shown = Show();
    App->RedrawAll();
    const TPoint First = Term->Find("A.LOG"), Logs = Term->Find("LOGS\\");
    ASSERT_GE(Logs.X, 0);
    App->DeskTop->Remove(Shown).reset();

    Term->DoubleClick(Logs);  // lists C:\LOGS, where ONE.LOG comes first
    Term->DoubleClick(First);
    std::string Name = "*.LOG";
    EXPECT_EQ(Run(Name), cmFileOpen);
    EXPECT_EQ(Name, "C:\\LOGS\\ONE.LOG");
}

TEST_F(FileDialogTest, DoubleClickReachesADerivedDialogAsCmOK) {
    // A derived dialog (the palette dialog) acts on cmOK before the file dialog does.
    class TWatchingDialog : public TFileDialog {
    public:
        using TFileDialog::TFileDialog;
        void HandleEvent(TEvent& Event) override {
            if (Event.What == evCommand) Commands.push_back(Event.Message.Command);
            TFileDialog::HandleEvent(Event);
        }
        std::vector<uint16_t> Commands;
    };
    auto* D = App->DeskTop->Insert(std::make_unique<TWatchingDialog>("*.LOG", "Select", "Name", fdOpenButton, 2));
    App->RedrawAll();
    Term->DoubleClick(Term->Find("B.LOG"));
    App->ProcessEvents();
    EXPECT_EQ(D->Commands, (std::vector<uint16_t>{cmOK}));
    EXPECT_EQ(D->FileName->Text(), "B.LOG");
}

TEST_F(FileDialogTest, HistoryIsSharedByIdAcrossDialogs) {
    Type("first");
    Term->PushKey(kbEnter);
    std::string Name = "*.LOG";
    ASSERT_EQ(Run(Name, fdOKButton, 2), cmFileOpen);
    ASSERT_GE(HistoryCount(2), 1);
    EXPECT_EQ(HistoryStr(2, 0), "first");
    EXPECT_EQ(HistoryCount(100), 0);

    // A second dialog with the same list: Down opens it, Enter takes the entry.
    Term->PushKey(kbDown);
    Term->PushKey(kbEnter);
    Term->PushKey(kbEnter);
    Name = "*.LOG";
    ASSERT_EQ(Run(Name, fdOKButton, 2), cmFileOpen);
    EXPECT_EQ(Name, "C:\\FIRST.LOG");
}

// The links to the name line, list and pane rely on a loaded group keeping the insertion
// order of its subviews.
TEST_F(FileDialogTest, StoredDialogComesBackWithItsPartsAndListsAfresh) {
    RegisterViews();
    RegisterDialogs();
    RegisterFileDialog();
    auto D = Make(fdOpenButton);
    D->FileName->SetText("LOGS");
    ASSERT_FALSE(D->Valid(cmFileOpen));
    TMemoryStream S;
    S.Put(D.get());
    S.Seek(0);
    auto Back = S.GetAs<TFileDialog>();
    ASSERT_TRUE(Back);
    EXPECT_EQ(S.Status, stOk);
    EXPECT_EQ(Back->WildCard, "*.LOG");
    EXPECT_EQ(Back->FileOptions, fdOpenButton);
    ASSERT_TRUE(Back->FileName && Back->FileList && Back->InfoPane);
    EXPECT_EQ(Back->Directory, "C:\\");  // the current directory, read again
    EXPECT_EQ(Names(*Back->FileList), (std::vector<std::string>{"A.LOG", "B.LOG", "LOGS", "ZED"}));
}

}  // namespace
