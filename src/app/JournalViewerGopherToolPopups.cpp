// The Gopher's selection controls, and the published link's stroke and tool
// option popups (the smoothing, the leash, the fill tools' options, the
// transform settings, the selection controls).
#include "app/JournalViewerGopher.h"
#include "app/MainPage.h"

namespace tamborelle {

namespace {

// Hands fn the main page that is current when the call runs. Inside the marshalled lambdas below
// this means the page is looked up on delivery, not when the request was made, so a page that has
// gone by then makes the call a no-op.
template <typename Fn>
void OnCurrentPage(Fn&& fn) {
    if (MainPage* page = MainPage::Current()) {
        fn(*page);
    }
}

}  // namespace

void JournalViewerGopher::ShowSelectionControlsPopup() {
    Marshal([](JournalViewerGopher&) { OnCurrentPage([](MainPage& p) { p.ShowSelectionControlsPopup(); }); });
}

// Gives a real answer on the interface thread alone. On another thread the page is not asked and
// the result is false, even while the popup is open.
bool JournalViewerGopher::IsSelectionControlsPopupOpen() const {
    MainPage* page = IsInterfaceThread() ? MainPage::Current() : nullptr;
    return page != nullptr && page->IsSelectionControlsPopupOpen();
}

// The fallback is the reverse of the one above: with no page to ask, or off the interface thread,
// the controls count as idle, so a caller waiting for them is not held up.
bool JournalViewerGopher::SelectionControlsAreIdle() const {
    MainPage* page = IsInterfaceThread() ? MainPage::Current() : nullptr;
    return page == nullptr || page->SelectionControlsAreIdle();
}

void JournalViewerGopher::CloseSelectionControlsPopup() {
    Marshal(
        [](JournalViewerGopher&) { OnCurrentPage([](MainPage& p) { p.CloseSelectionControlsPopup(); }); });
}

void JournalViewerGopher::RefreshSelectionControlsPopup() {
    Marshal(
        [](JournalViewerGopher&) { OnCurrentPage([](MainPage& p) { p.RefreshSelectionControlsPopup(); }); });
}

// ---- The published link ----

namespace {

// The shared pointer is held until fn returns, so the Gopher cannot be destroyed halfway through
// the call. With no Gopher published the request is dropped.
template <typename Fn>
void OnGopher(Fn&& fn) {
    if (const std::shared_ptr<JournalViewerGopher> gopher = GetJournalViewerGopher()) {
        fn(*gopher);
    }
}

}  // namespace

void PublishedGopherLink::ShowMagicEraserToolPopup(float x, float y) {
    // Capturing x and y by reference is enough here, because OnGopher runs the lambda before it
    // returns.
    OnGopher([&](JournalViewerGopher& g) { g.ShowMagicEraserToolPopup(x, y); });
}

void PublishedGopherLink::ShowMagicWandToolPopup(float x, float y) {
    OnGopher([&](JournalViewerGopher& g) { g.ShowMagicWandToolPopup(x, y); });
}

void PublishedGopherLink::ShowBucketToolPopup(float x, float y) {
    OnGopher([&](JournalViewerGopher& g) { g.ShowBucketToolPopup(x, y); });
}

void PublishedGopherLink::ShowSmoothingSettingsPopup(float x, float y) {
    OnGopher([&](JournalViewerGopher& g) { g.ShowSmoothingSettingsPopup(x, y); });
}

void PublishedGopherLink::ShowLeashSettingsPopup(float x, float y) {
    OnGopher([&](JournalViewerGopher& g) { g.ShowLeashSettingsPopup(x, y); });
}

void PublishedGopherLink::ShowTransformSettingsPopup(float x, float y) {
    OnGopher([&](JournalViewerGopher& g) { g.ShowTransformSettingsPopup(x, y); });
}

void PublishedGopherLink::ShowSelectionControlsPopup() {
    OnGopher([](JournalViewerGopher& g) { g.ShowSelectionControlsPopup(); });
}

bool PublishedGopherLink::IsSelectionControlsPopupOpen() const {
    const std::shared_ptr<JournalViewerGopher> gopher = GetJournalViewerGopher();
    return gopher && gopher->IsSelectionControlsPopupOpen();
}

// No published Gopher reads as idle, the same default the Gopher uses when it has no page.
bool PublishedGopherLink::SelectionControlsAreIdle() const {
    const std::shared_ptr<JournalViewerGopher> gopher = GetJournalViewerGopher();
    return !gopher || gopher->SelectionControlsAreIdle();
}

void PublishedGopherLink::CloseSelectionControlsPopup() {
    OnGopher([](JournalViewerGopher& g) { g.CloseSelectionControlsPopup(); });
}

void PublishedGopherLink::RefreshSelectionControlsPopup() {
    OnGopher([](JournalViewerGopher& g) { g.RefreshSelectionControlsPopup(); });
}

void JournalViewerGopher::ClosePopupsOfViewMode(std::uint32_t left) {
    // left is captured by value in both lambdas, so they do not depend on this call's stack frame,
    // whenever Marshal runs them.
    Marshal([left](JournalViewerGopher&) {
        OnCurrentPage([left](MainPage& p) { p.ClosePopupsOfViewMode(left); });
    });
}

void PublishedGopherLink::HideXAMLUI() {
    OnGopher([](JournalViewerGopher& g) { g.HideXAMLUI(); });
}

void PublishedGopherLink::ClosePopupsOfViewMode(std::uint32_t left) {
    OnGopher([left](JournalViewerGopher& g) { g.ClosePopupsOfViewMode(left); });
}

}  // namespace tamborelle
