// The part every drawing-aid settings popup shares: the journal and page taken
// at the opening, a working copy of the page's record, the snapshot the
// restore button goes back to, and the store: the whole working copy into the
// page (under the journal's lock, inside DrawingAidPage::Store), then the
// aid's notice once the lock is let go.
#pragma once

#include <memory>
#include <utility>

#include "pages/settings/DrawingAidsLink.h"

namespace tamborelle::pages {

// The angle and centre of a record, the fields the restore button takes back.
struct AidPosition {
    float* angle;
    float* x;
    float* y;
};
inline AidPosition PositionOf(FrisketParams& p) {
    return {&p.angle, &p.centreX, &p.centreY};
}
inline AidPosition PositionOf(StencilParams& p) {
    return {&p.Angle, &p.CentreX, &p.CentreY};
}
inline AidPosition PositionOf(SymmetryParams& p) {
    return {&p.angle, &p.centerX, &p.centerY};
}

// What a popup's own code asks of its record, whatever the record.
class PageRecordSession {
  public:
    virtual ~PageRecordSession() = default;
    // Takes the viewer's current journal and page and reads the page's record
    // into the working copy (kept as it was without a page).
    virtual void Load() = 0;
    // Lets the journal and page go (a closed popup holds nothing of them).
    virtual void Release() = 0;
    virtual bool HasJournal() const = 0;
    virtual bool HasPage() const = 0;
    virtual AidPageSize Size() const = 0;
    virtual void ReadBack() = 0;
    // The working copy into the page, then the notice; nothing without a page.
    // Returns whether it was stored.
    virtual bool Store() = 0;
    // The store without the notice (the caller sends it when it is ready).
    virtual void StoreWithoutNotice() = 0;
    virtual void TakeSnapshot() = 0;
    // The angle and centre of the snapshot back into the working copy (a
    // record without a position keeps everything).
    virtual void RestorePosition() = 0;
    // Angle 0 and the centre of the journal's page, stored, then read back
    // (the page may have clamped it). Nothing without a page.
    virtual void Centre() = 0;
};

template <typename Record>
class PageRecordPopup final : public PageRecordSession {
  public:
    PageRecordPopup(DrawingAidsEngine& engine, DrawingAid aid, Record initial = Record{})
        : engine_(engine), aid_(aid), working_(std::move(initial)), snapshot_(working_) {}

    void Load() override {
        page_ = engine_.CurrentPage();
        ReadBack();
    }
    void Release() override { page_.reset(); }

    bool HasJournal() const override { return page_ && page_->HasJournal(); }
    bool HasPage() const override { return page_ && page_->HasPage(); }
    AidPageSize Size() const override { return HasJournal() ? page_->Size() : AidPageSize{}; }

    Record& Working() { return working_; }
    const Record& Working() const { return working_; }
    void ReadBack() override {
        if (HasPage()) {
            page_->Read(working_);
        }
    }
    bool Store() override {
        if (!HasPage()) {
            return false;
        }
        page_->Store(working_);
        engine_.NotifySettingsChanged(aid_);
        return true;
    }

    void StoreWithoutNotice() override {
        if (HasPage()) {
            page_->Store(working_);
        }
    }

    void TakeSnapshot() override { snapshot_ = working_; }
    const Record& Snapshot() const { return snapshot_; }
    void RestorePosition() override {
        if constexpr (kHasPosition) {
            AidPosition to = PositionOf(working_);
            AidPosition from = PositionOf(snapshot_);
            *to.angle = *from.angle;
            *to.x = *from.x;
            *to.y = *from.y;
        }
    }
    void Centre() override {
        if constexpr (kHasPosition) {
            if (!HasPage()) {
                return;
            }
            const AidPageSize size = Size();
            AidPosition at = PositionOf(working_);
            *at.angle = 0.0f;
            *at.x = static_cast<float>(size.width) * 0.5f;
            *at.y = static_cast<float>(size.height) * 0.5f;
            Store();
            ReadBack();
        }
    }

  private:
    static constexpr bool kHasPosition = requires(Record & r) { PositionOf(r); };

    DrawingAidsEngine& engine_;
    DrawingAid aid_;
    std::shared_ptr<DrawingAidPage> page_;
    Record working_;
    Record snapshot_;
};

}  // namespace tamborelle::pages
