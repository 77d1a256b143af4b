// A page's four drawing-aid records in memory behind the popups' engine
// interface: the journal's size, the stores counted, the viewer's switches
// (those that live in the page's records flip them there, as the viewer
// does) and every notice and palette refresh recorded in order.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pages/settings/DrawingAidsLink.h"

namespace tamborelle::pages::test {

// Tests write the record fields directly to play changes made elsewhere; only Store() raises the
// counter, so stores measures what the popup itself wrote.
struct FakeAidPage final : DrawingAidPage {
    bool journal = true;
    bool page = true;
    AidPageSize size{1024, 720, 96};
    FrisketParams mask;
    StencilParams stencil;
    SymmetryParams symmetry;
    UserGridParams grid;
    int stores = 0;

    bool HasJournal() const override { return journal; }
    // Without a journal there can be no page, whatever the page flag says.
    bool HasPage() const override { return journal && page; }
    // A journal without a page still reports its size; only a missing journal gives zeros.
    AidPageSize Size() const override { return journal ? size : AidPageSize{0, 0, 0}; }
    // Each Read copies the record out, so the caller's copy goes stale when the page's record
    // changes afterwards.
    void Read(FrisketParams& out) const override { out = mask; }
    void Read(StencilParams& out) const override { out = stencil; }
    void Read(SymmetryParams& out) const override { out = symmetry; }
    void Read(UserGridParams& out) const override { out = grid; }
    void Store(const FrisketParams& p) override {
        mask = p;
        ++stores;
    }
    void Store(const StencilParams& p) override {
        stencil = p;
        ++stores;
    }
    void Store(const SymmetryParams& p) override {
        symmetry = p;
        ++stores;
    }
    bool Store(const UserGridParams& p) override {
        // Compared before the assignment, as afterwards the two would be equal. A store of an
        // equal grid returns false but is still counted.
        const bool changed = !(grid == p);
        grid = p;
        ++stores;
        return changed;
    }
};

struct FakeAidsEngine final : DrawingAidsEngine {
    // Kept under its concrete type so that tests reach the records, and shared so that they can
    // count who holds the page.
    std::shared_ptr<FakeAidPage> page = std::make_shared<FakeAidPage>();
    std::map<AidSwitch, bool> switches;
    std::vector<std::string> calls;

    static const char* Name(DrawingAid aid) {
        switch (aid) {
            case DrawingAid::Mask:
                return "mask";
            case DrawingAid::Stencil:
                return "stencil";
            case DrawingAid::Symmetry:
                return "symmetry";
            case DrawingAid::Grid:
                break;
        }
        // Reached for the grid, whose case only breaks, so that the function returns a name on
        // every path.
        return "grid";
    }

    std::shared_ptr<DrawingAidPage> CurrentPage() override { return page; }
    double WindowHeight() override { return 700.0; }
    void NotifySettingsChanged(DrawingAid aid) override {
        calls.push_back(std::string("notify ") + Name(aid));
    }
    void RefreshControls(DrawingAid aid) override { calls.push_back(std::string("palette ") + Name(aid)); }
    // Switches backed by a record are read from the page each time, so direct changes to the
    // record show at once. The others come from the map, where asking for an unknown one inserts
    // it as off.
    bool IsOn(AidSwitch which) override {
        switch (which) {
            case AidSwitch::MaskVisible:
                return page->mask.visible;
            case AidSwitch::MaskApplySymmetry:
                return page->mask.applySymmetry;
            case AidSwitch::SymmetryClip:
                return page->symmetry.limitToSector != 0;
            case AidSwitch::SymmetryOn:
                return page->symmetry.enabled != 0;
            default:
                return switches[which];
        }
    }
    void Toggle(AidSwitch which) override {
        // Recorded before the flip and without the switch's name; a test tells which one it was by
        // the state it changed.
        calls.push_back("toggle");
        switch (which) {
            case AidSwitch::MaskVisible:
                // Changes the record in place without Store(), so the store count stays as it was
                // and the popup's copy is now behind.
                page->mask.visible = !page->mask.visible;
                break;
            case AidSwitch::MaskApplySymmetry:
                page->mask.applySymmetry = !page->mask.applySymmetry;
                break;
            case AidSwitch::SymmetryClip:
                // The field is a number, so any non-zero value counts as on and goes to 0.
                page->symmetry.limitToSector = page->symmetry.limitToSector != 0 ? 0 : 1;
                break;
            default:
                switches[which] = !switches[which];
        }
    }
    // Writes the kind straight into the record, with neither a store counted nor a call recorded.
    void SetSymmetryKind(std::int32_t kind) override { page->symmetry.kind = kind; }
};

}  // namespace tamborelle::pages::test
