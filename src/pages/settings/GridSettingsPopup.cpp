/*
 * Lets the user edit the page's grid through a working copy of its record, held in grid_.
 * LoadSettings reads the record and the Show methods copy it into the controls; the On handlers go
 * the other way, changing the record, storing it and calling a Show method again so that the
 * controls show what was kept. The Show methods set values under a Filling guard, because those
 * same values are hooked to the handlers. Without a page the handlers do nothing. Cell sizes are
 * stored in the grid's own unit, and a change of unit converts them by way of pixels.
 */
#include "pages/settings/GridSettingsPopup.h"

#include <algorithm>
#include <cmath>

#include "markup/Texts.h"

namespace tamborelle::pages {

using markup::HandlerKind;

namespace {

constexpr double kMillimetresPerInch = 25.4;
// A rounded reciprocal of the constant above, so millimetres turned to pixels and back agree to
// about seven digits and not exactly: 25.4 * 0.03937008 is 1.000000032.
constexpr double kInchesPerMillimetre = 0.03937008;
// Without a journal: the sizes the cell-size range is worked out with.
constexpr AidPageSize kStandInPage{1024, 1024, 96};

// Relies on kPageWidthFraction being the highest unit number. Anything above it is read as pixels,
// so an unknown unit in a record still gives a usable size.
std::uint32_t KnownUnit(std::uint32_t unit) {
    return unit <= UserGridParams::kPageWidthFraction ? unit : UserGridParams::kPixels;
}

// A cell size in the unit as pixels along a page side of `side` pixels.
double ToPixels(double value, std::uint32_t unit, double side, double dpi) {
    switch (KnownUnit(unit)) {
        case UserGridParams::kMillimetres:
            // 10 mm at 96 dpi is 10 * 96 * 0.03937008, about 37.8 pixels.
            return value * dpi * kInchesPerMillimetre;
        case UserGridParams::kInches:
            return value * dpi;
        case UserGridParams::kPageWidthFraction:
            return value * side;
        default:
            return value;
    }
}

// The inverse of ToPixels. dpi is a divisor here, so the caller must pass one above zero.
double FromPixels(double pixels, std::uint32_t unit, double side, double dpi) {
    switch (KnownUnit(unit)) {
        case UserGridParams::kMillimetres:
            return pixels / dpi * kMillimetresPerInch;
        case UserGridParams::kInches:
            return pixels / dpi;
        case UserGridParams::kPageWidthFraction:
            // A page side of zero gives 0 instead of a division by zero.
            return side > 0.0 ? pixels / side : 0.0;
        default:
            return pixels;
    }
}

// Rounds to the nearest byte and clamps: 0.5 gives 128, and 1.0 reaches 255.5, which is cut to
// 255.
int ChannelByte(float channel) {
    return std::clamp(static_cast<int>(channel * 255.0f + 0.5f), 0, 255);
}

}  // namespace

// Changes only the spacings. grid.unit must still hold the old unit on entry, and the caller sets
// the new one afterwards. Equal units leave the spacings untouched, so no rounding creeps in.
void ConvertCellSize(UserGridParams& grid, std::uint32_t toUnit, const AidPageSize& page) {
    const std::uint32_t from = KnownUnit(grid.unit);
    const std::uint32_t to = KnownUnit(toUnit);
    if (from == to) {
        return;
    }
    const double w = page.width;
    const double h = page.height;
    const double d = page.dpi > 0 ? page.dpi : kStandInPage.dpi;
    const bool square = grid.square != 0;
    // A square cell in percent is a fraction of the longer side, for both axes.
    const bool squarePercent = square && from == UserGridParams::kPageWidthFraction;
    // On a 1000 by 500 page a square cell of 0.1 is 0.1 * 1000 = 100 pixels on both axes.
    // Measuring y against the height would give 50 and the cell would no longer be square.
    const double x = ToPixels(grid.spacingX, from, squarePercent ? std::max(w, h) : w, d);
    const double y = squarePercent ? x : ToPixels(grid.spacingY, from, h, d);
    grid.spacingX = FromPixels(x, to, w, d);
    grid.spacingY = FromPixels(y, to, h, d);
    // The way back for that cell: 100 / 1000 is 0.1 and 100 / 500 is 0.2. The smaller one is the
    // fraction of the longer side, so 0.1 returns unchanged.
    if (square && to == UserGridParams::kPageWidthFraction) {
        grid.spacingX = grid.spacingY = std::min(grid.spacingX, grid.spacingY);
    }
}

// The opacity is cut off where the colour channels are rounded, so 0.5 becomes alpha 127 but
// channel value 128.
QColor PickerColorOf(const TRGBColor& color, float opacity) {
    return QColor(ChannelByte(color.red), ChannelByte(color.green), ChannelByte(color.blue),
                  std::clamp(static_cast<int>(opacity * 255.0f), 0, 255));
}

GridSettingsPopup::GridSettingsPopup(DrawingAidsEngine& engine, QObject* parent)
    : PageBase(QStringLiteral("GridSettingsPopup"), parent), grid_(engine, DrawingAid::Grid) {
    // GetGridSettingsPopupBorderHeight and GetGridSettingsPopupBorderWidth read their values from
    // this element.
    Declare<markup::ContainerState>(kPopupBorder, QStringLiteral("PopupBorder"))->setSize(420.0, 480.0);
    // The items must stand in the order of the unit numbers, because OnUnitsChanged casts the
    // index to a unit and ShowUnits casts the unit to an index.
    Declare<markup::ComboBoxState>(kGridUnitsComboBox, QStringLiteral("GridUnitsComboBox"),
                                   [this](markup::ComboBoxState& c) {
                                       Hook(c, &markup::ComboBoxState::selectionChanged, HandlerKind::Value,
                                            [this](int index) { OnUnitsChanged(index); });
                                   })
        ->setItems({markup::Text("AidUnitPixels_Cpp"), markup::Text("AidUnitMillimetres_Cpp"),
                    markup::Text("AidUnitInches_Cpp"), markup::Text("AidUnitPercent_Cpp")});
    auto* cell = Declare<markup::NumberBoxState>(
        kGridCellSizeBox, QStringLiteral("GridCellSizeBox"), [this](markup::NumberBoxState& b) {
            Hook(b, &markup::NumberBoxState::valueChanged, HandlerKind::Value,
                 [this](double, double v) { OnCellSizeChanged(v); });
        });
    cell->SetFractionDigits(2);
    cell->SetIncrement(0.01);
    auto* divisions = Declare<markup::NumberBoxState>(
        kGridDivisionsBox, QStringLiteral("GridDivisionsBox"), [this](markup::NumberBoxState& b) {
            Hook(b, &markup::NumberBoxState::valueChanged, HandlerKind::Value,
                 [this](double, double v) { OnDivisionsChanged(v); });
        });
    divisions->SetFractionDigits(0);
    divisions->SetIncrement(1.0);
    divisions->setMaximum(UserGridGeometry::kMaximumSubdivisions);
    // primary is captured by value in the inner lambdas, since the handlers run long after this
    // helper has returned.
    const auto colour = [this](int id, const char* name, bool primary) {
        Declare<markup::ColorPickerState>(
            id, QString::fromLatin1(name), [this, primary](markup::ColorPickerState& p) {
                Hook(p, &markup::ColorPickerState::colorChanged, HandlerKind::Value,
                     [this, primary](QColor, QColor c) { OnColorChanged(primary, c); });
            });
    };
    colour(kPrimaryColorPicker, "PrimaryColorPicker", true);
    colour(kSecondaryColorPicker, "SecondaryColorPicker", false);
    // The sliders run in percent while the record holds opacities from 0 to 1; the handler and
    // ShowColors convert between them.
    const auto opacity = [this](int id, const char* name, bool primary) {
        Declare<markup::SliderState>(id, QString::fromLatin1(name), [this, primary](markup::SliderState& s) {
            Hook(s, &markup::SliderState::valueChanged, HandlerKind::Value,
                 [this, primary](double, double v) { OnOpacityChanged(primary, v); });
        })->setMaximum(100.0);
    };
    opacity(kPrimaryOpacitySlider, "PrimaryOpacitySlider", true);
    opacity(kSecondaryOpacitySlider, "SecondaryOpacitySlider", false);
}

QString GridSettingsPopup::TitleCaption() const {
    return markup::Text("AidGridTitle_Cpp");
}
QString GridSettingsPopup::CellSizeCaption() const {
    return markup::Text("AidCellSize_Cpp");
}
QString GridSettingsPopup::DivisionsCaption() const {
    return markup::Text("AidDivisions_Cpp");
}
QString GridSettingsPopup::PrimaryCaption() const {
    return markup::Text("AidPrimaryLines_Cpp");
}
QString GridSettingsPopup::SecondaryCaption() const {
    return markup::Text("AidSecondaryLines_Cpp");
}
QString GridSettingsPopup::OpacityCaption() const {
    return markup::Text("AidOpacity_Cpp");
}

AidPageSize GridSettingsPopup::PageSize() const {
    return grid_.HasPage() ? grid_.Size() : kStandInPage;
}

// The record is loaded first, as all the Show methods read the working copy. Without a page the
// controls are disabled, and the divisions, colours and opacities keep what they showed before.
void GridSettingsPopup::LoadSettings() {
    // Stays in force over the whole load; the Show methods each nest a guard of their own inside
    // it.
    const Filling loading(*this);
    grid_.Load();
    ShowCellSize();
    ShowUnits();
    ShowDivisions();
    ShowColors();
    const bool on = grid_.HasPage();
    for (markup::ElementState* element : std::initializer_list<markup::ElementState*>{
             GridUnitsComboBox(), GridCellSizeBox(), GridDivisionsBox(), PrimaryColorPicker(),
             SecondaryColorPicker(), PrimaryOpacitySlider(), SecondaryOpacitySlider()}) {
        element->setEnabled(on);
    }
}

void GridSettingsPopup::ShowCellSize() {
    const Filling quiet(*this);
    const UserGridParams& grid = grid_.Working();
    const std::uint32_t unit = grid_.HasPage() ? KnownUnit(grid.unit) : UserGridParams::kMillimetres;
    const AidPageSize page = PageSize();
    const double longer = std::max(page.width, page.height);
    const double dpi = page.dpi > 0 ? page.dpi : kStandInPage.dpi;
    double maximum = longer;
    if (unit == UserGridParams::kMillimetres) {
        maximum = longer / dpi * kMillimetresPerInch;
    } else if (unit == UserGridParams::kInches) {
        maximum = longer / dpi;
    } else if (unit == UserGridParams::kPageWidthFraction) {
        maximum = 100.0;
    }
    markup::NumberBoxState& box = *GridCellSizeBox();
    // The limits go in before the value, so that after a change of unit the new value is not set
    // against the old unit's range.
    box.setMaximum(maximum);
    if (!grid_.HasPage()) {
        box.setMinimum(0.0);
        return;
    }
    const bool inches = unit == UserGridParams::kInches;
    box.setMinimum(inches ? 0.1 : 0.5);
    box.setStepFrequency(inches ? 0.1 : 1.0);
    // One box stands for both axes and shows spacingX. Percent is stored as a fraction: 0.05 shows
    // as 5.
    box.setValue(unit == UserGridParams::kPageWidthFraction ? grid.spacingX * 100.0 : grid.spacingX);
}

void GridSettingsPopup::ShowUnits() {
    const Filling quiet(*this);
    const std::uint32_t unit = grid_.Working().unit;
    GridUnitsComboBox()->setSelectedIndex(unit <= UserGridParams::kPageWidthFraction ? static_cast<int>(unit)
                                                                                     : 0);
}

void GridSettingsPopup::ShowDivisions() {
    if (!grid_.HasPage()) {
        return;
    }
    const Filling quiet(*this);
    // Shows spacing divisions of the x axis only; OnDivisionsChanged writes both axes alike.
    GridDivisionsBox()->setValue(std::trunc(grid_.Working().subdivisionsX));
}

void GridSettingsPopup::ShowColors() {
    if (!grid_.HasPage()) {
        return;
    }
    const Filling quiet(*this);
    const UserGridParams& grid = grid_.Working();
    PrimaryColorPicker()->setColor(PickerColorOf(grid.majorColor, grid.majorLineA));
    SecondaryColorPicker()->setColor(PickerColorOf(grid.minorColor, grid.minorLineA));
    // The same opacity shows twice, as the picker's alpha and as the slider's percent.
    PrimaryOpacitySlider()->setValue(static_cast<double>(grid.majorLineA) * 100.0);
    SecondaryOpacitySlider()->setValue(static_cast<double>(grid.minorLineA) * 100.0);
}

void GridSettingsPopup::OnUnitsChanged(int index) {
    if (!grid_.HasPage()) {
        return;
    }
    // An index outside the list, such as -1 for no selection, counts as pixels.
    const std::uint32_t to = index >= 0 && index <= static_cast<int>(UserGridParams::kPageWidthFraction)
                                 ? static_cast<std::uint32_t>(index)
                                 : UserGridParams::kPixels;
    UserGridParams& grid = grid_.Working();
    // Must come before the unit is overwritten, as the conversion reads the old one from the grid.
    // At 96 dpi, 96 pixels become 1 inch.
    ConvertCellSize(grid, to, grid_.Size());
    grid.unit = to;
    // The same grid in another unit: nothing to draw again.
    grid_.StoreWithoutNotice();
    // The range, the step and the number in the box all depend on the unit.
    ShowCellSize();
}

// NaN, a box without a number, stores nothing, and the last line puts the current size back. A
// number is written to both axes; in percent, 5 is stored as 0.05.
void GridSettingsPopup::OnCellSizeChanged(double value) {
    if (!grid_.HasPage()) {
        return;
    }
    if (!std::isnan(value)) {
        UserGridParams& grid = grid_.Working();
        const double size = grid.unit == UserGridParams::kPageWidthFraction ? value / 100.0 : value;
        grid.spacingX = grid.spacingY = static_cast<float>(size);
        grid_.Store();
    }
    ShowCellSize();
}

void GridSettingsPopup::OnDivisionsChanged(double value) {
    if (!grid_.HasPage()) {
        return;
    }
    if (!std::isnan(value)) {
        // Whole divisions: the box shows at once what is stored.
        UserGridParams& grid = grid_.Working();
        // Cuts toward zero, so 4.7 is stored as 4.
        grid.subdivisionsX = grid.subdivisionsY = std::trunc(value);
        grid_.Store();
    }
    ShowDivisions();
}

// The picker's alpha is stored as the line's opacity, so choosing a colour can move the opacity
// slider as well; ShowColors brings it in line.
void GridSettingsPopup::OnColorChanged(bool primary, const QColor& color) {
    if (!grid_.HasPage()) {
        return;
    }
    UserGridParams& grid = grid_.Working();
    TRGBColor& rgb = primary ? grid.majorColor : grid.minorColor;
    rgb = TRGBColor(static_cast<float>(color.red()) / 255.0f, static_cast<float>(color.green()) / 255.0f,
                    static_cast<float>(color.blue()) / 255.0f);
    (primary ? grid.majorLineA : grid.minorLineA) = static_cast<float>(color.alpha()) / 255.0f;
    grid_.Store();
    ShowColors();
}

// Changes the opacity and leaves the colour alone. 25 is stored as 0.25, and ShowColors then gives
// the picker alpha 63.
void GridSettingsPopup::OnOpacityChanged(bool primary, double percent) {
    if (!grid_.HasPage()) {
        return;
    }
    UserGridParams& grid = grid_.Working();
    (primary ? grid.majorLineA : grid.minorLineA) =
        static_cast<float>(std::clamp(percent, 0.0, 100.0) / 100.0);
    grid_.Store();
    ShowColors();
}

}  // namespace tamborelle::pages
