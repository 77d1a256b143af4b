// The registry's member table held against what Qt sees: every member of our
// own classes and controls is a Qt property of that name, type and
// writability (notifying where the type is bindable), and the accessors keep
// their exact boxing on the real classes.
#include <gtest/gtest.h>

#include <QMetaProperty>
#include <QQmlEngine>
#include <QUuid>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "markup/TypeRegistry.h"
#include "markup/controls/ControlsSupport.h"
#include "pages/PageTypes.h"
#include "pages/PagesTestApp.h"
#include "pages/about/FeatureVideoItem.h"
#include "pages/brush/BaseBrushEditorPopup.h"
#include "pages/brush/BrushShapeList.h"
#include "pages/brush/ImageTipList.h"
#include "pages/brush/PaperTextureEditorPopup.h"
#include "pages/brush/PaperTextureList.h"
#include "pages/color/BucketToolPopup.h"
#include "pages/color/ColorSwatchPaletteView.h"
#include "pages/journal/CoverTable.h"
#include "pages/journal/InfoJournalPopup.h"
#include "pages/journal/PageSelection.h"
#include "pages/journal/SelectCoverPopup.h"
#include "pages/layers/InfoLayerPopup.h"
#include "pages/layers/LayerDataModel.h"
#include "pages/layers/LayerDataViewModel.h"
#include "pages/layers/LayerItemViewer.h"
#include "pages/layers/LayersEditorPopup.h"
#include "pages/settings/FillToolOptionsPopup.h"
#include "pages/settings/GridSettingsPopup.h"
#include "pages/settings/LeashSettingsPopup.h"
#include "pages/settings/SmoothingSettingsPopup.h"
#include "pages/settings/TransformSettingsPopup.h"
#include "pages/tutorial/TutorialGrid.h"
#include "pages/tutorial/TutorialModels.h"

