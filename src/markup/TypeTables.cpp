// The registry's rows: types sorted by the length of their full names (rows of
// one length in any order), each type's members and enum values following in
// the type order: every type the pages' markup names, its members and the
// values of its enums.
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

// The table stores the address of an instance of this function, not a QMetaType object, so a row
// needs only a constant function pointer. Rows without a Qt value type, such as Object or the page
// classes, hold a null pointer instead, so the pointer must be tested before it is called. Rows
// for enums use the instance for int, which means their values travel as plain integers.
template <class T>
QMetaType MetaTypeOf() {
    // fromType works from the C++ type alone, with no lookup by type name, so the answer does not
    // depend on what has been registered before the call.
    return QMetaType::fromType<T>();
}

// The row positions, in table order.
enum Row : int32_t {
    // Each enumerator must equal the index of its record in kTypes, because the activator and
    // append templates take it as their argument and read the record at that index. The first is 0
    // and the rest count up by one. A new type therefore needs its record and its enumerator at
    // the same place. The count is asserted below but the order is not: two enumerators exchanged
    // by mistake would still compile and make rows use each other's names.
    kGuid,
    kInt32,
    // From here to kUInt64, rows 2 to 7 all have names of six characters, so any order among them
    // satisfies the sort. Object has no metatype, since it stands for a value of whatever type a
    // member such as Header is given.
    kObject,
    kDouble,
    kString,
    kUInt32,
    kSingle,
    kUInt64,
    kBoolean,
    // The base of the six enum rows that carry the text converter. Its own base is
    // kSystemValueType, whose base is kObject, where the chain ends with -1. A base may stand
    // later in the table than the row that names it: this is row 9 and its base is row 10.
    kSystemEnum,
    kSystemValueType,
    kColor,
    // The first of the application's own types. Such rows are of kind Custom and flagged kLocal,
    // and with the exception of kColorSwatchViewModel they have an activator that looks the class
    // up by its full name.
    kMainPage,
    kAboutPopup,
    // Shows that length alone decides the place, not the namespace: Tamborelle.AboutPopup has 21
    // characters, Windows.Foundation.Uri 22 and Tamborelle.BrushControl 23. To place a new type,
    // count the characters of its full name and put it among the rows of that length.
    kUri,
    kBrushControl,
    // The first row that owns a member. It starts at member 0 and the next row starts at 1, so its
    // range is record 0 alone. The rows before it also start at 0, but each is followed by a row
    // starting at 0, which makes their ranges empty.
    kTutorialGrid,
    kInfoPagePopup,
    kExtendedSplash,
    kInfoLayerPopup,
    // Its one member, MyProperty, has a null Qt property name, so code that reads a member record
    // must test that pointer even for the application's own types.
    kComboBoxHelper,
    kShareTargetPage,
    kAddJournalPopup,
    kBucketToolPopup,
    kInfoDevicePopup,
    kLayerItemViewer,
    kBrush,
    kAppSettingsPopup,
    kColorEditorPopup,
    kFeatureVideoItem,
    kInfoJournalPopup,
    kMagicEraserPopup,
    kSelectCoverPopup,
    kDataTemplate,
    kGridSettingsPopup,
    kLayersEditorPopup,
    kXamlPage,
    kGrid,
    kLeashSettingsPopup,
    kMagicWandToolPopup,
    // Its members are records 16 to 19: Title, Position, ImageBrushTipGUID and Image. The page
    // data model that follows starts at 20 with another Title. Member names repeat across types,
    // so a name identifies a member only within the range of one row, never over the whole member
    // table.
    kImageTipModel,
    kPageDataModel,
    kTutorialModel,
    kPanel,
    kPageSelectionAppBar,
    kCoverDataModel,
    kLayerDataModel,
    kBaseBrushEditorPopup,
    kFrisketSettingsPopup,
    kStencilSettingsPopup,
    kBrushShapeModel,
    kDependencyObject,
    kControl,
    // Flagged as an enumeration, but with kSystem, no text converter, no base and an empty range
    // of values. The same holds for kOrientation. The flag alone therefore does not promise that
    // text can be converted through the row; the converter pointer tells that.
    kTextReadingOrder,
    kBusyScreenUserControl,
    kSymmetrySettingsPopup,
    // Its metatype is QUrl, the same as that of kUri, so the Image and Source members that have
    // this value type exchange a URL and not a picture object.
    kImageSource,
    kColorSwatchPaletteView,
    kKeyboardShortcutsPopup,
    kSelectionControlsPopup,
    kSmoothingSettingsPopup,
    kTransformSettingsPopup,
    kResourceDictionary,
    kPageSelectionItemViewer,
    kPaperTextureEditorPopup,
    kPageViewModel,
    // The first of the five rows made through ActivateControl, the others being ImageIcon,
    // NumberBox, ColorPicker and ProgressRing. They alone fill the QML module and QML name. Their
    // members pair a markup name with a Qt property that may be spelled differently, such as
    // IsExpanded with isExpanded, or with none, as for HeaderTemplate.
    kExpander,
    kUserControl,
    kOrientation,
    kIconElement,
    kColdLaunchShareTargetPage,
    kImageIcon,
    // Its members begin at 58 and the next row's at 77, so it owns the 19 records 58 to 76. One
    // more member here would have to be inserted inside that run and would raise firstMember by
    // one in every later row, from 77 to 78 in the next one and from 132 to 133 in the closing
    // record.
    kNumberBox,
    kSolidColorBrush,
    kPaperTextureDataModel,
    kIconSource,
    kPageSelectionDataModel,
    kColorPicker,
    kContentControl,
    kImageTipViewModel,
    kTutorialViewModel,
    // Value, Minimum and Maximum have no Qt property here, though the NumberBox records of the
    // same names do. The mapping belongs to the pair of type and member, so a record cannot be
    // copied from one control to another without checking the property.
    kProgressRing,
    // The row refers to itself and to a later one: the value type of its Parent member is this row
    // and that of Children is kTreeViewNodeVector. Code that follows value types from row to row
    // can thus come back to where it started.
    kTreeViewNode,
    kCoverDataViewModel,
    kLayerDataViewModel,
    kBrushShapeViewModel,
    kInsufficientHardwareUserControl,
    // The one row of the application's own types without an activator; it is flagged kStub. It is
    // here because the DefaultViewModel member of the colour swatch palette names it as its value
    // type, and a value type has to be a row of the table.
    kColorSwatchViewModel,
    // The first row that owns enum values: 0 and 1, Down and Up, since the next row starts at 2.
    // Rows that can turn text into a value combine the kEnumeration flag, kSystemEnum as base,
    // ConvertEnumText as converter and int as metatype.
    kExpandDirection,
    kPaperTextureViewModel,
    kDataTemplateSelector,
    kColorSpectrumShape,
    kFlyoutBase,
    // The one row with a dictionary add, which takes a key besides the item, where the collection
    // rows have an append that takes the item alone. Its activator gives null. Its only member is
    // record 131, the last of the member table.
    kXamlControlsResources,
    // The one row whose boxed type is set: it points to kColor, while its metatype is an optional
    // QColor, so a value can also be empty. The ColorPicker's PreviousColor uses it, unlike Color,
    // which uses the plain kColor row.
    kColorReference,
    kNumberBoxValidationMode,
    kColorSpectrumComponents,
    kExpanderTemplateSettings,
    // Its values are 1 and 2, not 0 and 1, which shows that the number of an enum value must be
    // read from its record and cannot be taken from its position in the range.
    kControlsResourcesVersion,
    kProgressRingTemplateSettings,
    kINumberFormatter2,
    kNumberBoxSpinButtonPlacementMode,
    // The collection rows start here and run to the end. They have no base, no activator and no
    // members, only an append function instantiated with their own row. Their names must keep the
    // form of a collection name followed by the element's full name in angle brackets, because the
    // append reads the element type from there.
    kTreeViewNodeVector,
    kImageTipModelVector,
    kPageDataModelVector,
    kTutorialModelVector,
    kCoverDataModelVector,
    kLayerDataModelVector,
    kBrushShapeModelVector,
    // The row with the longest name, 89 characters, and therefore the last. The assertion on the
    // size of the length index measures this row by name, so a type with a longer name would have
    // to take its place there too.
    kPaperTextureDataModelVector,
    // Not a row but the number of rows, 110. It must stay last so that it counts them, and it is
    // also the index of the closing record in kTypes.
    kRowCount
};

