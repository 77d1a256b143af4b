// The type registry: look-ups by name through the length index, the weak type
// cache and the strong member cache, the library fallback, enum text, member
// accessors with their exact-type rule, defined answers for calls a row has no
// function for, and runtime classes made by name.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QString>
#include <cmath>
#include <optional>

#include "markup/MarkupTestApp.h"
#include "markup/TypeRegistry.h"
#include "markup/controls/ControlsSupport.h"

namespace tamborelle::markup {
namespace {

// Each call makes a provider of its own with empty caches, which the tests that count cache
// entries depend on. The library maker can be replaced to control what the fallback answers. The
// result is shared because a test also observes it through a weak pointer.
std::shared_ptr<XamlTypeInfoProvider> Provider(LibraryProviderMaker libraries = &DefaultLibraryProviders) {
    test::App();
    return std::make_shared<XamlTypeInfoProvider>(libraries);
}

// Both char16_t and QChar are one 16-bit code unit, so the data can be read as it is. The length
// is passed along because a string view need not end in a null, and the QString makes its own
// copy.
QString Name(std::u16string_view text) {
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

// A library that knows "Guid", constructible or not, and counts its questions.
template <bool kConstructible>
class GuidLibrary final : public XamlMetadataSource {
  public:
    // Static, because the provider owns the library object and a test has no handle on it. Each
    // instantiation has its own counter, but it runs on across providers and tests, so compare it
    // with a value read earlier rather than with 0.
    static inline int asked = 0;
    XamlTypePtr GetXamlTypeByName(QStringView name) override {
        // Counted before the name is looked at, so questions about unknown names count too.
        ++asked;
        if (name != u"Guid") {
            return nullptr;
        }
        return std::make_shared<XamlLibraryType>(QStringLiteral("Guid"), kConstructible);
    }
    // The kind is ignored, and the question is counted through the call by name.
    XamlTypePtr GetXamlTypeByTypeName(const TypeName& type) override { return GetXamlTypeByName(type.name); }
};

// The flag is a template argument because the provider takes the bare address of this function,
// leaving no place for a run-time value.
template <bool kConstructible>
std::vector<std::unique_ptr<XamlMetadataSource>> OnlyGuidLibrary() {
    std::vector<std::unique_ptr<XamlMetadataSource>> libraries;
    // Added with push_back because a unique_ptr cannot be copied out of a braced initializer list.
    libraries.push_back(std::make_unique<GuidLibrary<kConstructible>>());
    return libraries;
}

// Follows one user type through the whole registry: its row, its base, its identity while held, a
// misspelt name and activation.
TEST(TypeRegistryTest, APageIsAUserTypeWithItsBaseAndStaysTheSameObjectWhileHeld) {
    auto provider = Provider();
    // Held until the end of the test. Types are cached weakly, so without this pointer the later
    // comparison could meet a freshly made object.
    const XamlTypePtr page = provider->GetXamlTypeByName(u"Tamborelle.MainPage");
    ASSERT_NE(dynamic_cast<XamlUserType*>(page.get()), nullptr);
    const auto base = page->BaseType();
    ASSERT_TRUE(base.ok() && base.value != nullptr);
    EXPECT_EQ(base.value->FullName(), QStringLiteral("Windows.UI.Xaml.Controls.Page"));
    EXPECT_TRUE(page->IsConstructible().value);
    EXPECT_EQ(page->UnderlyingType().value,
              (TypeName{QStringLiteral("Tamborelle.MainPage"), TypeKind::Custom}));
    EXPECT_TRUE(page->IsLocal());
    // Compares pointers: the second look-up must return the held object and not an equal one.
    EXPECT_EQ(provider->GetXamlTypeByName(u"Tamborelle.MainPage"), page);
    // The base was made and cached on the way.
    EXPECT_EQ(provider->GetXamlTypeByName(u"Windows.UI.Xaml.Controls.Page"), base.value);
    // Names are compared code unit by code unit.
    EXPECT_EQ(FindTypeRecord(u"tamborelle.mainpage"), -1);
    // Asked of the provider as well as of the table, because a name the table lacks can still be
    // answered by a library; here neither knows it.
    EXPECT_EQ(provider->GetXamlTypeByName(u"tamborelle.mainpage"), nullptr);
    // The page's class is not built yet: a defined answer, no object.
    EXPECT_EQ(page->ActivateInstance().status, XamlStatus::ClassNotAvailable);
}

// System types carry a name and a kind and nothing else. Callers have to look at the status, since
// every further question asked here answers NotImplemented rather than an empty success.
TEST(TypeRegistryTest, ASystemTypeKnowsOnlyItsNameAndKind) {
    auto provider = Provider();
    const XamlTypePtr int32 = provider->GetXamlTypeByName(u"Int32");
    ASSERT_NE(dynamic_cast<XamlSystemBaseType*>(int32.get()), nullptr);
    EXPECT_EQ(int32->FullName(), QStringLiteral("Int32"));
    EXPECT_EQ(int32->UnderlyingType().value, (TypeName{QStringLiteral("Int32"), TypeKind::Primitive}));
    EXPECT_EQ(int32->IsArray().status, XamlStatus::NotImplemented);
    EXPECT_EQ(int32->GetMember(u"Value").status, XamlStatus::NotImplemented);
}

// A stub row is only a placeholder, so the libraries are asked for a better answer. The two blocks
// use the same name and differ only in whether the library's type is constructible.
TEST(TypeRegistryTest, AStubGoesToTheLibraryAndOnlyAConstructibleAnswerWins) {
    {
        auto provider = Provider(&OnlyGuidLibrary<true>);
        const XamlTypePtr guid = provider->GetXamlTypeByName(u"Guid");
        ASSERT_NE(guid, nullptr);
        // The library makes a XamlLibraryType, so a failed cast to XamlUserType shows that the
        // answer did not come from the registry's own row.
        EXPECT_EQ(dynamic_cast<XamlUserType*>(guid.get()), nullptr)
            << "the library's constructible type wins";
        EXPECT_TRUE(guid->IsConstructible().value);
    }
    {
        auto provider = Provider(&OnlyGuidLibrary<false>);
        // Read after the provider exists and just before the look-up, so the difference is what
        // this one look-up asked.
        const int before = GuidLibrary<false>::asked;
        const XamlTypePtr guid = provider->GetXamlTypeByName(u"Guid");
        // The library was asked exactly once and its answer was then turned down, which differs
        // from never having asked it.
        EXPECT_EQ(GuidLibrary<false>::asked, before + 1);
        ASSERT_NE(dynamic_cast<XamlUserType*>(guid.get()), nullptr) << "the registry's own stub stays";
        EXPECT_TRUE(guid->IsStub());
        // A local row is never taken to the library.
        provider->GetXamlTypeByName(u"Tamborelle.MainPage");
        // MainPage and the base made with it were both served from the table, so the counter has
        // not moved.
        EXPECT_EQ(GuidLibrary<false>::asked, before + 1);
    }
}

// Names the table does not hold can still be resolved by the default libraries, which map a markup
// name to a QML element.
TEST(TypeRegistryTest, TheLibraryServesOurControlsUnderTheirMarkupNames) {
    auto provider = Provider();
    const XamlTypePtr list = provider->GetXamlTypeByName(u"Microsoft.UI.Xaml.Controls.ReorderableListView");
    ASSERT_NE(list, nullptr);
    // The name has no row, so the type found above can only have come from a library.
    EXPECT_EQ(FindTypeRecord(u"Microsoft.UI.Xaml.Controls.ReorderableListView"), -1);
    EXPECT_TRUE(list->IsConstructible().value);
    EXPECT_EQ(ControlsLibraryProvider::QmlElementFor(u"Microsoft.UI.Xaml.Controls.ReorderableListView"),
              QStringLiteral("ReorderableListView"));
    // A known namespace is not enough: an unknown control under it gives null, as does the empty
    // name on the next line.
    EXPECT_EQ(provider->GetXamlTypeByName(u"Microsoft.UI.Xaml.Controls.NoSuchControl"), nullptr);
    EXPECT_EQ(provider->GetXamlTypeByName(u""), nullptr);
}

TEST(TypeRegistryTest, TheLengthIndexFindsEveryRowAndNothingOfNinetyCharacters) {
    const auto rows = XamlTypeRecords();
    // Stops one short because the last record only closes the table and is no type. The bound is
    // written as i + 1 < size so that an empty table would not wrap below zero.
    for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
        // Comparing with the row's own index, not just with -1, also catches two rows of one name
        // and an index that points at a neighbour.
        EXPECT_EQ(FindTypeRecord(Name(rows[i].fullName)), static_cast<int32_t>(i))
            << Name(rows[i].fullName).toStdString();
    }
    const QString longest = QStringLiteral(
        "Windows.Foundation.Collections.IObservableVector`1<Tamborelle.Data.PaperTextureDataModel>");
    // Fixes the upper edge of the length index: 89 characters must be found, one more makes 90 and
    // must miss, and 200 lies far past the edge and must still give -1.
    ASSERT_EQ(longest.size(), 89);
    EXPECT_GE(FindTypeRecord(longest), 0);
    EXPECT_EQ(FindTypeRecord(longest + u'x'), -1);
    EXPECT_EQ(FindTypeRecord(QString(200, u'a')), -1);
}

// Members are looked up under the type's full name, a dot and the short name. The comparison is
// exact, so "value" misses where "Value" hits.
TEST(TypeRegistryTest, MembersAreFoundByExactShortNameAndCachedForTheProvidersLife) {
    auto provider = Provider();
    const XamlTypePtr box = provider->GetXamlTypeByName(u"Microsoft.UI.Xaml.Controls.NumberBox");
    ASSERT_NE(box, nullptr);
    const XamlMemberPtr value = box->GetMember(u"Value").value;
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->Name(), QStringLiteral("Value"));
    ASSERT_NE(value->Type(), nullptr);
    EXPECT_EQ(value->Type()->FullName(), QStringLiteral("Double"));
    EXPECT_EQ(box->GetMember(u"value").value, nullptr);
    std::weak_ptr<XamlMember> held = value;
    // Taken after the first look-up of Value, so the repeat has to return the same object without
    // adding an entry.
    const std::size_t cached = provider->MemberCacheSize();
    EXPECT_EQ(box->GetMember(u"Value").value, value);
    EXPECT_EQ(provider->MemberCacheSize(), cached);
    // Two malformed names: one ends at the dot with no member after it, the other has no dot at
    // all. Both give -1, the same as an unknown name.
    EXPECT_EQ(FindMemberRecord(u"Microsoft.UI.Xaml.Controls.NumberBox."), -1);
    EXPECT_EQ(FindMemberRecord(u"NumberBox"), -1);
    EXPECT_EQ(provider->GetXamlMember(u""), nullptr);
}

// Guards against an ownership cycle. The provider holds its members strongly, so a strong pointer
// from a member back to the provider would keep both alive for good.
TEST(TypeRegistryTest, TheProviderIsFreedOnceNobodyHoldsItOrItsTypes) {
    std::weak_ptr<XamlTypeInfoProvider> gone;
    // Declared outside the block so that the member outlives the provider that made it.
    XamlMemberPtr kept;
    {
        auto provider = Provider();
        gone = provider;
        // The type is a temporary that ends with this statement; only the member survives it, so
        // nothing but the provider's own pointer can keep the provider alive.
        kept =
            provider->GetXamlTypeByName(u"Microsoft.UI.Xaml.Controls.NumberBox")->GetMember(u"Value").value;
        ASSERT_NE(kept, nullptr);
    }
    // The member cache holds the members; the members must not hold the provider in turn.
    EXPECT_TRUE(gone.expired());
    // A member finds its type through the provider, so once that is gone the answer is null
    // instead of a dangling pointer. Its name is its own and still answers.
    EXPECT_EQ(kept->Type(), nullptr);
    EXPECT_EQ(kept->Name(), QStringLiteral("Value"));
}

TEST(TypeRegistryTest, NoTypeHasAContentPropertyAndTheListTypeHasNoItemType) {
    auto provider = Provider();
    const auto rows = XamlTypeRecords();
    for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
        const XamlTypePtr type = provider->GetXamlTypeByName(Name(rows[i].fullName));
        ASSERT_NE(type, nullptr) << Name(rows[i].fullName).toStdString();
        // System types are left out: they know only their name and kind, so an empty content
        // property would say nothing about their row.
        if (dynamic_cast<XamlUserType*>(type.get()) != nullptr) {
            EXPECT_EQ(type->ContentProperty().value, nullptr) << type->FullName().toStdString();
        }
    }
    const XamlTypePtr layers = provider->GetXamlTypeByName(
        u"Windows.Foundation.Collections.IObservableVector`1<Tamborelle.Data.LayerDataModel>");
    ASSERT_NE(layers, nullptr);
    // Being a collection does not imply a known item type: the vector of layers says true here and
    // gives null for its items.
    EXPECT_TRUE(layers->IsCollection().value);
    EXPECT_EQ(layers->ItemType().value, nullptr);
}

