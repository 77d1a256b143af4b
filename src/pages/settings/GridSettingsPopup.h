// The page's user grid: the unit (pixels, millimetres, inches, percent of
// the page), the cell size, the divisions of a cell and the two line colours
// with their opacities. Whether the grid shows is the grid palette's switch.
// Opened beside the palette's settings icon.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QString>
#include <cstdint>

#include "markup/ElementStates.h"
#include "markup/PageBase.h"
#include "pages/settings/DrawingAidsLink.h"
#include "pages/settings/PageRecordPopup.h"

namespace tamborelle::pages {

// The cell size converted from the grid's unit to another (an index outside
// 0 to 3 is pixels) for a page of that size and resolution; a cell in percent
// is kept as a fraction of the page side. Square cells in percent take the
// smaller fraction for both axes (the longer side's), the way the conversions
// out of percent read them.
void ConvertCellSize(UserGridParams& grid, std::uint32_t toUnit, const AidPageSize& page);

// The colour a picker shows for a line colour and its opacity, and back.
QColor PickerColorOf(const TRGBColor& color, float opacity);

class GridSettingsPopup : public tamborelle::markup::PageBase {
    Q_OBJECT
    QML_NAMED_ELEMENT(GridSettingsPopup)
    QML_UNCREATABLE("pages are made by their hosts")
    Q_PROPERTY(
        double GetGridSettingsPopupBorderHeight READ GetGridSettingsPopupBorderHeight NOTIFY elementsChanged)
    Q_PROPERTY(
        double GetGridSettingsPopupBorderWidth READ GetGridSettingsPopupBorderWidth NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ContainerState* PopupBorder READ PopupBorder NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::ComboBoxState* GridUnitsComboBox READ GridUnitsComboBox NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::NumberBoxState* GridCellSizeBox READ GridCellSizeBox NOTIFY elementsChanged)
    Q_PROPERTY(
        tamborelle::markup::NumberBoxState* GridDivisionsBox READ GridDivisionsBox NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ColorPickerState* PrimaryColorPicker READ PrimaryColorPicker NOTIFY
                   elementsChanged)
    Q_PROPERTY(tamborelle::markup::ColorPickerState* SecondaryColorPicker READ SecondaryColorPicker NOTIFY
                   elementsChanged)
    Q_PROPERTY(tamborelle::markup::SliderState* PrimaryOpacitySlider READ PrimaryOpacitySlider NOTIFY
                   elementsChanged)
    Q_PROPERTY(tamborelle::markup::SliderState* SecondaryOpacitySlider READ SecondaryOpacitySlider NOTIFY
                   elementsChanged)
    Q_PROPERTY(QString TitleCaption READ TitleCaption CONSTANT)
    Q_PROPERTY(QString CellSizeCaption READ CellSizeCaption CONSTANT)
    Q_PROPERTY(QString DivisionsCaption READ DivisionsCaption CONSTANT)
    Q_PROPERTY(QString PrimaryCaption READ PrimaryCaption CONSTANT)
    Q_PROPERTY(QString SecondaryCaption READ SecondaryCaption CONSTANT)
    Q_PROPERTY(QString OpacityCaption READ OpacityCaption CONSTANT)

  public:
    enum Connection {
        kPopupBorder = 2,
        kGridUnitsComboBox,
        kGridCellSizeBox,
        kGridDivisionsBox,
        kPrimaryColorPicker,
        kSecondaryColorPicker,
        kPrimaryOpacitySlider,
        kSecondaryOpacitySlider,
    };

    explicit GridSettingsPopup(DrawingAidsEngine& engine, QObject* parent = nullptr);

    markup::ContainerState* PopupBorder() const { return Named<markup::ContainerState>(kPopupBorder); }
    markup::ComboBoxState* GridUnitsComboBox() const {
        return Named<markup::ComboBoxState>(kGridUnitsComboBox);
    }
    markup::NumberBoxState* GridCellSizeBox() const {
        return Named<markup::NumberBoxState>(kGridCellSizeBox);
    }
    markup::NumberBoxState* GridDivisionsBox() const {
        return Named<markup::NumberBoxState>(kGridDivisionsBox);
    }
    markup::ColorPickerState* PrimaryColorPicker() const {
        return Named<markup::ColorPickerState>(kPrimaryColorPicker);
    }
    markup::ColorPickerState* SecondaryColorPicker() const {
        return Named<markup::ColorPickerState>(kSecondaryColorPicker);
    }
    markup::SliderState* PrimaryOpacitySlider() const {
        return Named<markup::SliderState>(kPrimaryOpacitySlider);
    }
    markup::SliderState* SecondaryOpacitySlider() const {
        return Named<markup::SliderState>(kSecondaryOpacitySlider);
    }
    double GetGridSettingsPopupBorderHeight() const { return PopupBorder()->height(); }
    double GetGridSettingsPopupBorderWidth() const { return PopupBorder()->width(); }
    QString TitleCaption() const;
    QString CellSizeCaption() const;
    QString DivisionsCaption() const;
    QString PrimaryCaption() const;
    QString SecondaryCaption() const;
    QString OpacityCaption() const;

    void LoadSettings();
    void ShowCellSize();
    void ShowUnits();
    void ShowDivisions();
    void ShowColors();

    void OnUnitsChanged(int index);
    void OnCellSizeChanged(double value);
    void OnDivisionsChanged(double value);
    // primary: the first line colour, else the second.
    void OnColorChanged(bool primary, const QColor& color);
    void OnOpacityChanged(bool primary, double percent);

  protected:
    void OnLoaded() override { LoadSettings(); }
    void OnUnloaded() override { grid_.Release(); }

  private:
    // The journal's page, or the stand-in sizes without one.
    AidPageSize PageSize() const;

    PageRecordPopup<UserGridParams> grid_;
};

}  // namespace tamborelle::pages
