/*
 * Passes nine records, from TView's to TDeskTop's, to RegisterType one after another, so that a
 * program registers all of them with a single call.
 */
#include "platform/background.h"
#include "platform/desktop.h"
#include "platform/frame.h"
#include "platform/list_viewer.h"
#include "platform/scrollbar.h"
#include "platform/scroller.h"
#include "platform/window.h"

void RegisterViews() {
    RegisterType(TView::RView);
    RegisterType(TGroup::RGroup);
    RegisterType(TFrame::RFrame);
    RegisterType(TWindow::RWindow);
    RegisterType(TScrollBar::RScrollBar);
    RegisterType(TScroller::RScroller);
    RegisterType(TListViewer::RListViewer);
    RegisterType(TBackground::RBackground);
    RegisterType(TDeskTop::RDeskTop);
}