// Own pages, controls and models are made by their runtime class maker (the
// pages register theirs); a class not built yet answers nothing.
template <int32_t R>
QObject* ActivateByName() {
    // The record is reached through the accessor because kTypes is defined further down and itself
    // holds the addresses of these functions. The name is read when the function is called, by
    // which time the table is complete.
    const std::u16string_view name = XamlTypeRecords()[R].fullName;
    // The view points into the string literal of the record, so nothing is copied and the text
    // outlives the call. Qt counts in the signed qsizetype, hence the cast. Only the value of the
    // answer is passed on: an activator's caller gets a pointer and no reason when nothing was
    // made, and so has to test it.
    return createInstance(QStringView(name.data(), static_cast<qsizetype>(name.size()))).value;
}

// For the library controls that have a counterpart of our own. It differs from ActivateByName in
// the name it uses and in the maker it calls, so a row that points here must fill its QML name;
// the full name plays no part in making the control.
template <int32_t R>
QObject* ActivateControl() {
    // This is the short name, Expander for the row Microsoft.UI.Xaml.Controls.Expander, not the
    // full one.
    const std::u16string_view name = XamlTypeRecords()[R].qmlName;
    // The pointer goes back as MakeControl gives it, with no test here.
    return MakeControl(QStringView(name.data(), static_cast<qsizetype>(name.size())));
}

// Library types our controls do not provide.
QObject* ActivateUnavailable() {
    // The rows for TreeViewNode and XamlControlsResources use this. Their activator pointer is
    // set, unlike that of a row with no activator, yet the call makes no object. A set activator
    // is therefore no promise of an instance, and the result must be tested as well as the
    // pointer.
    return nullptr;
}

// A collection row appends only items of its element type (the name between the angle brackets).
template <int32_t R>
XamlStatus AppendOfRow(QObject* instance, const QVariant& item) {
    // R is the row of the collection, not of the element. One instance of the function exists for
    // each collection row, so the append needs no argument that says which collection type it
    // serves.
    const std::u16string_view name = XamlTypeRecords()[R].fullName;
    // The first opening bracket is the outer one. The row's name must contain it: otherwise find
    // gives npos, the sums on the next line wrap round, and the whole name short of its last
    // character would be looked up as the element type.
    const std::size_t open = name.find(u'<');
    // The length drops the opening bracket and the closing one, which has to be the last
    // character. For the TreeViewNode row the name has 81 characters and the bracket is at 40, so
    // 81 - 40 - 2 = 39 characters are taken from position 41:
    // Microsoft.UI.Xaml.Controls.TreeViewNode.
    const std::u16string_view element = name.substr(open + 1, name.size() - open - 2);
    // The element must be named exactly as in its own row, since the full name is the only link
    // between the two; there is no index to the element type in the record. The eight element
    // types used here all have rows. The search runs anew at each append.
    const int32_t elementRow =
        FindTypeRecord(QStringView(element.data(), static_cast<qsizetype>(element.size())));
    // The check comes before the append so that an item of a wrong type leaves the list as it was.
    // A variant that holds no QObject pointer gives null here, and that null is handed to
    // InstanceIsOfRow like any other item.
    if (!InstanceIsOfRow(item.value<QObject*>(), elementRow)) {
        return XamlStatus::InvalidArgument;
    }
    // The list object itself is not looked at here, only the item, and the status of the append is
    // returned unchanged. The variant goes on as it came, not as the pointer taken from it for the
    // check.
    return AppendToList(instance, item);
}

