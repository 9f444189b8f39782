// The file dialog's information pane: the directory and mask being listed on its first
// line, the focused entry's name, size (or "Directory"), date and time on its second.
// It follows the cmFileFocused broadcasts of the file-name list.
#pragma once

#include <string>

#include "platform/file_dialog/file_listing.h"
#include "platform/views/view.h"

class TFileInfoPane : public TView {
public:
    static const TStreamRec RFileInfoPane;

    explicit TFileInfoPane(const TRect& Bounds);
    explicit TFileInfoPane(TStream& S);

    void Draw() override;
    void HandleEvent(TEvent& Event) override;
    TPalette GetPalette() const override;

    const TStreamRec* StreamRec() const override { return &RFileInfoPane; }

    // The entry shown; an empty name shows none.
    TSearchItem Entry;
};

// The second line's text for one entry: "NAME.EXT     1234      Jan  2, 1995  3:04pm".
std::string FileInfoText(const TSearchItem& Entry);