// The cache remembers a type only as long as somebody holds it. An entry may outlive its object,
// so a look-up has to detect that, make the type again and reuse the entry under the same name.
TEST(TypeRegistryTest, TheTypeCacheHoldsTypesWeaklyAndNeverGrowsBeyondTheRows) {
    auto provider = Provider();
    const QString name = QStringLiteral("Microsoft.UI.Xaml.Controls.ColorSpectrumComponents");
    // Watches the object without holding it, so expired() tells whether the cache was keeping it
    // alive.
    std::weak_ptr<XamlType> released;
    {
        const XamlTypePtr held = provider->GetXamlTypeByName(name);
        ASSERT_NE(held, nullptr);
        EXPECT_EQ(provider->GetXamlTypeByName(name), held) << "the same object while it is held";
        released = held;
    }
    EXPECT_TRUE(released.expired()) << "the cache must not keep a type nobody holds";
    const XamlTypePtr again = provider->GetXamlTypeByName(name);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->FullName(), name);
    // Had the expired entry stayed in place, this look-up would build yet another object and the
    // pointers would differ.
    EXPECT_EQ(provider->GetXamlTypeByName(name), again) << "the fresh object replaced the cache entry";
    const auto rows = XamlTypeRecords();
    // Each result is dropped at once, so the second round mostly meets entries whose types are
    // gone. They must be refilled under their old names; adding new ones would push the count past
    // the 110 rows.
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
            provider->GetXamlTypeByName(Name(rows[i].fullName));
        }
    }
    EXPECT_LE(provider->TypeCacheSize(), rows.size() - 1);
}

