// The registry's rows: types sorted by the length of their full names (rows of
// one length in any order), each type's members and enum values following in
// the type order. The first rows are those the pages built so far and the
// registry's own checks need; each page adds its own.
#include <QColor>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QUrl>
#include <QUuid>
#include <optional>

#include "markup/TypeRegistry.h"
#include "markup/TypeRegistryInternal.h"
#include "markup/controls/ControlsSupport.h"

namespace tamborelle::markup {

namespace {

using namespace type_flags;

template <class T>
QMetaType MetaTypeOf() {
    return QMetaType::fromType<T>();
}

// The row positions, in table order.
enum Row : int32_t {
    kGuid,
    kInt32,
    kDouble,
    kObject,
    kString,
    kBoolean,
    kSystemEnum,
    kSystemValueType,
    kColor,
    kMainPage,
    kUri,
    kPage,
    kLayerDataModel,
    kControl,
    kDependencyObject,
    kImageSource,
    kNumberBox,
    kColorPicker,
    kProgressRing,
    kNullableColor,
    kColorSpectrumComponents,
    kProgressRingTemplateSettings,
    kSpinButtonPlacementMode,
    kLayerDataModelVector,
    kPaperTextureDataModelVector,
    kRowCount
};

QObject* ActivateMainPage() {
    return createInstance(u"Tamborelle.MainPage").value;
}
QObject* ActivateLayerDataModel() {
    return createInstance(u"Tamborelle.Data.LayerDataModel").value;
}
QObject* ActivateNumberBox() {
    return MakeControl(u"NumberBox");
}
QObject* ActivateColorPicker() {
    return MakeControl(u"ColorPicker");
}
QObject* ActivateProgressRing() {
    return MakeControl(u"ProgressRing");
}

constexpr int32_t kMembers = 9;
constexpr int32_t kEnumValues = 9;

// name, content, activator, collection add, dictionary add, converter, base, first member, first enum value,
// text factory, kind, flags, boxed, metatype, QML module, QML name
constexpr XamlTypeRecord kTypes[] = {
    {u"Guid", u"", nullptr, nullptr, nullptr, nullptr, kSystemValueType, 0, 0, -1, TypeKind::Metadata, kStub,
     -1, &MetaTypeOf<QUuid>, u"", u""},
    {u"Int32", u"", nullptr, nullptr, nullptr, nullptr, -1, 0, 0, -1, TypeKind::Metadata, kSystem, -1,
     &MetaTypeOf<int>, u"", u""},
    {u"Double", u"", nullptr, nullptr, nullptr, nullptr, -1, 0, 0, -1, TypeKind::Metadata, kSystem, -1,
     &MetaTypeOf<double>, u"", u""},
    {u"Object", u"", nullptr, nullptr, nullptr, nullptr, -1, 0, 0, -1, TypeKind::Metadata, kSystem, -1,
     nullptr, u"", u""},
    {u"String", u"", nullptr, nullptr, nullptr, nullptr, -1, 0, 0, -1, TypeKind::Metadata, kSystem, -1,
     &MetaTypeOf<QString>, u"", u""},
    {u"Boolean", u"", nullptr, nullptr, nullptr, nullptr, -1, 0, 0, -1, TypeKind::Metadata, kSystem, -1,
     &MetaTypeOf<bool>, u"", u""},
    {u"System.Enum", u"", nullptr, nullptr, nullptr, nullptr, kSystemValueType, 0, 0, -1, TypeKind::Metadata,
     0, -1, nullptr, u"", u""},
    {u"System.ValueType", u"", nullptr, nullptr, nullptr, nullptr, kObject, 0, 0, -1, TypeKind::Metadata, 0,
     -1, nullptr, u"", u""},
    {u"Windows.UI.Color", u"", nullptr, nullptr, nullptr, nullptr, kSystemValueType, 0, 0, -1,
     TypeKind::Metadata, 0, -1, &MetaTypeOf<QColor>, u"", u""},
    {u"Tamborelle.MainPage", u"", &ActivateMainPage, nullptr, nullptr, nullptr, kPage, 0, 0, -1,
     TypeKind::Custom, kLocal, -1, nullptr, u"", u""},
    {u"Windows.Foundation.Uri", u"", nullptr, nullptr, nullptr, nullptr, -1, 0, 0, -1, TypeKind::Metadata,
     kSystem, -1, &MetaTypeOf<QUrl>, u"", u""},
    {u"Windows.UI.Xaml.Controls.Page", u"", nullptr, nullptr, nullptr, nullptr, -1, 0, 0, -1,
     TypeKind::Metadata, kSystem, -1, nullptr, u"", u""},
    {u"Tamborelle.Data.LayerDataModel", u"", &ActivateLayerDataModel, nullptr, nullptr, nullptr, kObject, 0,
     0, -1, TypeKind::Custom, kLocal | kBindable, -1, nullptr, u"", u""},
    {u"Windows.UI.Xaml.Controls.Control", u"", nullptr, nullptr, nullptr, nullptr, -1, 0, 0, -1,
     TypeKind::Metadata, kSystem, -1, nullptr, u"", u""},
    {u"Windows.UI.Xaml.DependencyObject", u"", nullptr, nullptr, nullptr, nullptr, -1, 0, 0, -1,
     TypeKind::Metadata, kSystem, -1, nullptr, u"", u""},
    // An image shown through the engine's image provider (image://engine/...).
    {u"Windows.UI.Xaml.Media.ImageSource", u"", nullptr, nullptr, nullptr, nullptr, -1, 0, 0, -1,
     TypeKind::Metadata, kSystem, -1, &MetaTypeOf<QUrl>, u"", u""},
    {u"Microsoft.UI.Xaml.Controls.NumberBox", u"", &ActivateNumberBox, nullptr, nullptr, nullptr, kControl, 0,
     0, -1, TypeKind::Metadata, 0, -1, nullptr, u"Tamborelle.Controls", u"NumberBox"},
    {u"Microsoft.UI.Xaml.Controls.ColorPicker", u"", &ActivateColorPicker, nullptr, nullptr, nullptr,
     kControl, 4, 0, -1, TypeKind::Metadata, 0, -1, nullptr, u"Tamborelle.Controls", u"ColorPicker"},
    {u"Microsoft.UI.Xaml.Controls.ProgressRing", u"", &ActivateProgressRing, nullptr, nullptr, nullptr,
     kControl, 7, 0, -1, TypeKind::Metadata, 0, -1, nullptr, u"Tamborelle.Controls", u"ProgressRing"},
    {u"Windows.Foundation.IReference`1<Windows.UI.Color>", u"", nullptr, nullptr, nullptr, nullptr, -1,
     kMembers, 0, -1, TypeKind::Metadata, kStub, kColor, &MetaTypeOf<std::optional<QColor>>, u"", u""},
    {u"Microsoft.UI.Xaml.Controls.ColorSpectrumComponents", u"", nullptr, nullptr, nullptr, &ConvertEnumText,
     kSystemEnum, kMembers, 0, -1, TypeKind::Metadata, 0, -1, &MetaTypeOf<int>, u"", u""},
    {u"Microsoft.UI.Xaml.Controls.ProgressRingTemplateSettings", u"", nullptr, nullptr, nullptr, nullptr,
     kDependencyObject, kMembers, 6, -1, TypeKind::Metadata, kStub, -1, nullptr, u"", u""},
    {u"Microsoft.UI.Xaml.Controls.NumberBoxSpinButtonPlacementMode", u"", nullptr, nullptr, nullptr,
     &ConvertEnumText, kSystemEnum, kMembers, 6, -1, TypeKind::Metadata, 0, -1, &MetaTypeOf<int>, u"", u""},
    {u"Windows.Foundation.Collections.IObservableVector`1<Tamborelle.Data.LayerDataModel>", u"", nullptr,
     &AppendToList, nullptr, nullptr, -1, kMembers, kEnumValues, -1, TypeKind::Metadata, kStub, -1, nullptr,
     u"", u""},
    {u"Windows.Foundation.Collections.IObservableVector`1<Tamborelle.Data.PaperTextureDataModel>", u"",
     nullptr, &AppendToList, nullptr, nullptr, -1, kMembers, kEnumValues, -1, TypeKind::Metadata, kStub, -1,
     nullptr, u"", u""},
    // The closing record: only its first member and first enum value are read.
    {u"", u"", nullptr, nullptr, nullptr, nullptr, -1, kMembers, kEnumValues, -1, TypeKind::Primitive, 0, -1,
     nullptr, u"", u""},
};

// name, Qt property, value type, target type, read-only, dependency property, attachable
constexpr XamlMemberRecord kMemberRecords[] = {
    {u"Value", "value", kDouble, -1, false, true, false},
    {u"Minimum", "minimum", kDouble, -1, false, true, false},
    {u"Maximum", "maximum", kDouble, -1, false, true, false},
    {u"SpinButtonPlacementMode", "spinButtonPlacement", kSpinButtonPlacementMode, -1, false, true, false},
    {u"Color", "color", kColor, -1, false, true, false},
    {u"IsAlphaEnabled", "alphaEnabled", kBoolean, -1, false, true, false},
    {u"ColorSpectrumComponents", "spectrumComponents", kColorSpectrumComponents, -1, false, true, false},
    {u"IsActive", "isActive", kBoolean, -1, false, true, false},
    {u"TemplateSettings", "templateSettings", kProgressRingTemplateSettings, -1, true, true, false},
};

constexpr XamlEnumValueRecord kEnumValueRecords[] = {
    {u"HueValue", 0},      {u"ValueHue", 1},        {u"HueSaturation", 2},
    {u"SaturationHue", 3}, {u"SaturationValue", 4}, {u"ValueSaturation", 5},
    {u"Hidden", 0},        {u"Compact", 1},         {u"Inline", 2},
};

constexpr std::size_t kTypeRows = std::size(kTypes) - 1;

constexpr bool SortedByNameLength() {
    for (std::size_t i = 1; i < kTypeRows; ++i) {
        if (kTypes[i].fullName.size() < kTypes[i - 1].fullName.size()) {
            return false;
        }
    }
    return true;
}

constexpr bool MemberAndEnumRangesAscend() {
    for (std::size_t i = 1; i <= kTypeRows; ++i) {
        if (kTypes[i].firstMember < kTypes[i - 1].firstMember ||
            kTypes[i].firstEnumValue < kTypes[i - 1].firstEnumValue) {
            return false;
        }
    }
    return true;
}

constexpr bool IndicesInTable() {
    for (std::size_t i = 0; i < kTypeRows; ++i) {
        const auto& row = kTypes[i];
        if (row.baseType >= static_cast<int32_t>(kTypeRows) ||
            row.boxedType >= static_cast<int32_t>(kTypeRows)) {
            return false;
        }
    }
    for (const auto& member : kMemberRecords) {
        if (member.valueType < 0 || member.valueType >= static_cast<int32_t>(kTypeRows)) {
            return false;
        }
    }
    return true;
}

constexpr std::array<uint32_t, kXamlTypeNameLengthIndexSize> MakeLengthIndex() {
    std::array<uint32_t, kXamlTypeNameLengthIndexSize> index{};
    for (std::size_t length = 0; length < index.size(); ++length) {
        uint32_t first = 0;
        while (first < kTypeRows && kTypes[first].fullName.size() < length) {
            ++first;
        }
        index[length] = first;
    }
    return index;
}

static_assert(std::size(kTypes) == kRowCount + 1, "the row positions follow the table");
static_assert(SortedByNameLength(), "type rows must be sorted by the length of their full names");
static_assert(MemberAndEnumRangesAscend(), "member and enum value ranges follow the type order");
static_assert(kTypes[kTypeRows].firstMember == std::size(kMemberRecords),
              "the closing record counts the members");
static_assert(kTypes[kTypeRows].firstEnumValue == std::size(kEnumValueRecords),
              "the closing record counts the enum values");
static_assert(IndicesInTable(), "base, boxed and value types name rows of the table");
static_assert(kTypes[kPaperTextureDataModelVector].fullName.size() + 2 == kXamlTypeNameLengthIndexSize,
              "the length index reaches the longest name");

constexpr auto kLengthIndex = MakeLengthIndex();

}  // namespace

std::span<const XamlTypeRecord> XamlTypeRecords() {
    return {kTypes, std::size(kTypes)};
}

std::span<const XamlMemberRecord> XamlMemberRecords() {
    return kMemberRecords;
}

std::span<const XamlEnumValueRecord> XamlEnumValueRecords() {
    return kEnumValueRecords;
}

const std::array<uint32_t, kXamlTypeNameLengthIndexSize>& XamlTypeNameLengthIndex() {
    return kLengthIndex;
}

}  // namespace tamborelle::markup