namespace tamborelle::pages {
namespace {

using markup::XamlMemberRecords;
using markup::XamlStatus;
using markup::XamlTypeRecords;

// Copies the text by its length, so the view needs no terminating zero and may be a slice of a
// longer string. The cast works because QChar and char16_t are both one UTF-16 unit.
QString Name(std::u16string_view text) {
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

// Our classes by the row names of the types that have members.
const std::map<QString, const QMetaObject*>& OwnClasses() {
    // Built once, on first use. A type with checked members that is neither listed here nor given
    // a QML name in the registry is reported as "no class", so a new class of our own needs a line
    // here. The key must match the registry's full name exactly.
    static const std::map<QString, const QMetaObject*> classes = {
        {QStringLiteral("Tamborelle.TutorialGrid"), &TutorialGrid::staticMetaObject},
        {QStringLiteral("Tamborelle.InfoLayerPopup"), &InfoLayerPopup::staticMetaObject},
        {QStringLiteral("Tamborelle.BucketToolPopup"), &BucketToolPopup::staticMetaObject},
        {QStringLiteral("Tamborelle.LayerItemViewer"), &LayerItemViewer::staticMetaObject},
        {QStringLiteral("Tamborelle.FeatureVideoItem"), &FeatureVideoItem::staticMetaObject},
        {QStringLiteral("Tamborelle.InfoJournalPopup"), &InfoJournalPopup::staticMetaObject},
        {QStringLiteral("Tamborelle.MagicEraserPopup"), &MagicEraserPopup::staticMetaObject},
        {QStringLiteral("Tamborelle.SelectCoverPopup"), &SelectCoverPopup::staticMetaObject},
        {QStringLiteral("Tamborelle.GridSettingsPopup"), &GridSettingsPopup::staticMetaObject},
        {QStringLiteral("Tamborelle.LayersEditorPopup"), &LayersEditorPopup::staticMetaObject},
        {QStringLiteral("Tamborelle.LeashSettingsPopup"), &LeashSettingsPopup::staticMetaObject},
        {QStringLiteral("Tamborelle.MagicWandToolPopup"), &MagicWandToolPopup::staticMetaObject},
        {QStringLiteral("Tamborelle.PageSelectionAppBar"), &PageSelectionAppBar::staticMetaObject},
        {QStringLiteral("Tamborelle.BaseBrushEditorPopup"), &BaseBrushEditorPopup::staticMetaObject},
        {QStringLiteral("Tamborelle.ColorSwatchPaletteView"), &ColorSwatchPaletteView::staticMetaObject},
        {QStringLiteral("Tamborelle.TransformSettingsPopup"), &TransformSettingsPopup::staticMetaObject},
        {QStringLiteral("Tamborelle.SmoothingSettingsPopup"), &SmoothingSettingsPopup::staticMetaObject},
        {QStringLiteral("Tamborelle.PaperTextureEditorPopup"), &PaperTextureEditorPopup::staticMetaObject},
        {QStringLiteral("Tamborelle.PageSelectionItemViewer"), &PageSelectionItemViewer::staticMetaObject},
        {QStringLiteral("Tamborelle.Data.PageDataModel"), &PageDataModel::staticMetaObject},
        {QStringLiteral("Tamborelle.Data.ImageTipModel"), &ImageTipModel::staticMetaObject},
        {QStringLiteral("Tamborelle.Data.TutorialModel"), &TutorialModel::staticMetaObject},
        {QStringLiteral("Tamborelle.Data.LayerDataModel"), &LayerDataModel::staticMetaObject},
        {QStringLiteral("Tamborelle.Data.CoverDataModel"), &CoverDataModel::staticMetaObject},
        {QStringLiteral("Tamborelle.Data.BrushShapeModel"), &BrushShapeModel::staticMetaObject},
        {QStringLiteral("Tamborelle.Data.PaperTextureDataModel"), &PaperTextureDataModel::staticMetaObject},
        {QStringLiteral("Tamborelle.Data.PageSelectionDataModel"), &PageSelectionDataModel::staticMetaObject},
        {QStringLiteral("Tamborelle.ViewModels.PageViewModel"), &PageViewModel::staticMetaObject},
        {QStringLiteral("Tamborelle.ViewModels.ImageTipViewModel"), &ImageTipViewModel::staticMetaObject},
        {QStringLiteral("Tamborelle.ViewModels.TutorialViewModel"), &TutorialViewModel::staticMetaObject},
        {QStringLiteral("Tamborelle.ViewModels.LayerDataViewModel"), &LayerDataViewModel::staticMetaObject},
        {QStringLiteral("Tamborelle.ViewModels.CoverDataViewModel"), &CoverDataViewModel::staticMetaObject},
        {QStringLiteral("Tamborelle.ViewModels.BrushShapeViewModel"), &BrushShapeViewModel::staticMetaObject},
        {QStringLiteral("Tamborelle.ViewModels.PaperTextureViewModel"),
         &PaperTextureViewModel::staticMetaObject},
    };
    return classes;
}

// "Type.Member: what differs" for one record against the class Qt describes.
std::string Mismatch(const QString& owner, const markup::XamlMemberRecord& record, const QMetaObject& meta,
                     bool notifies) {
    // Collects all differences of one member into one line and returns an empty string when there
    // are none. A read-only record over a writable property, for example, gives "Owner.Member:
    // writable".
    const std::string where = (owner + u'.' + Name(record.name)).toStdString();
    // Inherited properties are found too; -1 means the class has none of that name, and nothing
    // more can be compared.
    const int index = meta.indexOfProperty(record.property);
    if (index < 0) {
        return where + ": no property\n";
    }
    const QMetaProperty property = meta.property(index);
    // The record names its value type by index into the type table. Three cases follow: a row with
    // a meta type demands exactly that type, "Object" accepts whatever the property has, and any
    // other row needs a pointer to a QObject class.
    const auto& valueRow = XamlTypeRecords()[static_cast<std::size_t>(record.valueType)];
    std::string problems;
    if (valueRow.metaType != nullptr) {
        // Exact equality with no conversion allowed, so an int property does not pass for an
        // unsigned one.
        if (property.metaType() != valueRow.metaType()) {
            problems += std::string(" type ") + property.metaType().name() + " for " +
                        Name(valueRow.fullName).toStdString();
        }
    } else if (valueRow.fullName != u"Object" &&
               !property.metaType().flags().testFlag(QMetaType::PointerToQObject)) {
        problems += std::string(" type ") + property.metaType().name() + " is no object";
    }
    // The two flags have opposite senses, so equal values are the error: both true is a writable
    // property recorded as read-only, both false a read-only one recorded as writable.
    if (property.isWritable() == record.isReadOnly) {
        problems += record.isReadOnly ? " writable" : " read-only";
    }
    // A constant property cannot change, so a binding to it needs no signal.
    if (notifies && !property.hasNotifySignal() && !property.isConstant()) {
        problems += " no NOTIFY";
    }
    return problems.empty() ? std::string() : where + ":" + problems + "\n";
}

class RegistryTablesQmlTest : public ::testing::Test {
  protected:
    // The page types are registered first, then the engine is handed to the controls code, whose
    // MakeControl the tests call without naming an engine.
    RegistryTablesQmlTest() : app_(TestGuiApp()) {
        RegisterPageTypes(engine_);
        markup::SetControlsEngine(&engine_);
    }
    // The controls code holds a plain pointer to this engine. It is cleared in the destructor's
    // body, before the engine member is destroyed, so nothing keeps a pointer to a dead engine
    // between tests.
    ~RegistryTablesQmlTest() override { markup::SetControlsEngine(nullptr); }
    QGuiApplication& app_;
    QQmlEngine engine_;
};

TEST_F(RegistryTablesQmlTest, EveryMemberIsTheQtPropertyOfItsClass) {
    const auto rows = XamlTypeRecords();
    const auto members = XamlMemberRecords();
    // One instance of each control type, kept to the end of the test. The meta-object of a
    // QML-made control may live only as long as the control, so the instance must outlast the
    // checks that use it.
    std::map<QString, std::unique_ptr<QObject>> controls;
    std::string mismatches;
    // The last row only closes the table and is not visited, since the loop body reads the row
    // after the current one.
    for (std::size_t row = 0; row + 1 < rows.size(); ++row) {
        const QString owner = Name(rows[row].fullName);
        const bool bindable = (rows[row].flags & markup::type_flags::kBindable) != 0;
        // A type's members run from its own firstMember up to the next row's: with 4 and then 7
        // these are members 4, 5 and 6, and two equal values mean a type without members.
        for (int32_t i = rows[row].firstMember; i < rows[row + 1].firstMember; ++i) {
            const auto& record = members[static_cast<std::size_t>(i)];
            if (record.property == nullptr) {
                continue;  // declared absent: the accessors answer not-implemented
            }
            const QMetaObject* meta = nullptr;
            // Our own classes are described by their static meta-object, so none has to be built.
            // Only a type not in that map is created as a real control.
            if (const auto own = OwnClasses().find(owner); own != OwnClasses().end()) {
                meta = own->second;
            } else if (!rows[row].qmlName.empty()) {
                auto& control = controls[owner];
                // Created at the type's first checked member and reused for the others, so a type
                // whose members are all declared absent costs no control.
                if (control == nullptr) {
                    control.reset(markup::MakeControl(Name(rows[row].qmlName)));
                }
                ASSERT_NE(control, nullptr) << owner.toStdString();
                // Asked of the instance, because properties declared in QML appear only in the
                // meta-object of the live object.
                meta = control->metaObject();
            } else {
                // Added to the text instead of asserted, so one run lists the other mismatches as
                // well.
                mismatches += (owner + u'.' + Name(record.name)).toStdString() + ": no class\n";
                continue;
            }
            // Our own members must have the same name on both sides, capitals included. Controls
            // are let off, as they follow QML's spelling: ExpandDirection is the property
            // expandDirection.
            EXPECT_TRUE(OwnClasses().count(owner) == 0 || Name(record.name) == QLatin1String(record.property))
                << "our own members are Qt properties of their own name";
            // Our own types bind when flagged; a control's dependency properties always notify.
            mismatches += Mismatch(owner, record, *meta, bindable || record.isDependencyProperty);
        }
    }
    // Comparing with an empty string makes the failure message print the whole list.
    EXPECT_EQ(mismatches, "");
}

TEST_F(RegistryTablesQmlTest, ControlMembersKeepTheirExactBoxing) {
    auto provider = std::make_shared<markup::XamlTypeInfoProvider>(&markup::DefaultLibraryProviders);
    // Looks a member up by its full "Type.Member" name. The callers assert that the result is not
    // null before using it.
    const auto member = [&](const char16_t* longName) {
        return provider->GetXamlMember(QString::fromUtf16(longName));
    };
    const markup::XamlMemberPtr direction = member(u"Microsoft.UI.Xaml.Controls.Expander.ExpandDirection");
    const markup::XamlMemberPtr value = member(u"Microsoft.UI.Xaml.Controls.NumberBox.Value");
    const markup::XamlMemberPtr text = member(u"Microsoft.UI.Xaml.Controls.NumberBox.Text");
    ASSERT_TRUE(direction && value && text);
    std::unique_ptr<QObject> expander(markup::MakeControl(u"Expander"));
    std::unique_ptr<QObject> box(markup::MakeControl(u"NumberBox"));
    ASSERT_TRUE(expander && box);
    // The type held in the QVariant stands for the boxed type, and the accessors judge that type,
    // not the number: int 1 is accepted for the enum, while unsigned 1 is refused below.
    EXPECT_EQ(direction->SetValue(expander.get(), QVariant(1)), XamlStatus::Ok) << "an Int32 into an enum";
    EXPECT_EQ(expander->property("expandDirection"), QVariant(1));
    EXPECT_EQ(direction->SetValue(expander.get(), QVariant(1u)), XamlStatus::InvalidArgument)
        << "a UInt32 is not the enum";
    // An empty QVariant stands for null, which an enum cannot take.
    EXPECT_EQ(direction->SetValue(expander.get(), QVariant()), XamlStatus::InvalidArgument);
    // Still 1: neither refused write has touched the property.
    EXPECT_EQ(expander->property("expandDirection"), QVariant(1));
    // No widening takes place: int 3 is refused although 3.0 would hold it exactly, and the double
    // written next is accepted.
    EXPECT_EQ(value->SetValue(box.get(), QVariant(3)), XamlStatus::InvalidArgument)
        << "an Int32 into a Double";
    EXPECT_EQ(value->SetValue(box.get(), QVariant(3.0)), XamlStatus::Ok);
    // A member of another type is refused, and a member our control lacks writes nothing.
    EXPECT_EQ(direction->SetValue(box.get(), QVariant(1)), XamlStatus::InvalidArgument);
    // Reading checks the instance just as writing does.
    EXPECT_EQ(direction->GetValue(box.get()).status, XamlStatus::InvalidArgument);
    // The instance is of the right type here, so the answer is that the member is not implemented
    // and not that the argument is wrong.
    EXPECT_EQ(text->SetValue(box.get(), QVariant(QStringLiteral("4"))), XamlStatus::NotImplemented);
    // QObject::setProperty with an undeclared name would quietly create a dynamic property, so its
    // absence shows that no such write was made.
    EXPECT_FALSE(box->dynamicPropertyNames().contains("Text"));
    // The value from the accepted write has survived the refused ones.
    EXPECT_EQ(box->property("value"), QVariant(3.0));

    // TreeViewNode's flags, as the markup declares them.
    struct Flags {
        const char16_t* name;
        bool readOnly;
        bool dependency;
    };
    // The two flags are independent: Depth and HasChildren are read-only dependency properties,
    // Children and Parent are read-only without being dependency properties, and
    // HasUnrealizedChildren is neither.
    const Flags flags[] = {
        {u"Microsoft.UI.Xaml.Controls.TreeViewNode.Depth", true, true},
        {u"Microsoft.UI.Xaml.Controls.TreeViewNode.HasChildren", true, true},
        {u"Microsoft.UI.Xaml.Controls.TreeViewNode.HasUnrealizedChildren", false, false},
        {u"Microsoft.UI.Xaml.Controls.TreeViewNode.Children", true, false},
        {u"Microsoft.UI.Xaml.Controls.TreeViewNode.Parent", true, false},
        {u"Microsoft.UI.Xaml.Controls.Expander.TemplateSettings", true, false},
        {u"Microsoft.UI.Xaml.Controls.ProgressRing.TemplateSettings", true, false},
    };
    for (const Flags& f : flags) {
        const markup::XamlMemberPtr m = member(f.name);
        ASSERT_NE(m, nullptr) << QString::fromUtf16(f.name).toStdString();
        // The name is attached to each check, since all rows of the table share these lines.
        EXPECT_EQ(m->IsReadOnly(), f.readOnly) << QString::fromUtf16(f.name).toStdString();
        EXPECT_EQ(m->IsDependencyProperty(), f.dependency) << QString::fromUtf16(f.name).toStdString();
        EXPECT_FALSE(m->IsAttachable());
    }
    // The helper's one member is declared but neither side is there: Int32 first, then not implemented.
    const markup::XamlMemberPtr helper = member(u"Tamborelle.ComboBoxHelper.MyProperty");
    // Only the declared type is checked here; writing to this member is tried in the test of our
    // own members.
    ASSERT_NE(helper, nullptr);
    EXPECT_EQ(helper->Type()->FullName(), QStringLiteral("Int32"));
}

TEST_F(RegistryTablesQmlTest, TheCoverChoosersListIsTheViewModelsCollectionAndPageIdsAreUnsigned) {
    auto provider = std::make_shared<markup::XamlTypeInfoProvider>(&markup::DefaultLibraryProviders);
    SelectCoverPopup popup;
    // The test walks the path a binding would take, from popup to view model to collection, with
    // each step read through the registry's accessors instead of the C++ getters.
    const auto viewModel =
        provider->GetXamlMember(u"Tamborelle.SelectCoverPopup.GetCoverDataViewModel")->GetValue(&popup);
    // The status is checked before the value is used, because a failed read has no object to go on
    // with.
    ASSERT_TRUE(viewModel.ok());
    auto* covers = viewModel.value.value<QObject*>();
    ASSERT_NE(covers, nullptr);
    const auto collection =
        provider->GetXamlMember(u"Tamborelle.ViewModels.CoverDataViewModel.GetCoverDataCollection")
            ->GetValue(covers);
    const auto single = provider->GetXamlMember(u"Tamborelle.ViewModels.CoverDataViewModel.GetCoverDataModel")
                            ->GetValue(covers);
    ASSERT_TRUE(collection.ok() && single.ok());
    EXPECT_EQ(single.value.value<QObject*>(), nullptr) << "the single model is never assigned";
    // Must come before the comparison below, where two null pointers would count as equal.
    ASSERT_NE(collection.value.value<QObject*>(), nullptr);
    // The same object, not merely equal contents: items added to the collection later must reach
    // the list.
    EXPECT_EQ(collection.value.value<QObject*>(), popup.CoverListView()->model())
        << "the list shows the collection, not the always-empty single model";
    // A read-only member refuses a write.
    EXPECT_EQ(
        provider->GetXamlMember(u"Tamborelle.SelectCoverPopup.GetCover")->SetValue(&popup, QVariant(3u)),
        XamlStatus::NotImplemented);

    PageDataModel page;
    const markup::XamlMemberPtr pageId = provider->GetXamlMember(u"Tamborelle.Data.PageDataModel.PageId");
    // Four thousand million lies above the largest signed 32-bit value, 2147483647, but below the
    // unsigned limit of 4294967295, so an identifier squeezed through an int on the way would come
    // back changed.
    EXPECT_EQ(pageId->SetValue(&page, QVariant(4000000000u)), XamlStatus::Ok);
    EXPECT_EQ(page.PageId(), 4000000000u);
    EXPECT_EQ(pageId->SetValue(&page, QVariant(5)), XamlStatus::InvalidArgument) << "an Int32 is no UInt32";
    // The old value again, so the refused 5 was not stored.
    EXPECT_EQ(pageId->GetValue(&page).value, QVariant(4000000000u));
}

TEST_F(RegistryTablesQmlTest, OwnMembersKeepTheirExactBoxingAndTheirOwnType) {
    auto provider = std::make_shared<markup::XamlTypeInfoProvider>(&markup::DefaultLibraryProviders);
    const auto member = [&](const char16_t* longName) {
        return provider->GetXamlMember(QString::fromUtf16(longName));
    };
    // Two classes that both have a Title, needed further down to show that a member belongs to one
    // type and not merely to a name.
    LayerDataModel layer;
    CoverDataModel cover;
    const markup::XamlMemberPtr layerId = member(u"Tamborelle.Data.LayerDataModel.LayerID");
    const markup::XamlMemberPtr opacity = member(u"Tamborelle.Data.LayerDataModel.LayerOpacity");
    const markup::XamlMemberPtr layerTitle = member(u"Tamborelle.Data.LayerDataModel.Title");
    const markup::XamlMemberPtr coverTitle = member(u"Tamborelle.Data.CoverDataModel.Title");
    const markup::XamlMemberPtr image = member(u"Tamborelle.Data.LayerDataModel.Image");
    ASSERT_TRUE(layerId && opacity && layerTitle && coverTitle && image);
    // The meta types are compared directly, because comparing values would let one number type
    // pass for another: the identifier must come out as a 64-bit unsigned and the opacity as a
    // float.
    EXPECT_EQ(layerId->GetValue(&layer).value.metaType(), QMetaType::fromType<quint64>());
    EXPECT_EQ(opacity->GetValue(&layer).value.metaType(), QMetaType::fromType<float>());
    EXPECT_EQ(layerId->SetValue(&layer, QVariant(2.0)), XamlStatus::InvalidArgument);
    // 0.5 is the same number in both types, so it is the type alone that decides.
    EXPECT_EQ(opacity->SetValue(&layer, QVariant(0.5)), XamlStatus::InvalidArgument)
        << "a Double is no Single";
    EXPECT_EQ(opacity->SetValue(&layer, QVariant(0.5f)), XamlStatus::Ok);
    // An exact comparison is fine here, as 0.5 has an exact binary form.
    EXPECT_EQ(layer.LayerOpacity(), 0.5f);

    // An empty string reads as an empty string, never as null.
    const auto title = layerTitle->GetValue(&layer);
    ASSERT_TRUE(title.ok());
    // Checked before the text, because an empty QVariant would also turn into an empty string and
    // hide a null.
    EXPECT_EQ(title.value.metaType(), QMetaType::fromType<QString>());
    EXPECT_TRUE(title.value.toString().isEmpty());
    EXPECT_EQ(layerTitle->SetValue(&layer, QVariant()), XamlStatus::InvalidArgument) << "null into a String";

    // Title of one type refuses an instance of another; nothing is written to either.
    EXPECT_EQ(coverTitle->SetValue(&layer, QVariant(QStringLiteral("x"))), XamlStatus::InvalidArgument);
    EXPECT_EQ(coverTitle->GetValue(&layer).status, XamlStatus::InvalidArgument);
    // The refused write might have landed in the layer's own Title or in a dynamic property of
    // that name, so both places are looked at.
    EXPECT_TRUE(layer.Title().isEmpty());
    EXPECT_TRUE(layer.dynamicPropertyNames().isEmpty());
    // The same member accepts the same kind of value on an instance of its own type, so the
    // refusals above were about the instance.
    EXPECT_EQ(coverTitle->SetValue(&cover, QVariant(QStringLiteral("Linen"))), XamlStatus::Ok);
    EXPECT_EQ(cover.Title(), QStringLiteral("Linen"));
    // A null instance is an error for both sides.
    EXPECT_EQ(coverTitle->SetValue(nullptr, QVariant(QStringLiteral("y"))), XamlStatus::InvalidArgument);
    // Both directions answer with a status, so a caller needs no null check of its own to avoid a
    // crash here.
    EXPECT_EQ(coverTitle->GetValue(nullptr).status, XamlStatus::InvalidArgument);
    // A page is no image.
    SelectCoverPopup popup;
    // The popup is boxed as a plain QObject pointer, and the member must still refuse it for not
    // being an image.
    EXPECT_EQ(image->SetValue(&layer, QVariant::fromValue<QObject*>(&popup)), XamlStatus::InvalidArgument);

    // A collection takes only items of its element type.
    const markup::XamlTypePtr layers = provider->GetXamlTypeByName(
        u"Windows.Foundation.Collections.IObservableVector`1<Tamborelle.Data.LayerDataModel>");
    // The element type is part of the collection's name, so this registry entry stands for
    // collections of layers only.
    ASSERT_NE(layers, nullptr);
    PageDataModel page;
    // In C++ this vector takes any QObject, so the element check has to come from the registry's
    // AddToVector.
    markup::ObservableVector<QObject*> list;
    EXPECT_EQ(layers->AddToVector(&list, QVariant::fromValue<QObject*>(&page)), XamlStatus::InvalidArgument);
    // The refusal must come before the insertion: no row may be left behind.
    EXPECT_EQ(list.rowCount(), 0);

    // The helper declares its member and implements neither side.
    const markup::XamlMemberPtr helper = member(u"Tamborelle.ComboBoxHelper.MyProperty");
    ASSERT_NE(helper, nullptr);
    EXPECT_EQ(helper->Type()->FullName(), QStringLiteral("Int32"));
    // The instance is checked before the missing implementation is reported: a cover is no helper,
    // so the answer is InvalidArgument and not NotImplemented.
    EXPECT_EQ(helper->SetValue(&cover, QVariant(1)), XamlStatus::InvalidArgument) << "not a helper";

    // A paper's identifier is a Guid: the same sixteen bytes, in order, both ways; a string is no Guid.
    PaperTextureDataModel paper;
    const markup::XamlMemberPtr paperId = member(u"Tamborelle.Data.PaperTextureDataModel.PaperTextureGUID");
    ASSERT_NE(paperId, nullptr);
    // The digits are chosen so that byte i is i times 0x11, which makes any swapped pair of bytes
    // visible.
    const QUuid id = QUuid::fromString(QStringLiteral("{00112233-4455-6677-8899-aabbccddeeff}"));
    // The string spells the very same identifier and is refused all the same: text is not parsed
    // on the way in.
    EXPECT_EQ(paperId->SetValue(&paper, QVariant(id.toString())), XamlStatus::InvalidArgument);
    // The paper still has the nil identifier it started with, so the refused string left no trace.
    EXPECT_TRUE(IsNilUuid(paper.PaperTextureGUID()));
    EXPECT_EQ(paperId->SetValue(&paper, QVariant(id)), XamlStatus::Ok);
    // Byte 1 must be 0x11, byte 10 0xaa and byte 15 0xff. A copy of the layout with a
    // little-endian first field would put 0x33 into byte 0 and fail at once.
    for (std::size_t i = 0; i < paper.PaperTextureGUID().size(); ++i) {
        EXPECT_EQ(paper.PaperTextureGUID().data[i], i * 0x11) << i;
    }
    // Reading must put the bytes back in the same order, so the identifier that went in comes out
    // equal.
    EXPECT_EQ(paperId->GetValue(&paper).value, QVariant(id));
}

}  // namespace
}  // namespace tamborelle::pages
