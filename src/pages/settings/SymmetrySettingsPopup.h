// The page's symmetry set by numbers: its kind (two mirrors, both, rotational
// and snowflake copies), the copy count, the angle and centre, and the axes'
// visibility, lock and clipping. Opened at the window's right edge.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QString>
#include <cstdint>

#include "pages/settings/AidSettingsPage.h"
#include "pages/settings/PageRecordPopup.h"

namespace tamborelle::pages {

// A control appears in three places that must agree: an id in Connection, a declaration in the
// constructor and a getter that QML reads through a property. OnLoaded fills the controls from
// symmetry_ and OnUnloaded releases it, so the refresh and edit methods belong to the time between
// the two. The control pointers are announced through elementsChanged, while the two captions are
// constant for the life of the object. QML can name the type but cannot create it.
class SymmetrySettingsPopup : public tamborelle::pages::AidSettingsPage {
    Q_OBJECT
    QML_NAMED_ELEMENT(SymmetrySettingsPopup)
    QML_UNCREATABLE("pages are made by their hosts")
    Q_PROPERTY(tamborelle::markup::ButtonState* HorizontalButton READ HorizontalButton NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ButtonState* VerticalButton READ VerticalButton NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ButtonState* MirrorBothButton READ MirrorBothButton NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ButtonState* RotationalButton READ RotationalButton NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ButtonState* SnowflakeButton READ SnowflakeButton NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* HorizontalIcon READ HorizontalIcon NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* VerticalIcon READ VerticalIcon NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* MirrorBothIcon READ MirrorBothIcon NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* RotationalIcon READ RotationalIcon NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* SnowflakeIcon READ SnowflakeIcon NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ButtonState* VisibilityButton READ VisibilityButton NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* VisibilityIcon READ VisibilityIcon NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ButtonState* LockButton READ LockButton NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* LockIcon READ LockIcon NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ButtonState* ClipButton READ ClipButton NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* ClipIcon READ ClipIcon NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::SliderState* AngleSlider READ AngleSlider NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::NumberBoxState* AngleNumberBox READ AngleNumberBox NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::SliderState* CenterXSlider READ CenterXSlider NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::NumberBoxState* CenterXNumberBox READ CenterXNumberBox NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::SliderState* CenterYSlider READ CenterYSlider NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::NumberBoxState* CenterYNumberBox READ CenterYNumberBox NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::ContainerState* SymmetryCountRow READ SymmetryCountRow NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::SliderState* CountSlider READ CountSlider NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::NumberBoxState* CountNumberBox READ CountNumberBox NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::ButtonState* SymmetryResetButton READ SymmetryResetButton NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ButtonState* SymmetryRestoreButton READ SymmetryRestoreButton NOTIFY
                   elementsChanged)
    Q_PROPERTY(QString TitleCaption READ TitleCaption CONSTANT)
    Q_PROPERTY(QString CountCaption READ CountCaption CONSTANT)

  public:
    // The ids under which the constructor declares the controls and the getters find them. Each
    // must be unique within the object, including the ids of the base classes.
    enum Connection {
        // Numbering starts where the base leaves off, so kVerticalButton is kFirstPageConnection +
        // 1 and kHorizontalIcon is kFirstPageConnection + 5. A new entry shifts those after it,
        // which is harmless as long as code uses the names and not the numbers.
        kHorizontalButton = kFirstPageConnection,
        kVerticalButton,
        kMirrorBothButton,
        kRotationalButton,
        kSnowflakeButton,
        kHorizontalIcon,
        kVerticalIcon,
        kMirrorBothIcon,
        kRotationalIcon,
        kSnowflakeIcon,
        kVisibilityButton,
        kVisibilityIcon,
        kLockButton,
        kLockIcon,
        kClipButton,
        kClipIcon,
        kAngleSlider,
        kAngleNumberBox,
        kCenterXSlider,
        kCenterXNumberBox,
        kCenterYSlider,
        kCenterYNumberBox,
        kSymmetryCountRow,
        kCountSlider,
        kCountNumberBox,
        kSymmetryResetButton,
        kSymmetryRestoreButton,
    };
    // Names a slider and number box pair together with the record field behind it. Cast to int it
    // is also the pair's key, from 0 for Angle to 3 for Count. A new entry needs a case in
    // ShownValue and SetField, since both treat whatever leaves their switch as the count.
    enum class Value { Angle, CenterX, CenterY, Count };

    // Declares the controls without reading the page; the record's values reach them in
    // LoadSettings.
    explicit SymmetrySettingsPopup(DrawingAidsEngine& engine, QObject* parent = nullptr);