// name, content, activator, collection add, dictionary add, converter, base, first member, first enum value,
// text factory, kind, flags, boxed, metatype, QML module, QML name
constexpr XamlTypeRecord kTypes[] = {
    {u"Guid", u"", nullptr, nullptr, nullptr, nullptr, kSystemValueType, 0, 0, -1, TypeKind::Metadata, kStub,
     -1, &MetaTypeOf<QUuid>, u"", u""},
    {u"Int32", u"", nullptr, nullptr, nullptr, nullptr, -1, 0, 0, -1, TypeKind::Metadata, kSystem, -1,
     &MetaTypeOf<int>, u"", u""},
    {u"Object", u"", nullptr, nullptr, nullptr, nullptr, -1, 0, 0, -1, TypeKind::Metadata, kSystem, -1,
     nullptr, u"", u""},
    {u"Double", u"", nullptr, nullptr, nullptr, nullptr, -1, 0, 0, -1, TypeKind::Metadata, kSystem, -1,
     &MetaTypeOf<double>, u"", u""},
    {u"String", u"", nullptr, nullptr, nullptr, nullptr, -1, 0, 0, -1, TypeKind::Metadata, kSystem, -1,
     &MetaTypeOf<QString>, u"", u""},
    {u"UInt32", u"", nullptr, nullptr, nullptr, nullptr, -1, 0, 0, -1, TypeKind::Metadata, kSystem, -1,
     &MetaTypeOf<quint32>, u"", u""},
    {u"Single", u"", nullptr, nullptr, nullptr, nullptr, -1, 0, 0, -1, TypeKind::Metadata, kSystem, -1,
     &MetaTypeOf<float>, u"", u""},
    {u"UInt64", u"", nullptr, nullptr, nullptr, nullptr, -1, 0, 0, -1, TypeKind::Metadata, kSystem, -1,
     &MetaTypeOf<quint64>, u"", u""},
    {u"Boolean", u"", nullptr, nullptr, nullptr, nullptr, -1, 0, 0, -1, TypeKind::Metadata, kSystem, -1,
     &MetaTypeOf<bool>, u"", u""},
    {u"System.Enum", u"", nullptr, nullptr, nullptr, nullptr, kSystemValueType, 0, 0, -1, TypeKind::Metadata,
     0, -1, nullptr, u"", u""},
    {u"System.ValueType", u"", nullptr, nullptr, nullptr, nullptr, kObject, 0, 0, -1, TypeKind::Metadata, 0,
     -1, nullptr, u"", u""},
    {u"Windows.UI.Color", u"", nullptr, nullptr, nullptr, nullptr, kSystemValueType, 0, 0, -1,
     TypeKind::Metadata, 0, -1, &MetaTypeOf<QColor>, u"", u""},
    {u"Tamborelle.MainPage", u"", &ActivateByName<kMainPage>, nullptr, nullptr, nullptr, kXamlPage, 0, 0, -1,
     TypeKind::Custom, kLocal, -1, nullptr, u"", u""},
    {u"Tamborelle.AboutPopup", u"", &ActivateByName<kAboutPopup>, nullptr, nullptr, nullptr, kUserControl, 0,
     0, -1, TypeKind::Custom, kLocal | kBindable, -1, nullptr, u"", u""},
    {u"Windows.Foundation.Uri", u"", nullptr, nullptr, nullptr, nullptr, -1, 0, 0, -1, TypeKind::Metadata,
     kSystem, -1, &MetaTypeOf<QUrl>, u"", u""},
    {u"Tamborelle.BrushControl", u"", &ActivateByName<kBrushControl>, nullptr, nullptr, nullptr, kUserControl,
     0, 0, -1, TypeKind::Custom, kLocal, -1, nullptr, u"", u""},
    {u"Tamborelle.TutorialGrid", u"", &ActivateByName<kTutorialGrid>, nullptr, nullptr, nullptr, kUserControl,
     0, 0, -1, TypeKind::Custom, kLocal, -1, nullptr, u"", u""},
    {u"Tamborelle.InfoPagePopup", u"", &ActivateByName<kInfoPagePopup>, nullptr, nullptr, nullptr,
     kUserControl, 1, 0, -1, TypeKind::Custom, kLocal, -1, nullptr, u"", u""},
    {u"Tamborelle.ExtendedSplash", u"", &ActivateByName<kExtendedSplash>, nullptr, nullptr, nullptr, kGrid, 1,
     0, -1, TypeKind::Custom, kLocal, -1, nullptr, u"", u""},
    {u"Tamborelle.InfoLayerPopup", u"", &ActivateByName<kInfoLayerPopup>, nullptr, nullptr, nullptr,
     kUserControl, 1, 0, -1, TypeKind::Custom, kLocal, -1, nullptr, u"", u""},
    {u"Tamborelle.ComboBoxHelper", u"", &ActivateByName<kComboBoxHelper>, nullptr, nullptr, nullptr, kObject,
     2, 0, -1, TypeKind::Custom, kLocal | kBindable, -1, nullptr, u"", u""},
    {u"Tamborelle.ShareTargetPage", u"", &ActivateByName<kShareTargetPage>, nullptr, nullptr, nullptr,
     kXamlPage, 3, 0, -1, TypeKind::Custom, kLocal, -1, nullptr, u"", u""},
    {u"Tamborelle.AddJournalPopup", u"", &ActivateByName<kAddJournalPopup>, nullptr, nullptr, nullptr,
     kUserControl, 3, 0, -1, TypeKind::Custom, kLocal | kBindable, -1, nullptr, u"", u""},
    {u"Tamborelle.BucketToolPopup", u"", &ActivateByName<kBucketToolPopup>, nullptr, nullptr, nullptr,
     kUserControl, 3, 0, -1, TypeKind::Custom, kLocal, -1, nullptr, u"", u""},
    {u"Tamborelle.InfoDevicePopup", u"", &ActivateByName<kInfoDevicePopup>, nullptr, nullptr, nullptr,
     kUserControl, 4, 0, -1, TypeKind::Custom, kLocal, -1, nullptr, u"", u""},
    {u"Tamborelle.LayerItemViewer", u"", &ActivateByName<kLayerItemViewer>, nullptr, nullptr, nullptr,
     kUserControl, 4, 0, -1, TypeKind::Custom, kLocal, -1, nullptr, u"", u""},
    {u"Windows.UI.Xaml.Media.Brush", u"", nullptr, nullptr, nullptr, nullptr, -1, 5, 0, -1,
     TypeKind::Metadata, kSystem, -1, nullptr, u"", u""},
    {u"Tamborelle.AppSettingsPopup", u"", &ActivateByName<kAppSettingsPopup>, nullptr, nullptr, nullptr,
     kUserControl, 5, 0, -1, TypeKind::Custom, kLocal, -1, nullptr, u"", u""},
    {u"Tamborelle.ColorEditorPopup", u"", &ActivateByName<kColorEditorPopup>, nullptr, nullptr, nullptr,
     kUserControl, 5, 0, -1, TypeKind::Custom, kLocal, -1, nullptr, u"", u""},
    {u"Tamborelle.FeatureVideoItem", u"", &ActivateByName<kFeatureVideoItem>, nullptr, nullptr, nullptr,
     kUserControl, 5, 0, -1, TypeKind::Custom, kLocal, -1, nullptr, u"", u""},
    {u"Tamborelle.InfoJournalPopup", u"", &ActivateByName<kInfoJournalPopup>, nullptr, nullptr, nullptr,
     kUserControl, 6, 0, -1, TypeKind::Custom, kLocal, -1, nullptr, u"", u""},
    {u"Tamborelle.MagicEraserPopup", u"", &ActivateByName<kMagicEraserPopup>, nullptr, nullptr, nullptr,
     kUserControl, 8, 0, -1, TypeKind::Custom, kLocal, -1, nullptr, u"", u""},
    {u"Tamborelle.SelectCoverPopup", u"", &ActivateByName<kSelectCoverPopup>, nullptr, nullptr, nullptr,
     kUserControl, 9, 0, -1, TypeKind::Custom, kLocal, -1, nullptr, u"", u""},
    {u"Windows.UI.Xaml.DataTemplate", u"", nullptr, nullptr, nullptr, nullptr, -1, 11, 0, -1,
     TypeKind::Metadata, kSystem, -1, nullptr, u"", u""},
    {u"Tamborelle.GridSettingsPopup", u"", &ActivateByName<kGridSettingsPopup>, nullptr, nullptr, nullptr,
     kUserControl, 11, 0, -1, TypeKind::Custom, kLocal, -1, nullptr, u"", u""},
    {u"Tamborelle.LayersEditorPopup", u"", &ActivateByName<kLayersEditorPopup>, nullptr, nullptr, nullptr,
     kUserControl, 13, 0, -1, TypeKind::Custom, kLocal, -1, nullptr, u"", u""},
    {u"Windows.UI.Xaml.Controls.Page", u"", nullptr, nullptr, nullptr, nullptr, -1, 14, 0, -1,
     TypeKind::Metadata, kSystem, -1, nullptr, u"", u""},
    {u"Windows.UI.Xaml.Controls.Grid", u"", nullptr, nullptr, nullptr, nullptr, -1, 14, 0, -1,
     TypeKind::Metadata, kSystem, -1, nullptr, u"", u""},
    {u"Tamborelle.LeashSettingsPopup", u"", &ActivateByName<kLeashSettingsPopup>, nullptr, nullptr, nullptr,
     kUserControl, 14, 0, -1, TypeKind::Custom, kLocal, -1, nullptr, u"", u""},
    {u"Tamborelle.MagicWandToolPopup", u"", &ActivateByName<kMagicWandToolPopup>, nullptr, nullptr, nullptr,
     kUserControl, 15, 0, -1, TypeKind::Custom, kLocal, -1, nullptr, u"", u""},
    {u"Tamborelle.Data.ImageTipModel", u"", &ActivateByName<kImageTipModel>, nullptr, nullptr, nullptr,
     kObject, 16, 0, -1, TypeKind::Custom, kLocal | kBindable, -1, nullptr, u"", u""},
    {u"Tamborelle.Data.PageDataModel", u"", &ActivateByName<kPageDataModel>, nullptr, nullptr, nullptr,
     kObject, 20, 0, -1, TypeKind::Custom, kLocal | kBindable, -1, nullptr, u"", u""},
    {u"Tamborelle.Data.TutorialModel", u"", &ActivateByName<kTutorialModel>, nullptr, nullptr, nullptr,
     kObject, 23, 0, -1, TypeKind::Custom, kLocal | kBindable, -1, nullptr, u"", u""},
    {u"Windows.UI.Xaml.Controls.Panel", u"", nullptr, nullptr, nullptr, nullptr, -1, 27, 0, -1,
     TypeKind::Metadata, kSystem, -1, nullptr, u"", u""},
    {u"Tamborelle.PageSelectionAppBar", u"", &ActivateByName<kPageSelectionAppBar>, nullptr, nullptr, nullptr,
     kUserControl, 27, 0, -1, TypeKind::Custom, kLocal | kBindable, -1, nullptr, u"", u""},
    {u"Tamborelle.Data.CoverDataModel", u"", &ActivateByName<kCoverDataModel>, nullptr, nullptr, nullptr,
     kObject, 28, 0, -1, TypeKind::Custom, kLocal | kBindable, -1, nullptr, u"", u""},
    {u"Tamborelle.Data.LayerDataModel", u"", &ActivateByName<kLayerDataModel>, nullptr, nullptr, nullptr,
     kObject, 32, 0, -1, TypeKind::Custom, kLocal | kBindable, -1, nullptr, u"", u""},
    {u"Tamborelle.BaseBrushEditorPopup", u"", &ActivateByName<kBaseBrushEditorPopup>, nullptr, nullptr,
     nullptr, kUserControl, 39, 0, -1, TypeKind::Custom, kLocal, -1, nullptr, u"", u""},
    {u"Tamborelle.FrisketSettingsPopup", u"", &ActivateByName<kFrisketSettingsPopup>, nullptr, nullptr,
     nullptr, kUserControl, 42, 0, -1, TypeKind::Custom, kLocal, -1, nullptr, u"", u""},
    {u"Tamborelle.StencilSettingsPopup", u"", &ActivateByName<kStencilSettingsPopup>, nullptr, nullptr,
     nullptr, kUserControl, 42, 0, -1, TypeKind::Custom, kLocal, -1, nullptr, u"", u""},
    {u"Tamborelle.Data.BrushShapeModel", u"", &ActivateByName<kBrushShapeModel>, nullptr, nullptr, nullptr,
     kObject, 42, 0, -1, TypeKind::Custom, kLocal | kBindable, -1, nullptr, u"", u""},
    {u"Windows.UI.Xaml.DependencyObject", u"", nullptr, nullptr, nullptr, nullptr, -1, 45, 0, -1,
     TypeKind::Metadata, kSystem, -1, nullptr, u"", u""},
    {u"Windows.UI.Xaml.Controls.Control", u"", nullptr, nullptr, nullptr, nullptr, -1, 45, 0, -1,
     TypeKind::Metadata, kSystem, -1, nullptr, u"", u""},
    {u"Windows.UI.Xaml.TextReadingOrder", u"", nullptr, nullptr, nullptr, nullptr, -1, 45, 0, -1,
     TypeKind::Metadata, kSystem | kEnumeration, -1, &MetaTypeOf<int>, u"", u""},
    {u"Tamborelle.BusyScreenUserControl", u"", &ActivateByName<kBusyScreenUserControl>, nullptr, nullptr,
     nullptr, kUserControl, 45, 0, -1, TypeKind::Custom, kLocal, -1, nullptr, u"", u""},
    {u"Tamborelle.SymmetrySettingsPopup", u"", &ActivateByName<kSymmetrySettingsPopup>, nullptr, nullptr,
     nullptr, kUserControl, 45, 0, -1, TypeKind::Custom, kLocal, -1, nullptr, u"", u""},
    {u"Windows.UI.Xaml.Media.ImageSource", u"", nullptr, nullptr, nullptr, nullptr, -1, 45, 0, -1,
     TypeKind::Metadata, kSystem, -1, &MetaTypeOf<QUrl>, u"", u""},
    {u"Tamborelle.ColorSwatchPaletteView", u"", &ActivateByName<kColorSwatchPaletteView>, nullptr, nullptr,
     nullptr, kUserControl, 45, 0, -1, TypeKind::Custom, kLocal, -1, nullptr, u"", u""},
    {u"Tamborelle.KeyboardShortcutsPopup", u"", &ActivateByName<kKeyboardShortcutsPopup>, nullptr, nullptr,
     nullptr, kUserControl, 46, 0, -1, TypeKind::Custom, kLocal, -1, nullptr, u"", u""},
    {u"Tamborelle.SelectionControlsPopup", u"", &ActivateByName<kSelectionControlsPopup>, nullptr, nullptr,
     nullptr, kUserControl, 46, 0, -1, TypeKind::Custom, kLocal, -1, nullptr, u"", u""},
    {u"Tamborelle.SmoothingSettingsPopup", u"", &ActivateByName<kSmoothingSettingsPopup>, nullptr, nullptr,
     nullptr, kUserControl, 46, 0, -1, TypeKind::Custom, kLocal, -1, nullptr, u"", u""},
    {u"Tamborelle.TransformSettingsPopup", u"", &ActivateByName<kTransformSettingsPopup>, nullptr, nullptr,
     nullptr, kUserControl, 47, 0, -1, TypeKind::Custom, kLocal, -1, nullptr, u"", u""},
    {u"Windows.UI.Xaml.ResourceDictionary", u"", nullptr, nullptr, nullptr, nullptr, -1, 48, 0, -1,
     TypeKind::Metadata, kSystem, -1, nullptr, u"", u""},
    {u"Tamborelle.PageSelectionItemViewer", u"", &ActivateByName<kPageSelectionItemViewer>, nullptr, nullptr,
     nullptr, kUserControl, 48, 0, -1, TypeKind::Custom, kLocal, -1, nullptr, u"", u""},
    {u"Tamborelle.PaperTextureEditorPopup", u"", &ActivateByName<kPaperTextureEditorPopup>, nullptr, nullptr,
     nullptr, kUserControl, 49, 0, -1, TypeKind::Custom, kLocal, -1, nullptr, u"", u""},
    {u"Tamborelle.ViewModels.PageViewModel", u"", &ActivateByName<kPageViewModel>, nullptr, nullptr, nullptr,
     kObject, 50, 0, -1, TypeKind::Custom, kLocal | kBindable, -1, nullptr, u"", u""},
    {u"Microsoft.UI.Xaml.Controls.Expander", u"", &ActivateControl<kExpander>, nullptr, nullptr, nullptr,
     kContentControl, 51, 0, -1, TypeKind::Metadata, 0, -1, nullptr, u"Tamborelle.Controls", u"Expander"},
    {u"Windows.UI.Xaml.Controls.UserControl", u"", nullptr, nullptr, nullptr, nullptr, -1, 57, 0, -1,
     TypeKind::Metadata, kSystem, -1, nullptr, u"", u""},
    {u"Windows.UI.Xaml.Controls.Orientation", u"", nullptr, nullptr, nullptr, nullptr, -1, 57, 0, -1,
     TypeKind::Metadata, kSystem | kEnumeration, -1, &MetaTypeOf<int>, u"", u""},
    {u"Windows.UI.Xaml.Controls.IconElement", u"", nullptr, nullptr, nullptr, nullptr, -1, 57, 0, -1,
     TypeKind::Metadata, kSystem, -1, nullptr, u"", u""},
    {u"Tamborelle.ColdLaunchShareTargetPage", u"", &ActivateByName<kColdLaunchShareTargetPage>, nullptr,
     nullptr, nullptr, kXamlPage, 57, 0, -1, TypeKind::Custom, kLocal, -1, nullptr, u"", u""},
    {u"Microsoft.UI.Xaml.Controls.ImageIcon", u"", &ActivateControl<kImageIcon>, nullptr, nullptr, nullptr,
     kIconElement, 57, 0, -1, TypeKind::Metadata, 0, -1, nullptr, u"Tamborelle.Controls", u"ImageIcon"},
    {u"Microsoft.UI.Xaml.Controls.NumberBox", u"", &ActivateControl<kNumberBox>, nullptr, nullptr, nullptr,
     kControl, 58, 0, -1, TypeKind::Metadata, 0, -1, nullptr, u"Tamborelle.Controls", u"NumberBox"},
    {u"Windows.UI.Xaml.Media.SolidColorBrush", u"", nullptr, nullptr, nullptr, nullptr, -1, 77, 0, -1,
     TypeKind::Metadata, kSystem, -1, nullptr, u"", u""},
    {u"Tamborelle.Data.PaperTextureDataModel", u"", &ActivateByName<kPaperTextureDataModel>, nullptr, nullptr,
     nullptr, kObject, 77, 0, -1, TypeKind::Custom, kLocal | kBindable, -1, nullptr, u"", u""},
    {u"Microsoft.UI.Xaml.Controls.IconSource", u"", nullptr, nullptr, nullptr, nullptr, kDependencyObject, 81,
     0, -1, TypeKind::Metadata, kBindable, -1, nullptr, u"", u""},
    {u"Tamborelle.Data.PageSelectionDataModel", u"", &ActivateByName<kPageSelectionDataModel>, nullptr,
     nullptr, nullptr, kObject, 82, 0, -1, TypeKind::Custom, kLocal | kBindable, -1, nullptr, u"", u""},
    {u"Microsoft.UI.Xaml.Controls.ColorPicker", u"", &ActivateControl<kColorPicker>, nullptr, nullptr,
     nullptr, kControl, 85, 0, -1, TypeKind::Metadata, 0, -1, nullptr, u"Tamborelle.Controls",
     u"ColorPicker"},
    {u"Windows.UI.Xaml.Controls.ContentControl", u"", nullptr, nullptr, nullptr, nullptr, -1, 105, 0, -1,
     TypeKind::Metadata, kSystem, -1, nullptr, u"", u""},
    {u"Tamborelle.ViewModels.ImageTipViewModel", u"", &ActivateByName<kImageTipViewModel>, nullptr, nullptr,
     nullptr, kObject, 105, 0, -1, TypeKind::Custom, kLocal | kBindable, -1, nullptr, u"", u""},
    {u"Tamborelle.ViewModels.TutorialViewModel", u"", &ActivateByName<kTutorialViewModel>, nullptr, nullptr,
     nullptr, kObject, 107, 0, -1, TypeKind::Custom, kLocal | kBindable, -1, nullptr, u"", u""},
    {u"Microsoft.UI.Xaml.Controls.ProgressRing", u"", &ActivateControl<kProgressRing>, nullptr, nullptr,
     nullptr, kControl, 109, 0, -1, TypeKind::Metadata, 0, -1, nullptr, u"Tamborelle.Controls",
     u"ProgressRing"},
    {u"Microsoft.UI.Xaml.Controls.TreeViewNode", u"", &ActivateUnavailable, nullptr, nullptr, nullptr,
     kDependencyObject, 115, 0, -1, TypeKind::Metadata, kBindable, -1, nullptr, u"", u""},
    {u"Tamborelle.ViewModels.CoverDataViewModel", u"", &ActivateByName<kCoverDataViewModel>, nullptr, nullptr,
     nullptr, kObject, 122, 0, -1, TypeKind::Custom, kLocal | kBindable, -1, nullptr, u"", u""},
    {u"Tamborelle.ViewModels.LayerDataViewModel", u"", &ActivateByName<kLayerDataViewModel>, nullptr, nullptr,
     nullptr, kObject, 124, 0, -1, TypeKind::Custom, kLocal | kBindable, -1, nullptr, u"", u""},
    {u"Tamborelle.ViewModels.BrushShapeViewModel", u"", &ActivateByName<kBrushShapeViewModel>, nullptr,
     nullptr, nullptr, kObject, 127, 0, -1, TypeKind::Custom, kLocal | kBindable, -1, nullptr, u"", u""},
    {u"Tamborelle.InsufficientHardwareUserControl", u"", &ActivateByName<kInsufficientHardwareUserControl>,
     nullptr, nullptr, nullptr, kUserControl, 129, 0, -1, TypeKind::Custom, kLocal, -1, nullptr, u"", u""},
    {u"Tamborelle.ViewModels.ColorSwatchViewModel", u"", nullptr, nullptr, nullptr, nullptr, kObject, 129, 0,
     -1, TypeKind::Custom, kLocal | kStub, -1, nullptr, u"", u""},
    {u"Microsoft.UI.Xaml.Controls.ExpandDirection", u"", nullptr, nullptr, nullptr, &ConvertEnumText,
     kSystemEnum, 129, 0, -1, TypeKind::Metadata, kEnumeration, -1, &MetaTypeOf<int>, u"", u""},
    {u"Tamborelle.ViewModels.PaperTextureViewModel", u"", &ActivateByName<kPaperTextureViewModel>, nullptr,
     nullptr, nullptr, kObject, 129, 2, -1, TypeKind::Custom, kLocal | kBindable, -1, nullptr, u"", u""},
    {u"Windows.UI.Xaml.Controls.DataTemplateSelector", u"", nullptr, nullptr, nullptr, nullptr, -1, 131, 2,
     -1, TypeKind::Metadata, kSystem, -1, nullptr, u"", u""},
    {u"Microsoft.UI.Xaml.Controls.ColorSpectrumShape", u"", nullptr, nullptr, nullptr, &ConvertEnumText,
     kSystemEnum, 131, 2, -1, TypeKind::Metadata, kEnumeration, -1, &MetaTypeOf<int>, u"", u""},
    {u"Windows.UI.Xaml.Controls.Primitives.FlyoutBase", u"", nullptr, nullptr, nullptr, nullptr, -1, 131, 4,
     -1, TypeKind::Metadata, kSystem, -1, nullptr, u"", u""},
    {u"Microsoft.UI.Xaml.Controls.XamlControlsResources", u"", &ActivateUnavailable, nullptr,
     &AddToResourceMap, nullptr, kResourceDictionary, 131, 4, -1, TypeKind::Metadata, 0, -1, nullptr, u"",
     u""},
    {u"Windows.Foundation.IReference`1<Windows.UI.Color>", u"", nullptr, nullptr, nullptr, nullptr, -1, 132,
     4, -1, TypeKind::Metadata, kStub, kColor, &MetaTypeOf<std::optional<QColor>>, u"", u""},
    {u"Microsoft.UI.Xaml.Controls.NumberBoxValidationMode", u"", nullptr, nullptr, nullptr, &ConvertEnumText,
     kSystemEnum, 132, 4, -1, TypeKind::Metadata, kEnumeration, -1, &MetaTypeOf<int>, u"", u""},
    {u"Microsoft.UI.Xaml.Controls.ColorSpectrumComponents", u"", nullptr, nullptr, nullptr, &ConvertEnumText,
     kSystemEnum, 132, 6, -1, TypeKind::Metadata, kEnumeration, -1, &MetaTypeOf<int>, u"", u""},
    {u"Microsoft.UI.Xaml.Controls.ExpanderTemplateSettings", u"", nullptr, nullptr, nullptr, nullptr,
     kDependencyObject, 132, 12, -1, TypeKind::Metadata, kStub, -1, nullptr, u"", u""},
    {u"Microsoft.UI.Xaml.Controls.ControlsResourcesVersion", u"", nullptr, nullptr, nullptr, &ConvertEnumText,
     kSystemEnum, 132, 12, -1, TypeKind::Metadata, kEnumeration, -1, &MetaTypeOf<int>, u"", u""},
    {u"Microsoft.UI.Xaml.Controls.ProgressRingTemplateSettings", u"", nullptr, nullptr, nullptr, nullptr,
     kDependencyObject, 132, 14, -1, TypeKind::Metadata, kStub, -1, nullptr, u"", u""},
    {u"Windows.Globalization.NumberFormatting.INumberFormatter2", u"", nullptr, nullptr, nullptr, nullptr, -1,
     132, 14, -1, TypeKind::Metadata, kStub, -1, nullptr, u"", u""},
    {u"Microsoft.UI.Xaml.Controls.NumberBoxSpinButtonPlacementMode", u"", nullptr, nullptr, nullptr,
     &ConvertEnumText, kSystemEnum, 132, 14, -1, TypeKind::Metadata, kEnumeration, -1, &MetaTypeOf<int>, u"",
     u""},
    {u"Windows.Foundation.Collections.IVector`1<Microsoft.UI.Xaml.Controls.TreeViewNode>", u"", nullptr,
     &AppendOfRow<kTreeViewNodeVector>, nullptr, nullptr, -1, 132, 17, -1, TypeKind::Metadata, kStub, -1,
     nullptr, u"", u""},
    {u"Windows.Foundation.Collections.IObservableVector`1<Tamborelle.Data.ImageTipModel>", u"", nullptr,
     &AppendOfRow<kImageTipModelVector>, nullptr, nullptr, -1, 132, 17, -1, TypeKind::Metadata, kStub, -1,
     nullptr, u"", u""},
    {u"Windows.Foundation.Collections.IObservableVector`1<Tamborelle.Data.PageDataModel>", u"", nullptr,
     &AppendOfRow<kPageDataModelVector>, nullptr, nullptr, -1, 132, 17, -1, TypeKind::Metadata, kStub, -1,
     nullptr, u"", u""},
    {u"Windows.Foundation.Collections.IObservableVector`1<Tamborelle.Data.TutorialModel>", u"", nullptr,
     &AppendOfRow<kTutorialModelVector>, nullptr, nullptr, -1, 132, 17, -1, TypeKind::Metadata, kStub, -1,
     nullptr, u"", u""},
    {u"Windows.Foundation.Collections.IObservableVector`1<Tamborelle.Data.CoverDataModel>", u"", nullptr,
     &AppendOfRow<kCoverDataModelVector>, nullptr, nullptr, -1, 132, 17, -1, TypeKind::Metadata, kStub, -1,
     nullptr, u"", u""},
    {u"Windows.Foundation.Collections.IObservableVector`1<Tamborelle.Data.LayerDataModel>", u"", nullptr,
     &AppendOfRow<kLayerDataModelVector>, nullptr, nullptr, -1, 132, 17, -1, TypeKind::Metadata, kStub, -1,
     nullptr, u"", u""},
    {u"Windows.Foundation.Collections.IObservableVector`1<Tamborelle.Data.BrushShapeModel>", u"", nullptr,
     &AppendOfRow<kBrushShapeModelVector>, nullptr, nullptr, -1, 132, 17, -1, TypeKind::Metadata, kStub, -1,
     nullptr, u"", u""},
    {u"Windows.Foundation.Collections.IObservableVector`1<Tamborelle.Data.PaperTextureDataModel>", u"",
     nullptr, &AppendOfRow<kPaperTextureDataModelVector>, nullptr, nullptr, -1, 132, 17, -1,
     TypeKind::Metadata, kStub, -1, nullptr, u"", u""},
    // The closing record: only its first member and first enum value are read.
    {u"", u"", nullptr, nullptr, nullptr, nullptr, -1, 132, 17, -1, TypeKind::Primitive, 0, -1, nullptr, u"",
     u""},
};

