// Feeds arbitrary bytes to the resource file reader: opening, every resource, and the
// texts of a string list must never crash or read outside the data.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/core/collections.h"
#include "platform/core/resource_file.h"
#include "platform/core/string_list.h"
#include "platform/dialogs/dialog.h"
#include "platform/menus/menus.h"
#include "platform/menus/status_line.h"
#include "platform/views/view.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    static const bool Registered = [] {
        // Everything the program's own resource file may hold.
        RegisterObjects();
        RegisterViews();
        RegisterMenus();
        RegisterDialogs();
        RegisterStatusLine();
        RegisterType(TStringList::RStringList);
        return true;
    }();
    (void)Registered;

    TResourceFile R(std::make_unique<TMemoryStream>(std::span<const uint8_t>(Data, Size)));
    for (int I = 0; I < R.Count(); ++I) {
        auto Object = R.Get(R.KeyAt(I));
        if (auto* List = dynamic_cast<TStringList*>(Object.get())) {
            for (uint16_t Key : {0, 1, 10000, 10001, 10025, 65535}) (void)List->Get(Key);
            TMemoryStream Copy;
            Copy.Put(List);
        }
        // Go on with the next resource, as a reader that reports errors would not.
        R.Stream().Reset();
    }
    return 0;
}
