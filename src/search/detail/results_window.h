// The "Search Results" window: a 50x20 window, centred and tileable, with a list of the
// search's lines and a scroll bar on its right frame. The lines are texts fixed at the
// time of the search; the window owns them and has no link back to any catalogue.
// Like any plain window it leaves the broadcasts of the browser windows (the query for
// a log window, close-all) alone, so close-all keeps it open.
#pragma once

#include <memory>

#include "platform/dialogs/list_box.h"
#include "platform/views/window.h"
#include "search/walk/line_collection.h"
#include "search/walk/line_details.h"

// A list box over the lines; it owns them (its list) and draws in the colours of the
// window's scroller: normal, inactive and selected lines in entry 6, the focused line
// in entry 7, the divider in entry 1. Selecting a line does nothing.
class TResultsListBox : public TListBox {
public:
    using TListBox::TListBox;
    TPalette GetPalette() const override;
};

// A new window, not yet inserted, that owns Lines; the first line is focused. With
// Details (what companions told of the lines), the bottom frame line shows, for the
// focused line, the real name of a hit (and its size in full when it is over 2 GB) or
// the real path of a path line, where they differ from the 8.3 line.
std::unique_ptr<TWindow> NewResultsWindow(std::unique_ptr<TLineCollection> Lines,
                                          std::unique_ptr<TLineDetails> Details = nullptr);