// name, Qt property (none: our control does not have it), value type, target type, read-only,
// dependency property, attachable
constexpr XamlMemberRecord kMemberRecords[] = {
    {u"DefaultTutorialViewModel", "DefaultTutorialViewModel", kTutorialViewModel, -1, true, false, false},
    {u"GetInfoLayerPopupBorderHeight", "GetInfoLayerPopupBorderHeight", kDouble, -1, true, false, false},
    {u"MyProperty", nullptr, kInt32, -1, false, false, false},
    {u"GetBucketToolPopupBorderHeight", "GetBucketToolPopupBorderHeight", kDouble, -1, true, false, false},
    {u"DefaultLayerModel", "DefaultLayerModel", kLayerDataModel, -1, true, false, false},
    {u"VideoTitle", "VideoTitle", kString, -1, false, false, false},
    {u"DefaultPaperTextureViewModel", "DefaultPaperTextureViewModel", kPaperTextureViewModel, -1, true, false,
     false},
    {u"GetName", "GetName", kString, -1, true, false, false},
    {u"GetMagicEraserPopupBorderHeight", "GetMagicEraserPopupBorderHeight", kDouble, -1, true, false, false},
    {u"GetCover", "GetCover", kUInt32, -1, true, false, false},
    {u"GetCoverDataViewModel", "GetCoverDataViewModel", kCoverDataViewModel, -1, true, false, false},
    {u"GetGridSettingsPopupBorderHeight", "GetGridSettingsPopupBorderHeight", kDouble, -1, true, false,
     false},
    {u"GetGridSettingsPopupBorderWidth", "GetGridSettingsPopupBorderWidth", kDouble, -1, true, false, false},
    {u"DefaultLayersViewModel", "DefaultLayersViewModel", kLayerDataViewModel, -1, true, false, false},
    {u"GetLeashSettingsPopupBorderHeight", "GetLeashSettingsPopupBorderHeight", kDouble, -1, true, false,
     false},
    {u"GetMagicWandToolPopupBorderHeight", "GetMagicWandToolPopupBorderHeight", kDouble, -1, true, false,
     false},
    {u"Title", "Title", kString, -1, false, false, false},
    {u"Position", "Position", kUInt32, -1, false, false, false},
    {u"ImageBrushTipGUID", "ImageBrushTipGUID", kGuid, -1, false, false, false},
    {u"Image", "Image", kImageSource, -1, false, false, false},
    {u"Title", "Title", kString, -1, false, false, false},
    {u"PageId", "PageId", kUInt32, -1, false, false, false},
    {u"Image", "Image", kImageSource, -1, true, false, false},
    {u"Title", "Title", kString, -1, false, false, false},
    {u"Position", "Position", kUInt32, -1, false, false, false},
    {u"UriToHString", "UriToHString", kString, -1, true, false, false},
    {u"Video", "Video", kUri, -1, true, false, false},
    {u"DefaultPageViewModel", "DefaultPageViewModel", kPageViewModel, -1, true, false, false},
    {u"Title", "Title", kString, -1, false, false, false},
    {u"Position", "Position", kUInt32, -1, false, false, false},
    {u"Image", "Image", kImageSource, -1, false, false, false},
    {u"Category", "Category", kString, -1, false, false, false},
    {u"Visible", "Visible", kBoolean, -1, false, false, false},
    {u"Title", "Title", kString, -1, false, false, false},
    {u"LayerOpacity", "LayerOpacity", kSingle, -1, false, false, false},
    {u"LayerID", "LayerID", kUInt64, -1, false, false, false},
    {u"LayerBlendMode", "LayerBlendMode", kUInt32, -1, false, false, false},
    {u"Image", "Image", kImageSource, -1, false, false, false},
    {u"ColorIdentifier", "ColorIdentifier", kColor, -1, false, false, false},
    {u"DefaultBrushShapeViewModel", "DefaultBrushShapeViewModel", kBrushShapeViewModel, -1, true, false,
     false},
    {u"DefaultImageTipViewModel", "DefaultImageTipViewModel", kImageTipViewModel, -1, true, false, false},
    {u"DefaultPaperTextureViewModel", "DefaultPaperTextureViewModel", kPaperTextureViewModel, -1, true, false,
     false},
    {u"Title", "Title", kString, -1, false, false, false},
    {u"Position", "Position", kUInt32, -1, false, false, false},
    {u"Image", "Image", kImageSource, -1, false, false, false},
    {u"DefaultViewModel", "DefaultViewModel", kColorSwatchViewModel, -1, true, false, false},
    {u"GetSmoothingSettingsPopupBorderHeight", "GetSmoothingSettingsPopupBorderHeight", kDouble, -1, true,
     false, false},
    {u"GetTransformSettingsPopupBorderHeight", "GetTransformSettingsPopupBorderHeight", kDouble, -1, true,
     false, false},
    {u"DefaultPageDataModel", "DefaultPageDataModel", kPageDataModel, -1, true, false, false},
    {u"DefaultPaperTextureViewModel", "DefaultPaperTextureViewModel", kPaperTextureViewModel, -1, true, false,
     false},
    {u"PageList", "PageList", kPageDataModelVector, -1, true, false, false},
    {u"Header", "header", kObject, -1, false, true, false},
    {u"IsExpanded", "isExpanded", kBoolean, -1, false, true, false},
    {u"HeaderTemplateSelector", nullptr, kDataTemplateSelector, -1, false, true, false},
    {u"HeaderTemplate", nullptr, kDataTemplate, -1, false, true, false},
    {u"ExpandDirection", "expandDirection", kExpandDirection, -1, false, true, false},
    {u"TemplateSettings", nullptr, kExpanderTemplateSettings, -1, true, false, false},
    {u"Source", "source", kImageSource, -1, false, true, false},
    {u"Value", "value", kDouble, -1, false, true, false},
    {u"SpinButtonPlacementMode", "spinButtonPlacement", kNumberBoxSpinButtonPlacementMode, -1, false, true,
     false},
    {u"SmallChange", "smallChange", kDouble, -1, false, true, false},
    {u"LargeChange", nullptr, kDouble, -1, false, true, false},
    {u"ValidationMode", nullptr, kNumberBoxValidationMode, -1, false, true, false},
    {u"TextReadingOrder", nullptr, kTextReadingOrder, -1, false, true, false},
    {u"Text", nullptr, kString, -1, false, true, false},
    {u"SelectionHighlightColor", nullptr, kSolidColorBrush, -1, false, true, false},
    {u"SelectionFlyout", nullptr, kFlyoutBase, -1, false, true, false},
    {u"PreventKeyboardDisplayOnProgrammaticFocus", nullptr, kBoolean, -1, false, true, false},
    {u"PlaceholderText", nullptr, kString, -1, false, true, false},
    {u"NumberFormatter", nullptr, kINumberFormatter2, -1, false, true, false},
    {u"Minimum", "minimum", kDouble, -1, false, true, false},
    {u"Maximum", "maximum", kDouble, -1, false, true, false},
    {u"IsWrapEnabled", nullptr, kBoolean, -1, false, true, false},
    {u"HeaderTemplate", nullptr, kDataTemplate, -1, false, true, false},
    {u"Header", nullptr, kObject, -1, false, true, false},
    {u"Description", nullptr, kObject, -1, false, true, false},
    {u"AcceptsExpression", nullptr, kBoolean, -1, false, true, false},
    {u"Title", "Title", kString, -1, false, false, false},
    {u"Position", "Position", kUInt32, -1, false, false, false},
    {u"PaperTextureGUID", "PaperTextureGUID", kGuid, -1, false, false, false},
    {u"Image", "Image", kImageSource, -1, false, false, false},
    {u"Foreground", nullptr, kBrush, -1, false, true, false},
    {u"Title", "Title", kString, -1, false, false, false},
    {u"PageId", "PageId", kUInt32, -1, false, false, false},
    {u"Image", "Image", kImageSource, -1, true, false, false},
    {u"IsColorSliderVisible", nullptr, kBoolean, -1, false, true, false},
    {u"IsColorChannelTextInputVisible", nullptr, kBoolean, -1, false, true, false},
    {u"IsHexInputVisible", nullptr, kBoolean, -1, false, true, false},
    {u"IsAlphaEnabled", "alphaEnabled", kBoolean, -1, false, true, false},
    {u"IsAlphaSliderVisible", nullptr, kBoolean, -1, false, true, false},
    {u"IsAlphaTextInputVisible", nullptr, kBoolean, -1, false, true, false},
    {u"PreviousColor", nullptr, kColorReference, -1, false, true, false},
    {u"MinValue", nullptr, kInt32, -1, false, true, false},
    {u"MinSaturation", nullptr, kInt32, -1, false, true, false},
    {u"MinHue", nullptr, kInt32, -1, false, true, false},
    {u"MaxValue", nullptr, kInt32, -1, false, true, false},
    {u"MaxSaturation", nullptr, kInt32, -1, false, true, false},
    {u"MaxHue", nullptr, kInt32, -1, false, true, false},
    {u"IsMoreButtonVisible", nullptr, kBoolean, -1, false, true, false},
    {u"IsColorSpectrumVisible", nullptr, kBoolean, -1, false, true, false},
    {u"IsColorPreviewVisible", nullptr, kBoolean, -1, false, true, false},
    {u"ColorSpectrumShape", nullptr, kColorSpectrumShape, -1, false, true, false},
    {u"ColorSpectrumComponents", "spectrumComponents", kColorSpectrumComponents, -1, false, true, false},
    {u"Color", "color", kColor, -1, false, true, false},
    {u"Orientation", nullptr, kOrientation, -1, false, true, false},
    {u"ImageTipData", "ImageTipData", kImageTipModelVector, -1, true, false, false},
    {u"ImageTipModel", "ImageTipModel", kImageTipModel, -1, true, false, false},
    {u"TutorialData", "TutorialData", kTutorialModelVector, -1, true, false, false},
    {u"TutorialModel", "TutorialModel", kTutorialModel, -1, true, false, false},
    {u"IsActive", "isActive", kBoolean, -1, false, true, false},
    {u"Value", nullptr, kDouble, -1, false, true, false},
    {u"Minimum", nullptr, kDouble, -1, false, true, false},
    {u"Maximum", nullptr, kDouble, -1, false, true, false},
    {u"IsIndeterminate", nullptr, kBoolean, -1, false, true, false},
    {u"TemplateSettings", "templateSettings", kProgressRingTemplateSettings, -1, true, false, false},
    {u"IsExpanded", nullptr, kBoolean, -1, false, true, false},
    {u"HasUnrealizedChildren", nullptr, kBoolean, -1, false, false, false},
    {u"Content", nullptr, kObject, -1, false, true, false},
    {u"Children", nullptr, kTreeViewNodeVector, -1, true, false, false},
    {u"Depth", nullptr, kInt32, -1, true, true, false},
    {u"HasChildren", nullptr, kBoolean, -1, true, true, false},
    {u"Parent", nullptr, kTreeViewNode, -1, true, false, false},
    {u"GetCoverDataCollection", "GetCoverDataCollection", kCoverDataModelVector, -1, true, false, false},
    {u"GetCoverDataModel", "GetCoverDataModel", kCoverDataModel, -1, true, false, false},
    {u"GetDefaultLayer", "GetDefaultLayer", kLayerDataModel, -1, true, false, false},
    {u"LayerDataModel", "LayerDataModel", kLayerDataModel, -1, true, false, false},
    {u"LayersPalette", "LayersPalette", kLayerDataModelVector, -1, true, false, false},
    {u"BrushShapeData", "BrushShapeData", kBrushShapeModelVector, -1, true, false, false},
    {u"BrushShapeModel", "BrushShapeModel", kBrushShapeModel, -1, true, false, false},
    {u"PaperTextureData", "PaperTextureData", kPaperTextureDataModelVector, -1, true, false, false},
    {u"PaperTextureDataModel", "PaperTextureDataModel", kPaperTextureDataModel, -1, true, false, false},
    {u"ControlsResourcesVersion", nullptr, kControlsResourcesVersion, -1, false, true, false},
};