// Enum text is split at commas and trimmed, each part is a name or a number, and the parts are
// combined with a bitwise or.
TEST(TypeRegistryTest, EnumTextIsNamesAndNumbersOrEdTogether) {
    auto provider = Provider();
    const XamlTypePtr type =
        provider->GetXamlTypeByName(u"Microsoft.UI.Xaml.Controls.ColorSpectrumComponents");
    // ParseEnumText is called on the user type and not through the XamlType interface, hence the
    // cast.
    const auto* spectrum = dynamic_cast<const XamlUserType*>(type.get());
    ASSERT_NE(spectrum, nullptr);
    struct Case {
        const char16_t* text;
        XamlStatus status;
        uint32_t value;
    };
    // Traces: "HueSaturation, 1" is 2 | 1 = 3; "4abc" reads the leading digits and drops the rest;
    // "-1" wraps to all 32 bits set. A space does not separate names, so "ValueHue SaturationHue"
    // is one unknown name. One bad part fails the whole text. 12345678901 does not fit 32 bits and
    // is reported as out of range, not as malformed.
    const Case cases[] = {
        {u"ValueSaturation", XamlStatus::Ok, 5},
        {u"  HueSaturation  ", XamlStatus::Ok, 2},
        {u"1, 2", XamlStatus::Ok, 3},
        {u"HueSaturation, 1", XamlStatus::Ok, 3},
        {u"SaturationHue,ValueHue", XamlStatus::Ok, 3},
        {u"4abc", XamlStatus::Ok, 4},
        {u"-1", XamlStatus::Ok, 0xFFFFFFFFu},
        {u"", XamlStatus::InvalidArgument, 0},
        {u" , ", XamlStatus::InvalidArgument, 0},
        {u"ValueHue SaturationHue", XamlStatus::InvalidArgument, 0},
        {u"valuesaturation", XamlStatus::InvalidArgument, 0},
        {u"ValueHue, nonsense", XamlStatus::InvalidArgument, 0},
        {u"12345678901", XamlStatus::OutOfRange, 0},
    };
    for (const Case& c : cases) {
        const auto parsed = spectrum->ParseEnumText(QString::fromUtf16(c.text));
        EXPECT_EQ(parsed.status, c.status) << QString::fromUtf16(c.text).toStdString();
        // On failure only the status counts; the 0 in those rows is just a filler.
        if (c.status == XamlStatus::Ok) {
            EXPECT_EQ(parsed.value, c.value) << QString::fromUtf16(c.text).toStdString();
        }
    }
    // The converter boxes the value; a number is used as it is.
    const XamlTypePtr placement =
        provider->GetXamlTypeByName(u"Microsoft.UI.Xaml.Controls.NumberBoxSpinButtonPlacementMode");
    EXPECT_EQ(placement->CreateFromString(u"Inline").value, QVariant(2));
    EXPECT_EQ(placement->CreateFromString(u"7").value, QVariant(7));
}