    // The type given to Named in these getters has to match the one the constructor declared under
    // that id.
    markup::ButtonState* HorizontalButton() const { return Named<markup::ButtonState>(kHorizontalButton); }
    markup::ButtonState* VerticalButton() const { return Named<markup::ButtonState>(kVerticalButton); }
    markup::ButtonState* MirrorBothButton() const { return Named<markup::ButtonState>(kMirrorBothButton); }
    markup::ButtonState* RotationalButton() const { return Named<markup::ButtonState>(kRotationalButton); }
    markup::ButtonState* SnowflakeButton() const { return Named<markup::ButtonState>(kSnowflakeButton); }
    markup::TextState* HorizontalIcon() const { return Named<markup::TextState>(kHorizontalIcon); }
    markup::TextState* VerticalIcon() const { return Named<markup::TextState>(kVerticalIcon); }
    markup::TextState* MirrorBothIcon() const { return Named<markup::TextState>(kMirrorBothIcon); }
    markup::TextState* RotationalIcon() const { return Named<markup::TextState>(kRotationalIcon); }
    markup::TextState* SnowflakeIcon() const { return Named<markup::TextState>(kSnowflakeIcon); }
    markup::ButtonState* VisibilityButton() const { return Named<markup::ButtonState>(kVisibilityButton); }
    markup::TextState* VisibilityIcon() const { return Named<markup::TextState>(kVisibilityIcon); }
    markup::ButtonState* LockButton() const { return Named<markup::ButtonState>(kLockButton); }
    markup::TextState* LockIcon() const { return Named<markup::TextState>(kLockIcon); }
    markup::ButtonState* ClipButton() const { return Named<markup::ButtonState>(kClipButton); }
    markup::TextState* ClipIcon() const { return Named<markup::TextState>(kClipIcon); }
    markup::SliderState* AngleSlider() const { return Named<markup::SliderState>(kAngleSlider); }
    markup::NumberBoxState* AngleNumberBox() const { return Named<markup::NumberBoxState>(kAngleNumberBox); }
    markup::SliderState* CenterXSlider() const { return Named<markup::SliderState>(kCenterXSlider); }
    markup::NumberBoxState* CenterXNumberBox() const {
        return Named<markup::NumberBoxState>(kCenterXNumberBox);
    }
    markup::SliderState* CenterYSlider() const { return Named<markup::SliderState>(kCenterYSlider); }
    markup::NumberBoxState* CenterYNumberBox() const {
        return Named<markup::NumberBoxState>(kCenterYNumberBox);
    }
    // Holds the count pair, which is shown for the rotational and snowflake kinds and hidden for
    // the three mirror kinds.
    markup::ContainerState* SymmetryCountRow() const {
        return Named<markup::ContainerState>(kSymmetryCountRow);
    }
    markup::SliderState* CountSlider() const { return Named<markup::SliderState>(kCountSlider); }
    markup::NumberBoxState* CountNumberBox() const { return Named<markup::NumberBoxState>(kCountNumberBox); }
    markup::ButtonState* SymmetryResetButton() const {
        return Named<markup::ButtonState>(kSymmetryResetButton);
    }
    markup::ButtonState* SymmetryRestoreButton() const {
        return Named<markup::ButtonState>(kSymmetryRestoreButton);
    }
    QString TitleCaption() const;
    QString CountCaption() const;

    // The opening (Loaded): journal, page and record taken, every control filled.
    void LoadSettings();
    // Marks the icon of the working kind and then updates the count row, so a change of kind needs
    // only this one call.
    void RefreshTypeIcons();
    // This and the next two take their state from the engine's switches, so they have to run after
    // the Toggle and not before it.
    void RefreshClipIcon();
    void RefreshLockIcon();
    void RefreshVisibilityIcon();
    // This and ShowInSlider copy one field from the working copy into one control, and do nothing
    // without a page. The edit handlers call the one for the partner control, so that both show
    // the same number.
    void ShowInNumberBox(Value value);
    void ShowInSlider(Value value);

    // Does nothing without a page. Otherwise the working copy changes first, because both the echo
    // in the box and the store read from it.
    void OnSliderChanged(Value value, double newValue);
    // Also rewrites its own box at the end, since the stored value can differ from the typed one.
    void OnNumberBoxChanged(Value value, double newValue);
    // The kind is one of the SymmetryParams constants. The engine gets it first and the working
    // copy is then read back, so the record is not stored from here.
    void OnKindChosen(std::int32_t kind);
    // The clip flag is part of the page's record as well as an engine switch, hence the read back
    // that the lock and visibility handlers do without.
    void OnClipClicked();
    void OnLockClicked();
    void OnVisibilityClicked();
    // Works on the angle and centre; the button is disabled while there is no page.
    void OnResetClicked();
    // Puts the position back, stores it and closes the popup, in that order.
    void OnRestoreClicked();

  protected:
    // Runs on each opening, so page size, values and enabled states are taken afresh and not
    // carried over from the last page.
    void OnLoaded() override { LoadSettings(); }
    // A closed popup holds nothing of the journal and page.
    void OnUnloaded() override { symmetry_.Release(); }

  private:
    // These two turn a Value into its control through the pair key, so they work only for pairs
    // the constructor has declared.
    markup::SliderState* SliderOf(Value value) const;
    markup::NumberBoxState* NumberBoxOf(Value value) const;
    // Reads the working copy, not the control, and widens the field to the double that sliders and
    // boxes take.
    double ShownValue(Value value) const;
    // Writes value's field; the count goes to the kind's count, truncated.
    void SetField(Value value, double newValue);
    // The count row's visibility, range and value for the working kind.
    void ShowCountRow();
    // The common end of the kind, clip, lock and visibility handlers. It comes last, so that the
    // engine's refresh and notice go out when the switch and this popup's icon already agree.
    void AfterSwitch();

    // The popup's link to the page's record: a working copy that edits change, and Store to write
    // it out. HasPage is checked before value edits, because without a page there is nowhere to
    // store them.
    PageRecordPopup<SymmetryParams> symmetry_;
};

}  // namespace tamborelle::pages
