// The drawing-aid parameters of the current page (mask shape, stencil,
// symmetry, user grid) as the viewer reads and changes them: stored into the
// page under the journal lock, the activity time stamped, then the registered
// participants told in the order they registered. The viewer owns one and
// does the overlay and palette work around these calls.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "journal/Journal.h"
#include "journal/PageParamsParticipants.h"

namespace tamborelle {

// The current journal and page; either may be empty.
struct CurrentJournalPage {
    std::shared_ptr<Journal> journal;
    Journal::PagePtr page;
    bool HasPage() const { return journal && page; }
};

// Listeners kept in registration order, each object at most once.
template <typename Participant>
class ParticipantRegistry {
  public:
    void Add(const std::shared_ptr<Participant>& participant) {
        if (!participant) {
            return;
        }
        for (const auto& entry : entries_) {
            if (entry.get() == participant.get()) {
                return;
            }
        }
        entries_.push_back(participant);
    }
    void Remove(const Participant* participant) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->get() == participant) {
                entries_.erase(it);
                return;
            }
        }
    }
    // Calls each one; a copy is walked, so that a participant may register or
    // remove itself (or another) while being told.
    template <typename Call>
    void ForEach(Call&& call) const {
        const auto snapshot = entries_;
        for (const auto& entry : snapshot) {
            call(*entry);
        }
    }
    std::size_t Size() const { return entries_.size(); }

  private:
    std::vector<std::shared_ptr<Participant>> entries_;
};

class PageModeParameters {
  public:
    using PageSource = std::function<CurrentJournalPage()>;
    using ActivityStamp = std::function<void()>;

    // currentPage answers the viewer's current journal and page; stampActivity
    // records the user's last activity time.
    PageModeParameters(PageSource currentPage, ActivityStamp stampActivity);

    // ---- Getters (the values in brackets without a current page) ----
    bool IsUserGridVisible() const;                   // (false)
    std::int32_t GetStencilShape() const;             // (1)
    std::int32_t GetStencilSnappingBehavior() const;  // (0)
    bool IsFrisketApplySymmetryOn() const;            // (true)
    std::int32_t GetFrisketShape() const;             // (5)
    std::int32_t GetFrisketClippingMode() const;      // (0)
    FrisketParams GetFrisketParams() const;           // (the viewer's defaults)

    // ---- Changers ----
    // Stores the grid's visibility into the page, marking the journal modified
    // only when it changed. Returns whether it changed; the viewer refreshes
    // the grid palette and asks for a redraw in any case. Stamps no time.
    bool SetUserGridVisible(bool visible);
    // Stores into the page (when there is one), stamps the time, then tells
    // every participant.
    void SetFrisketParams(const FrisketParams& params, FrisketTransformChangeNotificationParticipant* source);
    // The symmetry record is brought into range first (named in the debug output).
    void SetSymmetryParams(const SymmetryParams& params,
                           SymmetryTransformChangeNotificationParticipant* source);
    // A page that became current with a damaged symmetry record keeps it
    // clamped (named in the debug output; nobody is told: the overlays read
    // the page as they follow it). Returns whether it was out of range.
    bool ClampCurrentSymmetry();
    // Stores into the page, then runs republish (the viewer's overlay update)
    // when given. A call made while one runs (a stencil overlay that publishes
    // again what it was just given) does nothing. Stamps no time.
    void SetStencilParams(const StencilParams& params, const std::function<void()>& republish = {});
    // Read the page's mask shape, change one field, store it back, stamp the time.
    void ToggleFrisketApplySymmetry();
    void SetFrisketClippingMode(std::int32_t mode);
    // Stamps the time and tells every paper participant.
    void NotifyPaperOverlayChanged(const PaperParams& paper,
                                   PaperTransformChangeNotificationParticipant* source);

    // ---- Registries ----
    void AddFrisketParamsParticipant(const std::shared_ptr<FrisketTransformChangeNotificationParticipant>& p);
    void RemoveFrisketParamsParticipant(const FrisketTransformChangeNotificationParticipant* p);
    void AddSymmetryParamsParticipant(
        const std::shared_ptr<SymmetryTransformChangeNotificationParticipant>& p);
    void RemoveSymmetryParamsParticipant(const SymmetryTransformChangeNotificationParticipant* p);
    void AddPaperOverlayParticipant(const std::shared_ptr<PaperTransformChangeNotificationParticipant>& p);
    void RemovePaperOverlayParticipant(const PaperTransformChangeNotificationParticipant* p);

  private:
    // The page's mask shape, or the defaults the viewer reads into before a page exists.
    FrisketParams ReadFrisket(const CurrentJournalPage& current) const;

    PageSource currentPage_;
    ActivityStamp stampActivity_;
    ParticipantRegistry<FrisketTransformChangeNotificationParticipant> frisket_;
    ParticipantRegistry<SymmetryTransformChangeNotificationParticipant> symmetry_;
    ParticipantRegistry<PaperTransformChangeNotificationParticipant> paper_;
    bool storingStencil_ = false;
};

}  // namespace tamborelle
