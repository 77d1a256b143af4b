// The page's mask shape set by numbers: the shared shape controls, the
// feather, the clipping side, a second pair of visibility and lock buttons,
// whether the mask follows the symmetry copies, and a header that says when
// the page's symmetry is on. Opened at the window's right edge.
#pragma once

#include "pages/settings/ShapeSettingsPopup.h"

namespace tamborelle::pages {

// The base class drives the shared controls without knowing the record type: Shape() and Feather()
// hand it access to the mask record, and the overrides below add what only this popup has. The
// Q_PROPERTY names are what QML binds to, so renaming one breaks the markup that uses it.
class FrisketSettingsPopup : public tamborelle::pages::ShapeSettingsPopup {
    Q_OBJECT
    QML_NAMED_ELEMENT(FrisketSettingsPopup)
    QML_UNCREATABLE("pages are made by their hosts")
    Q_PROPERTY(tamborelle::markup::ContainerState* HeaderPanel READ HeaderPanel NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* SymmetryHeaderPanel READ SymmetryHeaderPanel NOTIFY
                   elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::ContainerState* ShapeOptionsPanel READ ShapeOptionsPanel NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::SliderState* FeatherSlider READ FeatherSlider NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::NumberBoxState* FeatherNumberBox READ FeatherNumberBox NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ButtonState* ClipInsideButton READ ClipInsideButton NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::ButtonState* ClipOutsideButton READ ClipOutsideButton NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* ClipInsideIcon READ ClipInsideIcon NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* ClipOutsideIcon READ ClipOutsideIcon NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::ButtonState* VisibilityButton2 READ VisibilityButton2 NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* VisibilityIcon2 READ VisibilityIcon2 NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ButtonState* LockButton2 READ LockButton2 NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* LockIcon2 READ LockIcon2 NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::ButtonState* ApplySymmetryButton READ ApplySymmetryButton NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* ApplySymmetryIcon READ ApplySymmetryIcon NOTIFY elementsChanged)
    Q_PROPERTY(QString TitleCaption READ TitleCaption CONSTANT)
    Q_PROPERTY(QString SymmetryTitleCaption READ SymmetryTitleCaption CONSTANT)
    Q_PROPERTY(QString FeatherCaption READ FeatherCaption CONSTANT)

  public:
    // One id for each element this class declares. Numbering goes on from kFirstOwnConnection, so
    // that these ids stay clear of the ones the base classes use; kSymmetryHeaderPanel, for
    // example, is kFirstOwnConnection + 1. An id added here also needs a declaration in the
    // constructor and a getter.
    enum OwnConnection {
        kHeaderPanel = kFirstOwnConnection,
        kSymmetryHeaderPanel,
        kShapeOptionsPanel,
        kFeatherSlider,
        kFeatherNumberBox,
        kClipInsideButton,
        kClipOutsideButton,
        kClipInsideIcon,
        kClipOutsideIcon,
        kVisibilityButton2,
        kVisibilityIcon2,
        kLockButton2,
        kLockIcon2,
        kApplySymmetryButton,
        kApplySymmetryIcon,
    };

    // The engine is taken by reference and stays in use after construction, so it must outlive the
    // popup.
    explicit FrisketSettingsPopup(DrawingAidsEngine& engine, QObject* parent = nullptr);

    // Each getter looks its element up by id. The type given to Named must be the one the
    // constructor declared under that id, so change both together.
    markup::ContainerState* HeaderPanel() const { return Named<markup::ContainerState>(kHeaderPanel); }
    markup::ContainerState* SymmetryHeaderPanel() const {
        return Named<markup::ContainerState>(kSymmetryHeaderPanel);
    }
    markup::ContainerState* ShapeOptionsPanel() const {
        return Named<markup::ContainerState>(kShapeOptionsPanel);
    }
    markup::SliderState* FeatherSlider() const { return Named<markup::SliderState>(kFeatherSlider); }
    markup::NumberBoxState* FeatherNumberBox() const {
        return Named<markup::NumberBoxState>(kFeatherNumberBox);
    }
    markup::ButtonState* ClipInsideButton() const { return Named<markup::ButtonState>(kClipInsideButton); }
    markup::ButtonState* ClipOutsideButton() const { return Named<markup::ButtonState>(kClipOutsideButton); }
    markup::TextState* ClipInsideIcon() const { return Named<markup::TextState>(kClipInsideIcon); }
    markup::TextState* ClipOutsideIcon() const { return Named<markup::TextState>(kClipOutsideIcon); }
    markup::ButtonState* VisibilityButton2() const { return Named<markup::ButtonState>(kVisibilityButton2); }
    markup::TextState* VisibilityIcon2() const { return Named<markup::TextState>(kVisibilityIcon2); }
    markup::ButtonState* LockButton2() const { return Named<markup::ButtonState>(kLockButton2); }
    markup::TextState* LockIcon2() const { return Named<markup::TextState>(kLockIcon2); }
    markup::ButtonState* ApplySymmetryButton() const {
        return Named<markup::ButtonState>(kApplySymmetryButton);
    }
    markup::TextState* ApplySymmetryIcon() const { return Named<markup::TextState>(kApplySymmetryIcon); }
    // The captions are CONSTANT properties: QML bindings do not follow a later change of the text
    // while the popup lives.
    QString TitleCaption() const;
    QString SymmetryTitleCaption() const;
    QString FeatherCaption() const;

    // Both overrides extend the base version and must keep calling it, or the first pair of icons
    // stops following the switches.
    void RefreshVisibilityIcon() override;
    void RefreshLockIcons() override;
    void RefreshApplySymmetryIcon();
    void RefreshClippingIcons();
    // mode 0 clips inside and 1 outside; the value is stored as given, with no range check.
    void OnClippingChosen(std::int32_t mode);
    void OnApplySymmetryClicked();

  protected:
    // Built anew from the working record on each call.
    ShapeFields Shape() override { return ShapeFieldsOf(mask_.Working()); }
    // Points straight into the working record, so a write through it changes the mask at once but
    // is not stored by that alone. The pointer must not be kept beyond the life of the popup.
    float* Feather() override { return &mask_.Working().feather; }
    // Covers only the header, the symmetry and clipping icons and the clipping buttons. Feather
    // and the shape values are not filled here.
    void LoadOwnSettings() override;

  private:
    // The working copy of the mask record, shared with the base class. As a member of the derived
    // class it is destroyed before the base destructor runs, so that destructor must not touch it.
    PageRecordPopup<FrisketParams> mask_;
};

}  // namespace tamborelle::pages