// The values stand in runs, one run for each enum row, in the order of those rows in kTypes. A
// record does not say which enum it belongs to; only the firstEnumValue numbers of the type rows
// do. Down and Up are records 0 and 1, Box and Ring 2 and 3, and the six colour components 6 to
// 11. A new value goes inside its run, and firstEnumValue rises by one in all later type rows.
constexpr XamlEnumValueRecord kEnumValueRecords[] = {
    {u"Down", 0},
    {u"Up", 1},
    {u"Box", 0},
    {u"Ring", 1},
    {u"InvalidInputOverwritten", 0},
    {u"Disabled", 1},
    {u"HueValue", 0},
    {u"ValueHue", 1},
    {u"HueSaturation", 2},
    {u"SaturationHue", 3},
    {u"SaturationValue", 4},
    {u"ValueSaturation", 5},
    {u"Version1", 1},
    {u"Version2", 2},
    {u"Hidden", 0},
    {u"Compact", 1},
    {u"Inline", 2},
};

// Leaves out the closing record: kTypes has 111 entries, of which 110 are types. Loops over types
// stop at this number, while loops that need the end of the last range go on to include it.
constexpr std::size_t kTypeRows = std::size(kTypes) - 1;

// Runs at compile time only. The length index is meaningful only when the names are sorted,
// because it describes all names of one length as a single run of rows.
constexpr bool SortedByNameLength() {
    // Each row is compared with the one before it, so the loop starts at 1. It must stop before
    // the closing record, whose name is empty: length 0 after 89 would fail the check.
    for (std::size_t i = 1; i < kTypeRows; ++i) {
        // Only a shorter name after a longer one is refused. Equal lengths pass, which leaves rows
        // of one length free in their order.
        if (kTypes[i].fullName.size() < kTypes[i - 1].fullName.size()) {
            return false;
        }
    }
    return true;
}