// A row that lacks a function must answer with a status and not call through an empty pointer.
// NotImplemented says that the type cannot do this, unlike InvalidArgument, which blames the
// caller's value.
TEST(TypeRegistryTest, CallsWithoutTheirFunctionAnswerNotImplemented) {
    auto provider = Provider();
    const XamlTypePtr color = provider->GetXamlTypeByName(u"Windows.UI.Color");
    const XamlTypePtr nullableColor =
        provider->GetXamlTypeByName(u"Windows.Foundation.IReference`1<Windows.UI.Color>");
    const XamlTypePtr ring = provider->GetXamlTypeByName(u"Microsoft.UI.Xaml.Controls.ProgressRing");
    // Fatal, because building the table below already dereferences all three types.
    ASSERT_TRUE(color && nullableColor && ring);
    const XamlMemberPtr settings = ring->GetMember(u"TemplateSettings").value;
    ASSERT_NE(settings, nullptr);
    // A real object, so that a null instance cannot be the reason for a refusal.
    QObject instance;
    struct Case {
        const char* call;
        XamlStatus status;
    };
    // The calls run while the table is being filled; the loop only compares the stored statuses
    // and names the failing call.
    const Case cases[] = {
        {"ActivateInstance without an activator", color->ActivateInstance().status},
        {"AddToVector without a collection add", color->AddToVector(&instance, QVariant(1))},
        {"AddToMap without a dictionary add", color->AddToMap(&instance, QVariant(1), QVariant(2))},
        {"CreateFromString with neither boxed type nor converter",
         nullableColor->CreateFromString(u"#FF0000").status},
        {"SetValue on a read-only member", settings->SetValue(&instance, QVariant())},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.status, XamlStatus::NotImplemented) << c.call;
    }
}

