// The shortcut target over the journal viewer, and the window's key filter.
#include "app/ViewerShortcuts.h"

#include <QEvent>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>

#include "engine/JournalViewer.h"
#include "platform/input/qt/QtKeyAdapter.h"

namespace tamborelle {

bool ViewerShortcuts::JournalsPending() {
    return !viewer_->AreJournalsReady();
}
bool ViewerShortcuts::IsToolBusy() {
    return viewer_->IsToolBusy();
}
void ViewerShortcuts::StopViewAnimations() {
    viewer_->StopViewAnimations(true);
}
bool ViewerShortcuts::HasMainPage() {
    return viewer_->CurrentPage() != nullptr;
}
int ViewerShortcuts::ViewMode() {
    return static_cast<int>(viewer_->CurrentViewMode());
}
bool ViewerShortcuts::CanEditCurrentPage() {
    return viewer_->CurrentJournal() != nullptr && viewer_->CurrentPage() != nullptr &&
           viewer_->IsCurrentPageEditable();
}
void ViewerShortcuts::ClearCurrentLayer() {
    viewer_->ClearCurrentLayer();
}
void ViewerShortcuts::RequestRedraw() {
    viewer_->RequestRedraw();
}
void ViewerShortcuts::ToggleMirrorView() {
    viewer_->ToggleMirrorView();
}
void ViewerShortcuts::SelectAll() {
    viewer_->SelectAll();
}
void ViewerShortcuts::Deselect() {
    viewer_->Deselect();
}
void ViewerShortcuts::InvertSelection() {
    viewer_->InvertSelection();
}
void ViewerShortcuts::ShowLayersEditor() {
    viewer_->ShowLayersEditor();
}
void ViewerShortcuts::ToggleColorSwatchPopup() {
    viewer_->ToggleColorSwatchPopup();
}
bool ViewerShortcuts::CanUndo() {
    return viewer_->CanUndo();
}
bool ViewerShortcuts::CanRedo() {
    return viewer_->CanRedo();
}
void ViewerShortcuts::Undo() {
    viewer_->Undo();
}
void ViewerShortcuts::Redo() {
    viewer_->Redo();
}
void ViewerShortcuts::MarkCurrentJournalModified() {
    viewer_->MarkCurrentJournalModified();
}

ShortcutKeyFilter::ShortcutKeyFilter(QWindow& window, std::shared_ptr<JournalViewer> viewer)
    : window_(&window), shortcuts_(std::move(viewer)) {
    window.installEventFilter(this);
}

ShortcutKeyFilter::~ShortcutKeyFilter() {
    if (window_) {
        window_->removeEventFilter(this);
    }
}

bool ShortcutKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::KeyPress) {
        // Typing into a page's text or number box is the box's, not a shortcut.
        const auto* quick = qobject_cast<QQuickWindow*>(window_.data());
        if (quick != nullptr && quick->activeFocusItem() != nullptr &&
            quick->activeFocusItem()->inherits("QQuickTextInput")) {
            return QObject::eventFilter(watched, event);
        }
        if (const std::optional<AcceleratorKeyRecord> key =
                platform::AcceleratorKeyFromQt(*static_cast<QKeyEvent*>(event))) {
            if (HandleAcceleratorKey(*key, shortcuts_)) {
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace tamborelle