// A row's members run from its own firstMember up to that of the next row, and its enum values
// likewise. If a number were lower than the one before it, the earlier row would get a range that
// ends before it begins.
constexpr bool MemberAndEnumRangesAscend() {
    // Unlike the sort check, this loop takes in the closing record, since its two numbers are the
    // ends of the last type's ranges.
    for (std::size_t i = 1; i <= kTypeRows; ++i) {
        // Equal numbers are allowed and mean an empty range. What cannot be seen here is a
        // boundary that is off by one but still ascending: it would pass and give a member to the
        // neighbouring type, so the numbers have to be counted with care when records are added.
        if (kTypes[i].firstMember < kTypes[i - 1].firstMember ||
            kTypes[i].firstEnumValue < kTypes[i - 1].firstEnumValue) {
            return false;
        }
    }
    return true;
}

// Covers the links between records that are stored as row numbers. They are kept in range at
// compile time, so code that follows them has only -1 to test for. The target type of a member is
// not part of the check; it is -1 in all the records.
constexpr bool IndicesInTable() {
    for (std::size_t i = 0; i < kTypeRows; ++i) {
        const auto& row = kTypes[i];
        // Only the upper bound is tested, because -1 is a valid answer for both fields and means
        // no base or no boxed type. The count is cast to the signed type of the fields: compared
        // with the unsigned count, -1 would turn into a huge number and each row without a base
        // would fail.
        if (row.baseType >= static_cast<int32_t>(kTypeRows) ||
            row.boxedType >= static_cast<int32_t>(kTypeRows)) {
            return false;
        }
    }
    for (const auto& member : kMemberRecords) {
        // Here a negative number is refused too, because a member always has a value type. This is
        // why the table also holds rows that exist merely to be named by members, such as the
        // number formatter of the NumberBox.
        if (member.valueType < 0 || member.valueType >= static_cast<int32_t>(kTypeRows)) {
            return false;
        }
    }
    return true;
}

