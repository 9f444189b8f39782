// Options > Display Preferences in the running program: the menu opens the resource
// file's dialog and OK keeps what was typed.
#include <gtest/gtest.h>

#include "listing/display_settings.h"
#include "support/app_fixture.h"

namespace {

TEST_F(AppTest, DisplayPreferencesFromTheOptionsMenu) {
    TCatalogApp& App = Start();
    Term->Watched = &App.Screen();
    Term->PushKey(kbAltO);
    Term->PushText("d");
    Term->PushText("*.bak");
    Term->PushKey(kbTab);
    Term->PushKey(kbSpace);
    Term->PushKey(kbEnter);
    App.ProcessEvents();
    EXPECT_TRUE(Term->SawText("Display Preferences"));
    EXPECT_TRUE(Term->SawText("Show hidden and system files"));
    EXPECT_EQ(DisplaySettings.FileMask.Text(), "*.BAK");
    EXPECT_EQ(uint16_t(DisplaySettings.ShowHidden), 1);  // a field of the packed block
    EXPECT_EQ(HiddenAttrMask, HiddenAttrsShown);
    EXPECT_FALSE(Term->SawText("not available"));
}

}  // namespace
