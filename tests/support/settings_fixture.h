// A test of views that read the program's strings and display settings: the resource
// file is opened once, and each test starts and ends with the default settings.
#pragma once

#include <gtest/gtest.h>

#include "common/resources.h"
#include "listing/display_settings.h"
#include "support/built_files.h"

class DisplaySettingsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!Strings) OpenResources(BuiltResourceFile());
    }
    void SetUp() override { Defaults(); }
    void TearDown() override { Defaults(); }

private:
    static void Defaults() {
        DisplaySettings = TDisplaySettings();
        HiddenAttrMask = HiddenAttrsDefault;
    }
};
