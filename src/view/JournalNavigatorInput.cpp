// How the navigator reacts to input: cover taps, manipulations that scroll the
// covers or zoom between covers and pages, their settling, keys, and the page-turn
// contact with the settling of a turn.
#include <algorithm>
#include <cmath>

#include "gpu/GPUResources.h"
#include "journal/Journal.h"
#include "journal/TamborelleDocument.h"
#include "view/JournalNavigatorEventConsumer.h"
#include "view/JournalNavigatorGestureRouter.h"
#include "view/JournalNavigatorView.h"
#include "view/PageTurningEventConsumer.h"

namespace tamborelle {

// Turns taps, manipulations, pointer contacts and keys into changes of state_, mode changes and
// animations. OnPointerPressed either starts a page turn at once or passes the contact to
// gestureRouter_; a manipulation then runs from started through updated to completed, and
// FinishManipulation settles what it left open. scrolling_, zooming_, contactActive_ and
// contactCount_ carry the gesture between these calls and must be cleared at its end.
// recordedSamples_ keeps touch moves until a drag proves to be a page turn, and turnConsumer_ then
// receives them. SetPageTurn follows the leaf and asks the viewer for the new page once the turn
// is complete.
void JournalNavigatorView::OnCoverTapped(const DoublePoint& tapDips) {
    UnderGPUMutex([&] {
        LayoutJournalCovers(PositionOf(state_.journal), state_.coverRects);
        // Cover rectangles are in pixels while taps arrive in DIPs. At 144 DPI the factor is 1.5,
        // so a tap at (200, 100) is tested at (300, 150).
        const double s = Dpi() / 96.0;
        const DoublePoint p{tapDips.x * s, tapDips.y * s};
        const auto hit = std::find_if(state_.coverRects.begin(), state_.coverRects.end(),
                                      [&p](const DoubleRect& r) { return r.Contains(p); });
        if (hit == state_.coverRects.end()) {
            PublishRenderState();
            return;
        }
        const auto i = static_cast<std::size_t>(hit - state_.coverRects.begin());
        const std::vector<std::shared_ptr<Journal>> journals = Journals();
        const std::shared_ptr<Journal> journal = i < journals.size() ? journals[i] : nullptr;
        // A tap on another cover just selects it; the book opens with a tap on the cover that is
        // already current.
        if (journal != state_.journal) {
            SelectJournalAt(i, true);
            Redraw();
            return;
        }
        if (!journal->IsReady()) {
            viewer_->ShowJournalLoadingErrors(journal);
            return;
        }
        ApplyJournalLayout();
        state_.displayZoom = state_.levels.fitZoom;
        StartZoom(state_.levels.pickingZoom, state_.levels.turningZoom, BoundsCentre(), kZoomDuration);
    });
}

void JournalNavigatorView::OnTapped(const DoublePoint& tapDips) {
    if (viewer_->JournalsNotReady()) {
        return;
    }
    viewer_->StampLastInteraction();
    switch (viewer_->ViewMode()) {
        case NavigatorViewMode::JournalPicking:
            OnCoverTapped(tapDips);
            break;
        case NavigatorViewMode::Transition:
            // A tap cuts the transition short and goes to the open book, whichever way the zoom
            // was heading.
            UnderGPUMutex([this] { ShowPageTurning(false); });
            break;
        case NavigatorViewMode::PageTurning:
            if (!turnInProgress_ && OpenPageDips().Contains(tapDips)) {
                UnderGPUMutex([this] { EnterPageEditing(); });
                Redraw();
            }
            break;
        case NavigatorViewMode::PageEditing:
            break;
    }
    // A tap is a complete gesture, so what its press set is cleared here. With contactActive_ left
    // on, OnPointerPressed would take the next press for a further contact of the same gesture and
    // not reset its count.
    zooming_ = contactActive_ = scrolling_ = false;
    contactCount_ = 0;
}

void JournalNavigatorView::OnManipulationStarted(const DoublePoint& positionDips) {
    UnderGPUMutex([this] { StopAnimation(false); });
    UnderGPUMutex([&] {
        viewer_->StampLastInteraction();
        manipulationStart_ = positionDips;
        scrolling_ = zooming_ = false;
        contactActive_ = true;
        state_.coverScroll = 0.0f;
        // The zoom at the start becomes the zoom to settle on. Unless snapZoom is changed during
        // the gesture, FinishManipulation animates back to this value.
        state_.snapZoom = state_.zoom;
    });
}

void JournalNavigatorView::OnManipulationUpdated(const ManipulationStep& step) {
    viewer_->StampLastInteraction();
    // The count only rises here: when one of two fingers lifts it stays at 2, so the rest of the
    // movement is not mistaken for a one-finger drag.
    contactCount_ = std::max(contactCount_, step.contacts);
    if (!state_.page) {
        return;
    }
    const NavigatorViewMode mode = viewer_->ViewMode();
    bool startsScroll = false;
    // The first step that shows movement or scaling decides between zoom and scroll, and the
    // choice then holds for the gesture. A scale other than 1, a second contact or a running
    // transition means zoom; so does input other than plain touch, except on the cover row. A step
    // with none of these and no translation leaves the choice to the next one.
    if (!scrolling_ && !zooming_) {
        if (mode == NavigatorViewMode::Transition || step.cumulativeScale != 1.0f || contactCount_ > 1 ||
            (!step.plainTouch && mode != NavigatorViewMode::JournalPicking)) {
            zooming_ = true;
        } else if (step.cumulativeTranslation.x != 0.0 || step.cumulativeTranslation.y != 0.0) {
            scrolling_ = true;
            startsScroll = true;
        }
    }
    if (zooming_) {
        // Steps that report one contact, or more than two, are passed over unless
        // touchWithoutContactRect is set, so a single finger left after a pinch does not move the
        // book.
        if (step.contacts == 2 || step.contacts == 0 || step.touchWithoutContactRect) {
            const float z =
                step.plainTouch || step.touchWithoutContactRect ? state_.zoom * step.deltaScale : state_.zoom;
            bool changed = false;
            ApplyZoom(z, step.deltaTranslation, step.position, changed);
            // An inertial fling stops at a mode change.
            if (step.inertial && changed && !step.touchWithoutContactRect && gestureRouter_) {
                gestureRouter_->CompleteGesture();
            }
            Redraw();
        }
    } else if (scrolling_ && mode == NavigatorViewMode::JournalPicking) {
        if (!turnConsumer_) {
            recordedSamples_.clear();
            // Each step is rounded to whole pixels before it is added, which keeps coverScroll a
            // whole number. At 144 DPI a step of 10.4 DIPs is 15.6 pixels and adds 16.
            state_.coverScroll +=
                static_cast<float>(std::floor(step.deltaTranslation.x * Dpi() / 96.0 + 0.5));
            PublishRenderState();
            Redraw();
        }
    } else if (scrolling_ && mode == NavigatorViewMode::PageTurning) {
        // A one-finger drag in the open book turns the page from the samples the
        // contact recorded since its press.
        if (startsScroll && !recordedSamples_.empty()) {
            // The first recorded sample serves as the press and leaves the list, so that it is not
            // fed again as a move. Where there is a page to turn to, samples s1, s2, s3 reach the
            // consumer as a press at s1 and moves at s2 and s3.
            const PointerSample first = recordedSamples_.front();
            recordedSamples_.erase(recordedSamples_.begin());
            BeginPageTurnContact(first, turnConsumer_);
        }
        FeedRecordedSamples();
    }
}

void JournalNavigatorView::FeedRecordedSamples() {
    const std::vector<PointerSample> samples = std::move(recordedSamples_);
    recordedSamples_.clear();
    for (const PointerSample& sample : samples) {
        PointerEventConsumerRef next;
        CallThroughNext(turnConsumer_, next, [&sample](PointerEventConsumer& c, PointerEventConsumerRef& n) {
            return c.OnMoved(sample, n);
        });
    }
}

void JournalNavigatorView::DropTurnConsumer() {
    recordedSamples_.clear();
    turnConsumer_.reset();
}

void JournalNavigatorView::SettleOnNearestCover() {
    if (state_.coverRects.empty()) {
        state_.coverScroll = 0.0f;
        PublishRenderState();
        return;
    }
    const double c = std::floor(state_.layoutBounds.Center().x * Dpi() / 96.0 + 0.5);
    std::size_t chosen = 0;
    double best = 1e11;
    for (std::size_t i = 0; i < state_.coverRects.size(); ++i) {
        // coverRects holds the row at rest, so the scroll is added to find where a cover is now.
        // With centres 400, 800 and 1200, a scroll of -300 and the view's centre at 800, the
        // distances are 700, 300 and 100, and the third cover is chosen. On a tie the earlier
        // cover wins.
        const double distance =
            std::abs(state_.coverRects[i].Center().x + static_cast<double>(state_.coverScroll) - c);
        if (distance < best) {
            best = distance;
            chosen = i;
        }
    }
    const std::vector<std::shared_ptr<Journal>> journals = Journals();
    std::vector<DoubleRect> row;
    LayoutJournalCovers(static_cast<std::int64_t>(chosen), row);
    if (chosen >= journals.size() || row.empty()) {
        return;
    }
    const std::shared_ptr<Journal>& journal = journals[chosen];
    // The scroll that puts the chosen cover in the middle is the shift between the two layouts'
    // first covers. If that cover lies at 300 in the current row and at -100 in the new one, dx is
    // -400, and a row already dragged to -300 pans the last 100 pixels.
    const auto dx = static_cast<float>(row.front().left - state_.coverRects.front().left);
    if (!journal->IsReady()) {
        // The row comes back to the current journal; the unreadable one says why.
        animator_ =
            MakeJournalPanner(viewer_, shared_from_this(), state_.journal, state_.coverScroll, 0.0f, clock_);
        viewer_->ShowJournalLoadingErrors(journal);
    } else {
        animator_ = MakeJournalPanner(viewer_, shared_from_this(), journal, state_.coverScroll, dx, clock_);
    }
    Redraw();
}

void JournalNavigatorView::FinishManipulation(const DoublePoint& positionDips) {
    if (zooming_) {
        UnderGPUMutex([&] {
            if (state_.zoom != state_.snapZoom) {
                StartZoom(state_.zoom, state_.snapZoom, positionDips,
                          kZoomDuration * static_cast<double>(transition_));
                // Done after the call above, which needs the old snapZoom as its target.
                state_.snapZoom = state_.zoom;
            }
        });
        DropTurnConsumer();
    } else if (scrolling_ && viewer_->ViewMode() == NavigatorViewMode::JournalPicking && !turnConsumer_) {
        UnderGPUMutex([this] {
            recordedSamples_.clear();
            SettleOnNearestCover();
        });
        DropTurnConsumer();
    } else if (scrolling_ && turnConsumer_) {
        // Moves still waiting go out before the release, so the consumer ends from the contact's
        // latest position and not from an older one.
        FeedRecordedSamples();
        PointerEventConsumerRef next;
        if (releaseRecorded_) {
            const PointerSample release = releaseSample_;
            CallThroughNext(turnConsumer_, next,
                            [&release](PointerEventConsumer& c, PointerEventConsumerRef& n) {
                                return c.OnReleased(release, n);
                            });
        } else {
            // The contact went away without a release: the leaf falls back.
            const PointerSample last = releaseSample_;
            CallThroughNext(turnConsumer_, next,
                            [&last](PointerEventConsumer& c, PointerEventConsumerRef& n) {
                                return c.OnCanceled(last, n);
                            });
        }
        DropTurnConsumer();
    } else {
        DropTurnConsumer();
    }
    scrolling_ = zooming_ = contactActive_ = false;
    contactCount_ = 0;
}

void JournalNavigatorView::OnManipulationCompleted(const DoublePoint& positionDips, float cumulativeScale) {
    viewer_->StampLastInteraction();
    // A drag that never scaled and set no leaf in motion opens the page it began on. The test has
    // to come before FinishManipulation, which clears scrolling_.
    if (viewer_->ViewMode() == NavigatorViewMode::PageTurning && !turnInProgress_ &&
        cumulativeScale == 1.0f && scrolling_ && !contactCanceled_) {
        const DoubleRect page = OpenPageDips();
        const DoublePoint& p = manipulationStart_;
        if (page.left <= p.x && p.x < page.right && page.top <= p.y && p.y < page.bottom) {
            UnderGPUMutex([this] { EnterPageEditing(); });
        }
    }
    FinishManipulation(positionDips);
}

// ---- Touch contacts ----

void JournalNavigatorView::CreateGestureRouter(bool rotate) {
    AnimationClock clock = clock_;
    // The clock reading is multiplied by a million, so 1.5 becomes 1500000. Negative readings are
    // raised to 0 first, because converting a negative double to an unsigned integer is undefined.
    gestureRouter_ = std::make_shared<JournalNavigatorGestureRouter>(
        this, [clock] { return static_cast<std::uint64_t>(std::max(clock(), 0.0) * 1e6); });
    gestureRouter_->Configure(rotate);
}

void JournalNavigatorView::OnPointerPressed(const PointerSample& sample, PointerEventConsumerRef& out) {
    if (gestureRouter_ && gestureRouter_->IsInertial()) {
        gestureRouter_->CompleteGesture();
    }
    const NavigatorViewMode mode = viewer_->ViewMode();
    const PointerDeviceKind kind = sample.Data.DeviceKind;
    const std::uint32_t pointerId = sample.Data.PointerId;
    // Other devices than touch start a turn with the press itself. Touch waits until
    // OnManipulationUpdated sees a drag, since a second finger may still make it a zoom. When
    // BeginPageTurnContact finds no page on either side it returns false, and the press goes on
    // below.
    if (mode == NavigatorViewMode::PageTurning && !contactActive_ && kind != PointerDeviceKind::TouchScreen &&
        BeginPageTurnContact(sample, out)) {
        return;
    }
    if (!sample.Data.IsLeftButtonPressed) {
        if (mode == NavigatorViewMode::Transition) {
            UnderGPUMutex([this] { SettleZoom(); });
            out = BlackHoleEventConsumer::Create(pointerId, kind);
        } else {
            out.reset();
        }
        return;
    }
    UnderGPUMutex([this] { StopAnimation(false); });
    if (!contactActive_) {
        viewer_->DismissTransientUI();
        contactCount_ = 0;
        recordedSamples_.clear();
        trackedPointerId_ = pointerId;
        // Starts as false so that a gesture which ends without a recorded release reaches the turn
        // consumer as a cancel.
        releaseRecorded_ = false;
        scrolling_ = zooming_ = false;
    } else if (scrolling_) {
        // A further contact during a scroll is swallowed before it is counted. The count stays at
        // 1, and EndsTrackedContact still recognises the end of the contact that drives the
        // scroll.
        out = BlackHoleEventConsumer::Create(pointerId, kind);
        return;
    }
    contactCount_ += 1;
    // Two contacts cannot be a page-turn drag, so its samples are dropped; OnContactMoved records
    // no more once the count has left 1.
    if (contactCount_ == 2) {
        recordedSamples_.clear();
    }
    contactActive_ = true;
    viewer_->DismissTransientUI();
    if (gestureRouter_) {
        gestureRouter_->ProcessDown(sample);
    }
    out = MakeJournalNavigatorEventConsumer(shared_from_this(), pointerId, kind);
}

void JournalNavigatorView::OnContactMoved(const PointerSample& sample) {
    // Recorded before the recognizer sees it, so that the update that starts a
    // drag already has the sample the page turn starts from.
    if (viewer_->ViewMode() != NavigatorViewMode::JournalPicking &&
        sample.Data.DeviceKind == PointerDeviceKind::TouchScreen &&
        sample.Data.PointerId == trackedPointerId_ && contactCount_ == 1) {
        recordedSamples_.push_back(sample);
    }
    if (gestureRouter_ && gestureRouter_->IsActive()) {
        gestureRouter_->ProcessMove(sample);
    }
}

// Picks out the end of the single contact that FinishManipulation may later replay to the turn
// consumer. A second pointer, or a gesture that has had two contacts, leaves releaseSample_
// untouched. Devices other than touch count just while covers are being picked.
bool JournalNavigatorView::EndsTrackedContact(const PointerSample& sample) const {
    return (viewer_->ViewMode() == NavigatorViewMode::JournalPicking ||
            sample.Data.DeviceKind == PointerDeviceKind::TouchScreen) &&
           sample.Data.PointerId == trackedPointerId_ && contactCount_ == 1;
}

bool JournalNavigatorView::OnPointerReleased(const PointerSample& sample, PointerEventConsumerRef& out) {
    if (EndsTrackedContact(sample)) {
        // Stored before the router hears of the lift: if that completes the manipulation,
        // FinishManipulation reads both fields straight away.
        releaseSample_ = sample;
        releaseRecorded_ = true;
    }
    if (gestureRouter_ && gestureRouter_->IsActive() && !gestureRouter_->WheelActive()) {
        gestureRouter_->ProcessUp(sample);
    }
    out.reset();
    return true;
}

bool JournalNavigatorView::OnPointerCanceled(const PointerSample& sample, PointerEventConsumerRef& out) {
    if (EndsTrackedContact(sample)) {
        // A cancel is no release: a page turn it ends falls back.
        releaseSample_ = sample;
        releaseRecorded_ = false;
    }
    // The gesture ends here without opening the page or settling a turn forward.
    contactCanceled_ = true;
    if (gestureRouter_ && gestureRouter_->IsActive()) {
        gestureRouter_->CompleteGesture();
    }
    // If completing the gesture has already led to FinishManipulation, contactActive_ is off and
    // the settling is not run twice.
    if (contactActive_) {
        FinishManipulation(sample.Data.Position);
    }
    contactCanceled_ = false;
    out.reset();
    return true;
}

void JournalNavigatorView::SettleZoom() {
    StopAnimation(false);
    if (viewer_->ViewMode() != NavigatorViewMode::Transition) {
        return;
    }
    state_.displayZoom = state_.levels.fitZoom;
    ApplyJournalLayout();
    const double t = TransitionProgress(state_.zoom, state_.levels.pickingZoom, state_.levels.turningZoom);
    // The zoom goes to the nearer end, and transition_ is twice the distance to it. At t = 0.3 the
    // book closes with transition_ at 0.6; at t = 0.8 it opens with 0.4. Near either end the
    // product would approach zero, so the duration below has kShortestZoom as its floor.
    state_.snapZoom = t < 0.5 ? state_.levels.pickingZoom : state_.levels.turningZoom;
    transition_ = static_cast<float>(t < 0.5 ? 2.0 * t : 2.0 * (1.0 - t));
    PublishRenderState();
    StartZoom(state_.zoom, state_.snapZoom, BoundsCentre(),
              std::max(kZoomDuration * static_cast<double>(transition_), kShortestZoom));
}

bool JournalNavigatorView::HandleKeyDown(const NavigatorKey& key) {
    const NavigatorViewMode mode = viewer_->ViewMode();
    if (mode != NavigatorViewMode::JournalPicking && mode != NavigatorViewMode::PageTurning) {
        return false;
    }
    if (mode == NavigatorViewMode::JournalPicking && state_.journal) {
        LayoutJournalCovers(PositionOf(state_.journal), state_.coverRects);
        if (key.virtualKey == NavigatorKey::kTab && key.noModifier) {
            UnderGPUMutex([this] { SelectNextJournal(); });
            return true;
        }
        if (key.virtualKey == NavigatorKey::kTab && key.shiftAlone) {
            SelectPreviousJournal();
            return true;
        }
        if (key.virtualKey == NavigatorKey::kUp) {
            return true;
        }
        // The arrows step along the row of covers, as Tab and Shift+Tab do.
        if (key.virtualKey == NavigatorKey::kRight && key.noModifier) {
            UnderGPUMutex([this] { SelectNextJournal(); });
            return true;
        }
        if (key.virtualKey == NavigatorKey::kLeft && key.noModifier) {
            SelectPreviousJournal();
            return true;
        }
        if (key.virtualKey == NavigatorKey::kF8 && key.noModifier) {
            viewer_->ShowInfoPopupForCurrentItem();
            return true;
        }
    }
    if (key.virtualKey == NavigatorKey::kTab && key.noModifier) {
        // While a leaf is moving, Tab is still reported as handled but asks for no second turn.
        if (!turnInProgress_) {
            viewer_->TurnToNextPage();
        }
        return true;
    }
    if (key.virtualKey == NavigatorKey::kTab && key.shiftAlone) {
        if (!turnInProgress_) {
            viewer_->TurnToPreviousPage();
        }
        return true;
    }
    if (key.virtualKey == NavigatorKey::kEscape && key.noModifier) {
        UnderGPUMutex([this] { ShowJournalPicking(); });
        return true;
    }
    if (key.virtualKey == NavigatorKey::kF8 && key.noModifier) {
        viewer_->ShowInfoPagePopup();
        return true;
    }
    return false;
}

bool JournalNavigatorView::BeginPageTurnContact(const PointerSample& sample, PointerEventConsumerRef& out) {
    UnderGPUMutex([this] { StopAnimation(true); });
    const std::uint32_t pointerId = sample.Data.PointerId;
    const PointerDeviceKind kind = sample.Data.DeviceKind;
    const std::shared_ptr<Journal> journal = state_.journal;
    if (turnInProgress_ || !journal) {
        out = BlackHoleEventConsumer::Create(pointerId, kind);
        return true;
    }
    if (!journal->IsReady()) {
        viewer_->ShowJournalLoadingErrors(journal);
        out = BlackHoleEventConsumer::Create(pointerId, kind);
        return true;
    }
    const bool inside = OpenPageDips().Contains(sample.Data.Position);
    std::shared_ptr<TamborelleDocument> previous;
    std::shared_ptr<TamborelleDocument> next;
    {
        std::lock_guard lock(journal->Mutex());
        const std::uint32_t id = state_.page ? state_.page->PageId() : 0;
        previous = journal->GetPreviousPage(id);
        next = journal->GetNextPage(id);
    }
    // Position 0 shows the earlier page of a pair and 1 the later. With a previous page the
    // current one is the later of that pair, so the leaf rests at 1; with just a next page the
    // current one is the earlier, and it rests at 0.
    if (previous) {
        RequestResidency(journal, previous);
        state_.pageTurnPosition = 1.0f;
    }
    if (next) {
        RequestResidency(journal, next);
        if (!previous) {
            state_.pageTurnPosition = 0.0f;
        }
    }
    turnForward_ = true;
    if (previous || next) {
        out = std::make_shared<PageTurningEventConsumer>(shared_from_this(), hub_, previous != nullptr,
                                                         next != nullptr, true, inside, pointerId, kind);
        PointerEventConsumerRef consumer = out;
        CallThroughNext(consumer, out, [&sample](PointerEventConsumer& c, PointerEventConsumerRef& n) {
            return c.OnPressed(sample, n);
        });
        out = consumer;
        return true;
    }
    if (inside) {
        out = BlackHoleEventConsumer::Create(pointerId, kind);
        if (state_.page) {
            UnderGPUMutex([this] { EnterPageEditing(); });
        }
    }
    return false;
}

void JournalNavigatorView::SetPageTurn(float position, bool forward, bool finished) {
    bool changed = false;
    if (position != state_.pageTurnPosition || forward != turnForward_) {
        state_.pageTurnPosition = position;
        turnForward_ = forward;
        changed = true;
    }
    if (!finished) {
        turnInProgress_ = true;
    } else {
        // A finished turn lands on the nearer end: 0.3 becomes 0, while 0.5 and 0.7 become 1. The
        // page changes only if that end agrees with the direction, 1 for forward and 0 for
        // backward; otherwise the leaf has fallen back and the current page stays.
        const float snapped = state_.pageTurnPosition < 0.5f ? 0.0f : 1.0f;
        if (snapped != state_.pageTurnPosition) {
            state_.pageTurnPosition = snapped;
            changed = true;
        }
        // The turn is marked as over, and position and direction are reset, before the viewer is
        // asked for the new page, so its call finds the navigator at rest.
        turnInProgress_ = false;
        changed = true;
        if (!turnForward_ && snapped == 0.0f) {
            turnForward_ = false;
            state_.pageTurnPosition = 0.0f;
            viewer_->TurnToPreviousPage();
        } else if (turnForward_ && snapped == 1.0f) {
            turnForward_ = false;
            state_.pageTurnPosition = 0.0f;
            viewer_->TurnToNextPage();
        }
    }
    PublishRenderState();
    if (changed) {
        Redraw();
    }
}

}  // namespace tamborelle