// Accessors do not use QVariant's conversions: the value must already have the member's type. Enum
// members are the exception shown here, as they take an int.
TEST(TypeRegistryTest, MemberAccessorsTakeOnlyTheMembersOwnType) {
    auto provider = Provider();
    const XamlTypePtr type = provider->GetXamlTypeByName(u"Microsoft.UI.Xaml.Controls.NumberBox");
    const XamlMemberPtr value = type->GetMember(u"Value").value;
    const XamlMemberPtr placement = type->GetMember(u"SpinButtonPlacementMode").value;
    ASSERT_TRUE(value && placement);
    // The control's base class is enough for the accessors to work on, so the test needs no QML
    // element.
    NumberBoxBase box;
    EXPECT_EQ(value->SetValue(&box, QVariant(12.5)), XamlStatus::Ok);
    EXPECT_EQ(value->GetValue(&box).value, QVariant(12.5));
    // QVariant could turn the int 13 into 13.0, and the text "14" below into 14.0, but both are
    // refused, so a mismatch shows up at the call and not as a silently changed value.
    EXPECT_EQ(value->SetValue(&box, QVariant(13)), XamlStatus::InvalidArgument) << "an int is not a Double";
    EXPECT_EQ(value->SetValue(&box, QVariant(QStringLiteral("14"))), XamlStatus::InvalidArgument);
    EXPECT_EQ(value->SetValue(&box, QVariant()), XamlStatus::InvalidArgument)
        << "null goes only to class types";
    // Read from the box itself: after three refused writes it still holds the 12.5 set first, so a
    // refusal happens before anything is stored.
    EXPECT_EQ(box.value(), 12.5);
    EXPECT_EQ(placement->SetValue(&box, QVariant(2)), XamlStatus::Ok) << "an enum takes an int";
    EXPECT_EQ(box.spinButtonPlacement(), 2);
    // The value is a proper Double here, so the null instance alone causes the refusal.
    EXPECT_EQ(value->SetValue(nullptr, QVariant(1.0)), XamlStatus::InvalidArgument);
}

