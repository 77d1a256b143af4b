// The dial outside page editing: one item at a time. In the journals view the
// "Journal" item opens the chosen journal on a click; in the pages view the
// "Page" item turns pages, one per 20 degrees, and a click edits the page.
#pragma once

#include <memory>

#include "dial/RadialDialMenu.h"

namespace tamborelle {

class JournalViewer;

// The scroll icon of the one-item menus, a package file.
inline constexpr const char* kDialScrollIcon = "imageassets/ZD_Icons/ZD_Dial_Scroll.png";

class JournalPickingRadialDialEventConsumer final : public RadialDialEventConsumer {
  public:
    explicit JournalPickingRadialDialEventConsumer(std::weak_ptr<JournalViewer> viewer)
        : viewer_(std::move(viewer)) {}
    bool OnButtonClicked() override;
    bool OnRotationChanged(double, bool, platform::HapticsController*) override { return true; }
    bool OnRotationChangedWithContact(double, bool, const DoublePoint&, const DoublePoint&, const DoubleRect&,
                                      platform::HapticsController*) override {
        return true;
    }

  private:
    std::weak_ptr<JournalViewer> viewer_;
};

class PageTurningRadialDialEventConsumer final : public RadialDialEventConsumer {
  public:
    explicit PageTurningRadialDialEventConsumer(std::weak_ptr<JournalViewer> viewer)
        : viewer_(std::move(viewer)) {}
    bool OnButtonClicked() override;
    // In the pages view: back for a negative delta, else forward; one page per
    // whole item step of the delta (a coalesced turn loses none), at least one.
    bool OnRotationChanged(double delta, bool, platform::HapticsController*) override;
    bool OnRotationChangedWithContact(double delta, bool buttonPressed, const DoublePoint&,
                                      const DoublePoint&, const DoubleRect&,
                                      platform::HapticsController* haptics) override {
        return OnRotationChanged(delta, buttonPressed, haptics);
    }

  private:
    std::weak_ptr<JournalViewer> viewer_;
};

class JournalPickingDialMenu final : public RadialDialMenu {
  public:
    static std::shared_ptr<JournalPickingDialMenu> Create() {
        return std::shared_ptr<JournalPickingDialMenu>(new JournalPickingDialMenu());
    }
    void BuildMenu(const std::shared_ptr<JournalViewer>& viewer,
                   platform::PlatformDialController& controller);

  private:
    JournalPickingDialMenu() = default;
    std::weak_ptr<JournalViewer> viewer_;
};

class PageTurningDialMenu final : public RadialDialMenu {
  public:
    static constexpr float kDegreesPerPage = 20.0f;
    static std::shared_ptr<PageTurningDialMenu> Create() {
        return std::shared_ptr<PageTurningDialMenu>(new PageTurningDialMenu());
    }
    void BuildMenu(const std::shared_ptr<JournalViewer>& viewer,
                   platform::PlatformDialController& controller);

  private:
    PageTurningDialMenu() = default;
    std::weak_ptr<JournalViewer> viewer_;
};

// Registers the maker that gives every viewer its dial menus (start-up).
void RegisterDialMenus();

}  // namespace tamborelle
