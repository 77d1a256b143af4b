/*
 * Forwards the pointer events of a bound contact to the navigator, which the consumer keeps alive
 * through a shared pointer. Presses and moves count as handled whatever the navigator does, while
 * a release, cancellation, lost capture or exit returns the navigator's own answer. Presses and
 * these ending events also hand next on to the navigator; moves leave it untouched.
 */
#include "view/JournalNavigatorEventConsumer.h"

#include "view/JournalNavigatorView.h"

namespace tamborelle {

bool JournalNavigatorEventConsumer::OnPressed(const PointerSample& sample, PointerEventConsumerRef& next) {
    navigator_->OnPointerPressed(sample, next);
    return true;
}

bool JournalNavigatorEventConsumer::OnMoved(const PointerSample& sample, PointerEventConsumerRef&) {
    navigator_->OnContactMoved(sample);
    return true;
}

// Replays the batch in order, one OnContactMoved per sample, just as single moves would arrive. An
// empty batch calls nothing and still counts as handled.
bool JournalNavigatorEventConsumer::OnMovedBatch(const PointerSamples& samples, PointerEventConsumerRef&) {
    for (const PointerSample& sample : samples) {
        navigator_->OnContactMoved(sample);
    }
    return true;
}

bool JournalNavigatorEventConsumer::OnReleased(const PointerSample& sample, PointerEventConsumerRef& next) {
    return navigator_->OnPointerReleased(sample, next);
}

bool JournalNavigatorEventConsumer::OnCanceled(const PointerSample& sample, PointerEventConsumerRef& next) {
    return navigator_->OnPointerCanceled(sample, next);
}

// Lost capture and exit end the contact as a cancellation, never as a release.
bool JournalNavigatorEventConsumer::OnCaptureLost(const PointerSample& sample,
                                                  PointerEventConsumerRef& next) {
    return navigator_->OnPointerCanceled(sample, next);
}

bool JournalNavigatorEventConsumer::OnExited(const PointerSample& sample, PointerEventConsumerRef& next) {
    return navigator_->OnPointerCanceled(sample, next);
}

PointerEventConsumerRef MakeJournalNavigatorEventConsumer(std::shared_ptr<JournalNavigatorView> navigator,
                                                          std::uint32_t pointerId, PointerDeviceKind kind) {
    return std::make_shared<JournalNavigatorEventConsumer>(std::move(navigator), pointerId, kind);
}

}  // namespace tamborelle