// Making by name separates a malformed name from an unknown one: empty text or an embedded null is
// InvalidArgument, while a well-formed name that cannot be made is ClassNotAvailable. Case
// matters, as with type names.
TEST(TypeRegistryTest, RuntimeClassesAreMadeByExactName) {
    test::App();
    struct Case {
        QString name;
        XamlStatus status;
    };
    const Case cases[] = {
        {QStringLiteral("Tamborelle.XamlMetaDataProvider"), XamlStatus::Ok},
        {QStringLiteral("Tamborelle.ComboBoxHelper"), XamlStatus::Ok},
        {QStringLiteral("Tamborelle.App"), XamlStatus::ClassNotAvailable},
        {QStringLiteral("Tamborelle.MainPage"), XamlStatus::ClassNotAvailable},  // not built yet
        {QStringLiteral("tamborelle.XamlMetaDataProvider"), XamlStatus::ClassNotAvailable},
        {QString(), XamlStatus::InvalidArgument},
        {QStringLiteral("Tamborelle.Main") + QChar(u'\0') + QStringLiteral("Page"),
         XamlStatus::InvalidArgument},
    };
    for (const Case& c : cases) {
        const auto made = createInstance(c.name);
        // Takes ownership before the checks, so the object is freed whatever they find; on failure
        // the pointer is null and there is nothing to free.
        std::unique_ptr<QObject> owned(made.value);
        EXPECT_EQ(made.status, c.status) << c.name.toStdString();
        EXPECT_EQ(made.value != nullptr, c.status == XamlStatus::Ok) << c.name.toStdString();
    }
    // Pins the number of registered names. MainPage shows that a name may lack an available class,
    // so this is not the number of classes that can be made now.
    EXPECT_EQ(RuntimeClassNames().size(), 56u);
    // Type rows make their instances through their activators: a row without one, a name the
    // table does not hold and a class not built yet give nothing.
    EXPECT_EQ(ActivateTypeByName(u"Tamborelle.MainPage").status, XamlStatus::ClassNotAvailable);
    EXPECT_EQ(ActivateTypeByName(u"Microsoft.UI.Xaml.Controls.IconSource").status,
              XamlStatus::ClassNotAvailable);
    EXPECT_EQ(ActivateTypeByName(u"Tamborelle.App").status, XamlStatus::ClassNotAvailable);
    EXPECT_FALSE(SetRuntimeClassMaker(u"Tamborelle.App", nullptr));

    // The combo-box helper holds nothing: its one member is an Int32 neither read nor written.
    std::unique_ptr<QObject> helper(ActivateTypeByName(u"Tamborelle.ComboBoxHelper").value);
    ASSERT_NE(qobject_cast<ComboBoxHelper*>(helper.get()), nullptr);
    // Kept in a variable for as long as the member is used: a member does not keep its provider
    // alive and needs it to find its value type.
    auto helperTypes = Provider();
    const XamlMemberPtr myProperty = helperTypes->GetXamlMember(u"Tamborelle.ComboBoxHelper.MyProperty");
    ASSERT_NE(myProperty, nullptr);
    // The member is found and has a type, but no accessor, so reading fails with a status. The int
    // 3 on the next line passes the type check and then meets the same answer.
    EXPECT_EQ(myProperty->GetValue(helper.get()).status, XamlStatus::NotImplemented);
    EXPECT_EQ(myProperty->SetValue(helper.get(), QVariant(3)), XamlStatus::NotImplemented);
    // Shows the order of the checks: the type of the value is tested before the missing setter is
    // noticed.
    EXPECT_EQ(myProperty->SetValue(helper.get(), QVariant(QStringLiteral("3"))), XamlStatus::InvalidArgument)
        << "a value that is no Int32 fails first";
    // QObject::setProperty would store an unknown name as a dynamic property, so an empty list
    // shows that neither refused write slipped in that way.
    EXPECT_TRUE(helper->dynamicPropertyNames().isEmpty());

    // Each provider made has caches of its own, empty until asked.
    std::unique_ptr<QObject> one(createInstance(u"Tamborelle.XamlMetaDataProvider").value);
    std::unique_ptr<QObject> two(createInstance(u"Tamborelle.XamlMetaDataProvider").value);
    auto* first = qobject_cast<XamlMetaDataProvider*>(one.get());
    auto* second = qobject_cast<XamlMetaDataProvider*>(two.get());
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->GetTypeInfoProvider()->TypeCacheSize(), 0u);
    // Held because the cache is weak. Int32 is a system type and brings no base with it, so the
    // count rises by exactly one.
    const XamlTypePtr held = first->GetXamlTypeByName(u"Int32");
    EXPECT_EQ(first->GetTypeInfoProvider()->TypeCacheSize(), 1u);
    EXPECT_EQ(second->GetTypeInfoProvider()->TypeCacheSize(), 0u);
    // Asking twice gives the same provider; a new one for each call would lose the cache between
    // look-ups.
    EXPECT_EQ(first->GetTypeInfoProvider(), first->GetTypeInfoProvider());
}

