// A test of views that read the program's strings and display settings: the resource
// file is opened once for the suite, and each test starts and ends with the default
// settings.
#pragma once

#include <gtest/gtest.h>

#include "common/resources.h"
#include "support/built_files.h"
#include "support/default_settings.h"

class DisplaySettingsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!Strings) OpenResources(BuiltResourceFile());
    }

private:
    TDefaultDisplaySettings Defaults;
};