// Gives, for each length, the first row whose name is at least that long. The names of length n
// are then the rows from index[n] up to but not including index[n + 1], so a search by name
// compares only those. Length 6 gives 2 and length 7 gives 8, so rows 2 to 7 are the candidates;
// length 8 and length 9 both give 9, so no name has 8 characters.
constexpr std::array<uint32_t, kXamlTypeNameLengthIndexSize> MakeLengthIndex() {
    std::array<uint32_t, kXamlTypeNameLengthIndexSize> index{};
    // Every slot is filled, also for lengths that no name has, since such a slot is still the end
    // of the run before it.
    for (std::size_t length = 0; length < index.size(); ++length) {
        uint32_t first = 0;
        // The bound on the row keeps the scan off the closing record, whose empty name is shorter
        // than any length above 0 and would let the scan run past the array. With it, the last
        // slot, for length 90, becomes 110, which is the end of the run of length 89. Starting
        // again from row 0 for each length costs nothing at run time, as the index is computed by
        // the compiler.
        while (first < kTypeRows && kTypes[first].fullName.size() < length) {
            ++first;
        }
        index[length] = first;
    }
    return index;
}

// kRowCount is 110 and the table has the closing record besides, so 111 entries are expected. A
// record added without its enumerator, or the reverse, stops the build here.
static_assert(std::size(kTypes) == kRowCount + 1, "the row positions follow the table");
// An unsorted table would not break the making of the index but would make it wrong: a name
// standing among longer ones would lie outside the run for its length and not be found through it.
static_assert(SortedByNameLength(), "type rows must be sorted by the length of their full names");
static_assert(MemberAndEnumRangesAscend(), "member and enum value ranges follow the type order");
// The number is 132 and must be raised with each member added. Were it too low, the last members
// would belong to no type; were it too high, the range of the last row would reach past the end of
// the member table.
static_assert(kTypes[kTypeRows].firstMember == std::size(kMemberRecords),
              "the closing record counts the members");