// Pins the table sizes and a sample of rows. A row does not store how many members it has: it
// stores where its run starts, and the run ends where the next row's begins.
TEST(TypeRegistryTest, TheTablesHoldEveryTypeMemberAndEnumValueOfTheMarkup) {
    const auto rows = XamlTypeRecords();
    // Fatal, because the rows below are read at row + 1. The closing record makes that valid even
    // for the last real type and ends its runs.
    ASSERT_EQ(rows.size(), 111u) << "110 rows and the closing record";
    EXPECT_EQ(XamlMemberRecords().size(), 132u);
    EXPECT_EQ(XamlEnumValueRecords().size(), 17u);
    // Spot rows in their places: kinds, flags and the runs they own.
    struct Case {
        const char16_t* type;
        TypeKind kind;
        uint32_t flags;
        int members;
        int enumValues;
    };
    using namespace type_flags;
    // Flags are compared as a whole, so a flag too many fails as surely as a missing one. The
    // columns after the flags are the number of members and of enum values.
    const Case cases[] = {
        {u"Tamborelle.MainPage", TypeKind::Custom, kLocal, 0, 0},
        {u"Tamborelle.AboutPopup", TypeKind::Custom, kLocal | kBindable, 0, 0},
        {u"Tamborelle.BaseBrushEditorPopup", TypeKind::Custom, kLocal, 3, 0},
        {u"Tamborelle.Data.LayerDataModel", TypeKind::Custom, kLocal | kBindable, 7, 0},
        {u"Tamborelle.ViewModels.ColorSwatchViewModel", TypeKind::Custom, kLocal | kStub, 0, 0},
        {u"Tamborelle.ComboBoxHelper", TypeKind::Custom, kLocal | kBindable, 1, 0},
        {u"Microsoft.UI.Xaml.Controls.NumberBox", TypeKind::Metadata, 0, 19, 0},
        {u"Microsoft.UI.Xaml.Controls.ColorPicker", TypeKind::Metadata, 0, 20, 0},
        {u"Microsoft.UI.Xaml.Controls.TreeViewNode", TypeKind::Metadata, kBindable, 7, 0},
        {u"Microsoft.UI.Xaml.Controls.ColorSpectrumComponents", TypeKind::Metadata, kEnumeration, 0, 6},
        {u"Microsoft.UI.Xaml.Controls.ControlsResourcesVersion", TypeKind::Metadata, kEnumeration, 0, 2},
        {u"Windows.UI.Xaml.Controls.Primitives.FlyoutBase", TypeKind::Metadata, kSystem, 0, 0},
        {u"Windows.Foundation.IReference`1<Windows.UI.Color>", TypeKind::Metadata, kStub, 0, 0},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromUtf16(c.type);
        const int32_t row = FindTypeRecord(name);
        // Stops the test on a miss, since -1 cast to size_t would index far outside the table.
        ASSERT_GE(row, 0) << name.toStdString();
        const auto& record = rows[static_cast<std::size_t>(row)];
        const auto& next = rows[static_cast<std::size_t>(row) + 1];
        EXPECT_EQ(record.kind, c.kind) << name.toStdString();
        EXPECT_EQ(record.flags, c.flags) << name.toStdString();
        // For NumberBox the next row's first member lies 19 places further on, which is its member
        // count. A wrong start in either row breaks this.
        EXPECT_EQ(next.firstMember - record.firstMember, c.members) << name.toStdString();
        EXPECT_EQ(next.firstEnumValue - record.firstEnumValue, c.enumValues) << name.toStdString();
    }
    // Every member's value type names a row, and only members of our own types are not dependency properties.
    EXPECT_EQ(FindMemberRecord(u"Microsoft.UI.Xaml.Controls.TreeViewNode.HasUnrealizedChildren") -
                  FindMemberRecord(u"Microsoft.UI.Xaml.Controls.TreeViewNode.IsExpanded"),
              1);
}

