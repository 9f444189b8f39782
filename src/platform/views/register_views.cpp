/*
 * Registers the stream records of the basic view classes, from the plain view and the group to the
 * desktop, so that a stream can create these objects again when it is read.
 */
#include "platform/views/background.h"
#include "platform/views/desktop.h"
#include "platform/views/frame.h"
#include "platform/views/list_viewer.h"
#include "platform/views/scrollbar.h"
#include "platform/views/scroller.h"
#include "platform/views/window.h"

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