// The same rule for the 17 enum values.
static_assert(kTypes[kTypeRows].firstEnumValue == std::size(kEnumValueRecords),
              "the closing record counts the enum values");
static_assert(IndicesInTable(), "base, boxed and value types name rows of the table");
// The longest name has 89 characters, so lengths 0 to 89 need 90 slots, and one more is needed
// because the run of length 89 ends at the slot for 90: 89 + 2 = 91. The test is for equality, so
// the constant in the header must be changed along with the longest name. Code that reads the
// index must first make sure that a name has at most 89 characters, or the slot after its length
// does not exist.
static_assert(kTypes[kPaperTextureDataModelVector].fullName.size() + 2 == kXamlTypeNameLengthIndexSize,
              "the length index reaches the longest name");

// Being constexpr, the index is part of the program's constant data. It needs no initialisation at
// start, so it can be read even from the constructors of other static objects.
constexpr auto kLengthIndex = MakeLengthIndex();

}  // namespace

// The closing record is included on purpose, so that the range of the last type can be read from
// the entry after it like that of any other row. Code that goes through the types must stop one
// entry before the end, or it will meet a type with an empty name.
std::span<const XamlTypeRecord> XamlTypeRecords() {
    return {kTypes, std::size(kTypes)};
}

// There is no closing record here: the span holds exactly the 132 members. A record does not name
// the type it belongs to, so a position in this span has meaning only together with the ranges in
// the type records.
std::span<const XamlMemberRecord> XamlMemberRecords() {
    return kMemberRecords;
}

// As with the members, the ends of the ranges come from the type records, and the span covers the
// 17 values and no more.
std::span<const XamlEnumValueRecord> XamlEnumValueRecords() {
    return kEnumValueRecords;
}

// Returns a reference to the one constant index, valid for as long as the program runs. Its
// entries are positions in the span of XamlTypeRecords; an entry can be 110, the position of the
// closing record, which serves as an end and not as a type.
const std::array<uint32_t, kXamlTypeNameLengthIndexSize>& XamlTypeNameLengthIndex() {
    return kLengthIndex;
}

}  // namespace tamborelle::markup