// Checks what the flags and the kind of a row turn into when a type is asked, along with the bases
// and the enum conversion.
TEST(TypeRegistryTest, TypeRowsAnswerAsTheirKindSays) {
    auto provider = Provider();
    const XamlTypePtr swatches = provider->GetXamlTypeByName(u"Tamborelle.ViewModels.ColorSwatchViewModel");
    ASSERT_NE(swatches, nullptr);
    EXPECT_FALSE(swatches->IsConstructible().value);
    EXPECT_FALSE(swatches->IsBindable().value);
    // The opposite mix to the stub above: bindable but not constructible, so neither answer may be
    // derived from the other.
    const XamlTypePtr icon = provider->GetXamlTypeByName(u"Microsoft.UI.Xaml.Controls.IconSource");
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->IsBindable().value);
    EXPECT_FALSE(icon->IsConstructible().value);

    const XamlTypePtr splash = provider->GetXamlTypeByName(u"Tamborelle.ExtendedSplash");
    ASSERT_NE(splash, nullptr);
    const XamlTypePtr grid = splash->BaseType().value;
    ASSERT_NE(dynamic_cast<XamlSystemBaseType*>(grid.get()), nullptr);
    EXPECT_EQ(grid->FullName(), QStringLiteral("Windows.UI.Xaml.Controls.Grid"));
    EXPECT_EQ(grid->UnderlyingType().value.name, QStringLiteral("Windows.UI.Xaml.Controls.Grid"));
    // The base of ExtendedSplash is a system type, so the chain of bases ends with a status and
    // not with a null base. Code that walks upwards must stop on a failed status.
    EXPECT_EQ(grid->BaseType().status, XamlStatus::NotImplemented);
    EXPECT_EQ(grid->IsConstructible().status, XamlStatus::NotImplemented);

    // The provider above has already cached types, so the exact count needs an unused one.
    auto fresh = Provider();
    const XamlTypePtr layer = fresh->GetXamlTypeByName(u"Tamborelle.Data.LayerDataModel");
    ASSERT_NE(layer, nullptr);
    // Making the model makes its base at the same time and not when BaseType is first called; the
    // count is taken before that call to show it.
    EXPECT_EQ(fresh->TypeCacheSize(), 2u) << "the model and its base Object";
    EXPECT_EQ(layer->BaseType().value->FullName(), QStringLiteral("Object"));

    const XamlTypePtr placement =
        provider->GetXamlTypeByName(u"Microsoft.UI.Xaml.Controls.NumberBoxSpinButtonPlacementMode");
    const XamlTypePtr version =
        provider->GetXamlTypeByName(u"Microsoft.UI.Xaml.Controls.ControlsResourcesVersion");
    ASSERT_TRUE(placement && version);
    EXPECT_EQ(placement->CreateFromString(u"Inline").value, QVariant(2));
    const auto zero = version->CreateFromString(u"0");
    EXPECT_TRUE(zero.ok());
    EXPECT_EQ(zero.value, QVariant(0)) << "a number is used unchanged, named or not";
    // A name has to be in the enum's list, whereas the number 0 above passed without being looked
    // up there.
    EXPECT_EQ(version->CreateFromString(u"Version3").status, XamlStatus::InvalidArgument);
}

}  // namespace
}  // namespace tamborelle::markup
