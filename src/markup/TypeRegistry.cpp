/*
 * Turns full type names and dotted member names into objects that create instances, read and write
 * Qt properties and parse text, driven by rows of constant tables. A question enters at the
 * metadata provider and passes to the shared type-info provider, which tries its cache, then the
 * tables, then the libraries. The objects made there keep a link back to that provider and use it
 * to find members and related types. A separate path creates runtime classes by name from an array
 * of makers that runs parallel to the name list, so a maker has to be registered before its class
 * can be created.
 */
#include "markup/TypeRegistry.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QMetaProperty>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QThread>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <regex>
#include <string>

#include "markup/TypeRegistryInternal.h"
#include "markup/controls/ControlsSupport.h"

namespace tamborelle::markup {

namespace {

// Borrows the characters without copying, so the text behind the argument must outlive the result.
// ToQString goes the other way and copies.
std::u16string_view View(QStringView text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

QString ToQString(std::u16string_view text) {
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

// A negative index stands for "no row" and gives an empty name, which GetXamlTypeByName answers
// with null. A row without a base or boxed type therefore needs no special case in the callers.
QString RowName(int32_t index) {
    return index < 0 ? QString() : ToQString(XamlTypeRecords()[static_cast<std::size_t>(index)].fullName);
}

// A stub that is not local is the one kind of table answer a library may replace. Local stubs stay
// as the table made them.
bool IsForeignStub(const XamlTypePtr& type) {
    return type != nullptr && type->IsStub() && !type->IsLocal();
}

}  // namespace

// --- Tables ---

int32_t FindTypeRecord(QStringView fullName) {
    const std::size_t length = static_cast<std::size_t>(fullName.size());
    // The search reads index[length + 1], so that slot must exist too. With 91 slots the longest
    // name searched has 89 characters, reading slots 89 and 90; a longer one is unknown by
    // definition.
    if (length + 1 >= kXamlTypeNameLengthIndexSize) {
        return -1;
    }
    const auto& index = XamlTypeNameLengthIndex();
    const auto rows = XamlTypeRecords();
    const std::u16string_view name = View(fullName);
    // Rows are grouped by name length, and index[n] is the first row whose name has n characters.
    // If index[10] is 4 and index[11] is 7, a ten-character name is compared with rows 4, 5 and 6
    // only. Rows placed out of length order would not be found.
    for (uint32_t i = index[length]; i < index[length + 1]; ++i) {
        if (rows[i].fullName == name) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

int32_t FindMemberRecord(QStringView longName) {
    // Type names contain dots themselves, so the split is at the last one: in
    // "Tamborelle.MainPage.Title" the type is "Tamborelle.MainPage" and the member "Title". A name
    // with no dot, or with nothing after the last, is refused.
    const qsizetype dot = longName.lastIndexOf(u'.');
    if (dot < 0 || dot + 1 == longName.size()) {
        return -1;
    }
    const int32_t type = FindTypeRecord(longName.left(dot));
    if (type < 0) {
        return -1;
    }
    const auto types = XamlTypeRecords();
    const auto members = XamlMemberRecords();
    const std::u16string_view shortName = View(longName.mid(dot + 1));
    // A row's members end where the next row's begin, which is why the table needs its closing
    // record. Only the type's own run is searched; members of base types are not found under a
    // derived type's name.
    for (int32_t i = types[static_cast<std::size_t>(type)].firstMember;
         i < types[static_cast<std::size_t>(type) + 1].firstMember; ++i) {
        if (members[static_cast<std::size_t>(i)].name == shortName) {
            return i;
        }
    }
    return -1;
}

// --- XamlMember ---

XamlMember::XamlMember(std::weak_ptr<XamlTypeInfoProvider> provider, const XamlMemberRecord& record)
    : provider_(std::move(provider)), record_(record) {}

QString XamlMember::Name() const {
    return ToQString(record_.name);
}

// Asks the provider at each call instead of storing the type. The caller must hold the returned
// pointer, since the provider's cache will not keep the type alive.
XamlTypePtr XamlMember::Type() const {
    const auto provider = provider_.lock();
    return provider == nullptr ? nullptr : provider->GetXamlTypeByName(RowName(record_.valueType));
}

XamlTypePtr XamlMember::TargetType() const {
    const auto provider = provider_.lock();
    return provider == nullptr ? nullptr : provider->GetXamlTypeByName(RowName(record_.targetType));
}

namespace {

// The row whose member run holds the record.
int32_t OwningRow(const XamlMemberRecord& record) {
    // The index comes from the distance between the record's address and the start of the table,
    // so the record must be the table's own element; a copy would give a meaningless index.
    const auto members = XamlMemberRecords();
    const auto index = static_cast<int32_t>(&record - members.data());
    const auto rows = XamlTypeRecords();
    // Stops before the closing record, which has no successor to end a run. An empty run matches
    // nothing: with first members 0, 3, 3 and 7, index 3 belongs to row 2, because row 1 spans 3
    // to 3.
    for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
        if (index >= rows[i].firstMember && index < rows[i + 1].firstMember) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

// The class name without namespace and without the suffix Qt gives QML types.
QString ShortClassName(const char* className) {
    // A class name such as "app::NumberBox_QMLTYPE_12" becomes "NumberBox": first everything up to
    // the last colon goes, then everything from "_QML" on. A name that begins with "_QML" is kept
    // whole, as cutting it would leave nothing.
    QString name = QString::fromLatin1(className);
    name = name.mid(name.lastIndexOf(u':') + 1);
    if (const qsizetype qml = name.indexOf(QStringLiteral("_QML")); qml > 0) {
        name.truncate(qml);
    }
    return name;
}

}  // namespace

// Walks from the object's own class up through its superclasses, so an instance of a derived class
// also passes. Names are compared without namespaces on either side. A row whose QML name is
// "NumberBox" accepts classes called "NumberBox" and "NumberBoxBase", besides the last part of the
// row's full name. A null object or negative row is never a match.
bool InstanceIsOfRow(const QObject* object, int32_t row) {
    if (object == nullptr || row < 0) {
        return false;
    }
    const auto& record = XamlTypeRecords()[static_cast<std::size_t>(row)];
    const QString full = ToQString(record.fullName);
    const QString shortName = full.mid(full.lastIndexOf(u'.') + 1);
    const QString qmlName = ToQString(record.qmlName);
    for (const QMetaObject* meta = object->metaObject(); meta != nullptr; meta = meta->superClass()) {
        const QString name = ShortClassName(meta->className());
        if (name == shortName ||
            (!qmlName.isEmpty() && (name == qmlName || name == qmlName + QStringLiteral("Base")))) {
            return true;
        }
    }
    return false;
}

// A null or wrongly typed instance is the caller's error and gives InvalidArgument; a member with
// no readable Qt property behind it gives NotImplemented.
XamlAnswer<QVariant> XamlMember::GetValue(QObject* instance) const {
    if (instance == nullptr || !InstanceIsOfRow(instance, OwningRow(record_))) {
        return {XamlStatus::InvalidArgument};
    }
    // Checked against the meta-object first because QObject::property() would also return a
    // dynamic property of that name.
    if (record_.property == nullptr || instance->metaObject()->indexOfProperty(record_.property) < 0) {
        return {XamlStatus::NotImplemented};
    }
    QVariant value = instance->property(record_.property);
    if (!value.isValid()) {
        return {XamlStatus::NotImplemented};
    }
    return {XamlStatus::Ok, std::move(value)};
}

// Checks run from the member to the instance to the value, and the property is touched only after
// all have passed. A read-only member therefore answers NotImplemented even for a null instance.
XamlStatus XamlMember::SetValue(QObject* instance, const QVariant& value) const {
    if (record_.isReadOnly) {
        return XamlStatus::NotImplemented;
    }
    if (instance == nullptr || !InstanceIsOfRow(instance, OwningRow(record_))) {
        return XamlStatus::InvalidArgument;
    }
    // The value type is used as an index without a test for -1, so each writable member record
    // must name a real row.
    const auto& row = XamlTypeRecords()[static_cast<std::size_t>(record_.valueType)];
    const QMetaType want = row.metaType != nullptr ? row.metaType() : QMetaType();
    const bool isEnum = (row.flags & type_flags::kEnumeration) != 0;
    // A row with no Qt type counts as a class, as does one whose Qt type is a QObject pointer.
    // Only these accept null.
    const bool isClass = !want.isValid() || want.flags().testFlag(QMetaType::PointerToQObject);
    // Null arrives in three forms: an invalid variant, a variant holding nullptr, or a typed
    // QObject pointer that is null. All are treated alike from here on.
    const bool isNull = !value.isValid() || value.metaType() == QMetaType::fromType<std::nullptr_t>() ||
                        (value.metaType().flags().testFlag(QMetaType::PointerToQObject) &&
                         value.value<QObject*>() == nullptr);
    if (isNull) {
        if (!isClass) {
            return XamlStatus::InvalidArgument;
        }
    } else if (want.isValid()) {
        // Types must match exactly. QMetaProperty::write() would convert, so without this test a
        // double could slip into an int member. The one exception is an int given to an
        // enumeration.
        if (value.metaType() != want && !(isEnum && value.metaType() == QMetaType::fromType<int>())) {
            return XamlStatus::InvalidArgument;
        }
    } else if (row.fullName != u"Object" && !InstanceIsOfRow(value.value<QObject*>(), record_.valueType)) {
        return XamlStatus::InvalidArgument;
    }
    const int index =
        record_.property == nullptr ? -1 : instance->metaObject()->indexOfProperty(record_.property);
    if (index < 0) {
        // Never a dynamic property: a member our class does not have writes nothing.
        return XamlStatus::NotImplemented;
    }
    QMetaProperty property = instance->metaObject()->property(index);
    // Null is written as a null of the property's own type. An invalid variant would instead make
    // write() call the property's reset function if it has one.
    QVariant written = isNull ? QVariant(property.metaType()) : value;
    return property.write(instance, std::move(written)) ? XamlStatus::Ok : XamlStatus::InvalidArgument;
}

// --- XamlUserType ---

XamlUserType::XamlUserType(std::shared_ptr<XamlTypeInfoProvider> provider, const XamlTypeRecord& record,
                           XamlTypePtr base)
    : provider_(std::move(provider)), record_(record), base_(std::move(base)) {}

QString XamlUserType::FullName() const {
    return ToQString(record_.fullName);
}

XamlAnswer<TypeName> XamlUserType::UnderlyingType() const {
    return {XamlStatus::Ok, {FullName(), record_.kind}};
}

XamlAnswer<bool> XamlUserType::IsMarkupExtension() const {
    return {XamlStatus::Ok, (record_.flags & type_flags::kMarkupExtension) != 0};
}

XamlAnswer<bool> XamlUserType::IsBindable() const {
    return {XamlStatus::Ok, (record_.flags & type_flags::kBindable) != 0};
}

bool XamlUserType::IsStub() const {
    return (record_.flags & type_flags::kStub) != 0;
}

bool XamlUserType::IsLocal() const {
    return (record_.flags & type_flags::kLocal) != 0;
}

// Maps the short name to the long one that GetXamlMember expects. Storing names rather than
// members means that a member object is made only when someone asks for it.
void XamlUserType::RegisterMemberName(QStringView shortName) {
    memberNames_[shortName.toString()] = FullName() + u'.' + shortName.toString();
}

// Registering a name again replaces its value.
void XamlUserType::RegisterEnumValue(QStringView name, int32_t value) {
    enumValues_[name.toString()] = value;
}

// The row stores the member's long name. A row with none gives Ok with a null member, so callers
// must test the value as well as the status.
XamlAnswer<XamlMemberPtr> XamlUserType::ContentProperty() const {
    return {XamlStatus::Ok, provider_->GetXamlMember(ToQString(record_.contentProperty))};
}

XamlAnswer<XamlMemberPtr> XamlUserType::GetMember(QStringView shortName) const {
    const auto found = memberNames_.find(shortName.toString());
    if (found == memberNames_.end()) {
        // An unknown member is not an error: the default answer is Ok with a null pointer.
        return {};
    }
    return {XamlStatus::Ok, provider_->GetXamlMember(found->second)};
}

// NotImplemented means the type cannot be created at all; ClassNotAvailable means it has an
// activator that returned nothing.
XamlAnswer<QObject*> XamlUserType::ActivateInstance() const {
    if (record_.activator == nullptr) {
        return {XamlStatus::NotImplemented};
    }
    QObject* made = record_.activator();
    if (made == nullptr) {
        return {XamlStatus::ClassNotAvailable};
    }
    return {XamlStatus::Ok, made};
}

XamlAnswer<QVariant> XamlUserType::CreateFromString(QStringView text) const {
    // A type with a boxed type leaves parsing entirely to it, even if its own row has a converter.
    // Text for a nullable value is thus read just like text for the value itself.
    if (boxed_ != nullptr) {
        return boxed_->CreateFromString(text);
    }
    if (record_.textConverter == nullptr) {
        return {XamlStatus::NotImplemented};
    }
    // The converter is a plain function and receives the type as an argument; this is how
    // ConvertEnumText reaches the enum names registered on this object.
    return record_.textConverter(*this, text);
}

XamlStatus XamlUserType::AddToVector(QObject* instance, const QVariant& item) const {
    return record_.collectionAdd == nullptr ? XamlStatus::NotImplemented
                                            : record_.collectionAdd(instance, item);
}

XamlStatus XamlUserType::AddToMap(QObject* instance, const QVariant& key, const QVariant& item) const {
    return record_.dictionaryAdd == nullptr ? XamlStatus::NotImplemented
                                            : record_.dictionaryAdd(instance, key, item);
}

// Each piece is tried as a registered name first and as a decimal number second, and the bits are
// OR-ed. With A = 1 and B = 4, " A , B,2" gives 1 | 4 | 2 = 7. Text with no usable piece, such as
// an empty string or a lone comma, is InvalidArgument.
XamlAnswer<uint32_t> XamlUserType::ParseEnumText(QStringView text) const {
    // The iterator returns the text between matches (the -1 below), so blanks at the ends and
    // around commas disappear with the separators. Blanks inside a piece stay: "A B" is one piece,
    // not two.
    static const std::wregex separators(LR"(^\s+|\s*,\s*|\s+$)", std::regex::ECMAScript);
    const std::wstring wide = text.toString().toStdWString();
    uint32_t result = 0;
    bool found = false;
    for (std::wsregex_token_iterator part(wide.begin(), wide.end(), separators, -1), end; part != end;
         ++part) {
        const std::wstring piece = part->str();
        // Leading blanks and doubled commas produce empty pieces, which are skipped rather than
        // rejected.
        if (piece.empty()) {
            continue;
        }
        if (const auto named = enumValues_.find(QString::fromStdWString(piece)); named != enumValues_.end()) {
            result |= static_cast<uint32_t>(named->second);
            found = true;
            continue;
        }
        // As a string-to-int conversion reads it: blanks, a sign and digits; the rest is ignored.
        wchar_t* after = nullptr;
        errno = 0;
        const long long number = std::wcstoll(piece.c_str(), &after, 10);
        // No digits were read, so the piece is neither name nor number. Clearing the flag rejects
        // the whole text, even if earlier pieces were good.
        if (after == piece.c_str()) {
            found = false;
            break;
        }
        // Limits the number to 32 signed bits before the narrowing cast. The errno test, with
        // errno cleared beforehand, catches values too large even for long long.
        if (errno == ERANGE || number < INT32_MIN || number > INT32_MAX) {
            return {XamlStatus::OutOfRange};
        }
        // Goes through int32_t so that negative numbers keep their bit pattern: -1 sets all 32
        // bits.
        result |= static_cast<uint32_t>(static_cast<int32_t>(number));
        found = true;
    }
    if (!found) {
        return {XamlStatus::InvalidArgument};
    }
    return {XamlStatus::Ok, result};
}

// Has the signature of a row's text converter. Enum names live only in XamlUserType, so another
// kind of type is refused. The result is stored as an int, the form SetValue accepts for
// enumerations; a parsed -1 comes back as -1.
XamlAnswer<QVariant> ConvertEnumText(const XamlType& type, QStringView text) {
    const auto* user = dynamic_cast<const XamlUserType*>(&type);
    if (user == nullptr) {
        return {XamlStatus::InvalidArgument};
    }
    const auto parsed = user->ParseEnumText(text);
    if (!parsed.ok()) {
        return {parsed.status};
    }
    return {XamlStatus::Ok, QVariant(static_cast<int>(parsed.value))};
}

XamlStatus AddToResourceMap(QObject* instance, const QVariant& key, const QVariant& item) {
    if (instance == nullptr || !key.isValid()) {
        return XamlStatus::InvalidArgument;
    }
    // An equal key is replaced.
    QVariantMap resources = instance->property("resources").toMap();
    resources.insert(key.toString(), item);
    return instance->setProperty("resources", resources) ? XamlStatus::Ok : XamlStatus::InvalidArgument;
}

XamlStatus AppendToList(QObject* instance, const QVariant& item) {
    if (instance == nullptr) {
        return XamlStatus::InvalidArgument;
    }
    // The call is made by name and needs an invokable "append" that takes a QVariant. If the
    // object has none, invokeMethod returns false and the caller gets InvalidArgument.
    return QMetaObject::invokeMethod(instance, "append", Q_ARG(QVariant, item)) ? XamlStatus::Ok
                                                                                : XamlStatus::InvalidArgument;
}

// --- XamlTypeInfoProvider ---

XamlTypeInfoProvider::XamlTypeInfoProvider(LibraryProviderMaker libraries) : makeLibraries_(libraries) {}

// The caches have no lock, so they rely on use from one thread. Without an application object
// there is no interface thread to compare with, and the check passes.
void XamlTypeInfoProvider::AssertInterfaceThread() const {
    Q_ASSERT(QCoreApplication::instance() == nullptr ||
             QThread::currentThread() == QCoreApplication::instance()->thread());
}

std::vector<std::unique_ptr<XamlMetadataSource>>& XamlTypeInfoProvider::LibraryProviders() {
    // A flag, not an empty list, records that the maker has run, so a maker that returns no
    // libraries is still called only once.
    if (!librariesMade_) {
        librariesMade_ = true;
        if (makeLibraries_ != nullptr) {
            libraries_ = makeLibraries_();
        }
    }
    return libraries_;
}

// The first constructible answer wins and ends the search. Failing that, the last non-null answer
// is returned: if two libraries both know a type but neither can construct it, the second one's
// answer is used.
template <class Ask>
XamlTypePtr XamlTypeInfoProvider::AskLibraries(Ask ask) {
    XamlTypePtr last;
    for (auto& library : LibraryProviders()) {
        XamlTypePtr answer = ask(*library);
        if (answer == nullptr) {
            continue;
        }
        const auto constructible = answer->IsConstructible();
        if (constructible.ok() && constructible.value) {
            return answer;
        }
        last = std::move(answer);
    }
    return last;
}

namespace {

// A failed answer counts as no. System types reply NotImplemented and so are not constructible
// here.
bool Constructible(const XamlTypePtr& type) {
    if (type == nullptr) {
        return false;
    }
    const auto answer = type->IsConstructible();
    return answer.ok() && answer.value;
}

}  // namespace

// Tries the live cache, then the tables, then the libraries. Libraries are asked only when the
// table has no row or a foreign stub. Any library answer fills a gap, but only a constructible one
// displaces a stub, so a known stub is never traded for something equally unusable.
XamlTypePtr XamlTypeInfoProvider::GetXamlTypeByName(QStringView fullName) {
    AssertInterfaceThread();
    if (fullName.isEmpty()) {
        return nullptr;
    }
    const QString key = fullName.toString();
    if (const auto cached = typeCache_.find(key); cached != typeCache_.end()) {
        // An entry can outlive its type, since the cache holds weak pointers. A dead entry falls
        // through and is overwritten below.
        if (XamlTypePtr live = cached->second.lock()) {
            return live;
        }
    }
    XamlTypePtr result = MakeXamlType(fullName);
    if (result == nullptr || IsForeignStub(result)) {
        XamlTypePtr library =
            AskLibraries([&](XamlMetadataSource& source) { return source.GetXamlTypeByName(key); });
        if (library != nullptr && (result == nullptr || Constructible(library))) {
            result = std::move(library);
        }
    }
    if (result != nullptr) {
        // Stored under the name the type reports for itself. Misses are not stored, so an unknown
        // name is searched for afresh each time.
        typeCache_[result->FullName()] = result;
    }
    return result;
}

// Starts with the lookup by name and gives libraries a second chance, this time with the kind as
// well. A type found only in this second step does not enter the cache.
XamlTypePtr XamlTypeInfoProvider::GetXamlTypeByTypeName(const TypeName& type) {
    XamlTypePtr result = GetXamlTypeByName(type.name);
    if (result == nullptr || IsForeignStub(result)) {
        XamlTypePtr library =
            AskLibraries([&](XamlMetadataSource& source) { return source.GetXamlTypeByTypeName(type); });
        if (library != nullptr && (result == nullptr || Constructible(library))) {
            result = std::move(library);
        }
    }
    return result;
}

// Builds a type together with its base and boxed types by going back through GetXamlTypeByName. A
// type is cached only once it is complete, so base and boxed links in the table must not form a
// cycle or the recursion would not end.
XamlTypePtr XamlTypeInfoProvider::MakeXamlType(QStringView fullName) {
    const int32_t index = FindTypeRecord(fullName);
    if (index < 0) {
        return nullptr;
    }
    const auto types = XamlTypeRecords();
    const XamlTypeRecord& record = types[static_cast<std::size_t>(index)];
    // System types carry just a name, so none of the row's links, members or enum values are
    // followed.
    if ((record.flags & type_flags::kSystem) != 0) {
        return std::make_shared<XamlSystemBaseType>(fullName.toString());
    }
    XamlTypePtr base = GetXamlTypeByName(RowName(record.baseType));
    // The type owns a share of the provider, which holds types only weakly; a strong cache would
    // keep both alive forever. shared_from_this() requires that the provider itself be held by a
    // shared_ptr.
    auto type = std::make_shared<XamlUserType>(shared_from_this(), record, std::move(base));
    type->SetBoxedType(GetXamlTypeByName(RowName(record.boxedType)));
    const auto members = XamlMemberRecords();
    // Member and enum runs both end at the next row's first index, so the last type depends on the
    // closing record.
    for (int32_t i = record.firstMember; i < types[static_cast<std::size_t>(index) + 1].firstMember; ++i) {
        type->RegisterMemberName(ToQString(members[static_cast<std::size_t>(i)].name));
    }
    const auto values = XamlEnumValueRecords();
    for (int32_t i = record.firstEnumValue; i < types[static_cast<std::size_t>(index) + 1].firstEnumValue;
         ++i) {
        type->RegisterEnumValue(ToQString(values[static_cast<std::size_t>(i)].name),
                                values[static_cast<std::size_t>(i)].value);
    }
    return type;
}

// Returns the same object for a name as long as the provider lives. Failed lookups are not cached.
XamlMemberPtr XamlTypeInfoProvider::GetXamlMember(QStringView longName) {
    AssertInterfaceThread();
    if (longName.isEmpty()) {
        return nullptr;
    }
    const QString key = longName.toString();
    if (const auto cached = memberCache_.find(key); cached != memberCache_.end()) {
        return cached->second;
    }
    XamlMemberPtr made = MakeXamlMember(longName);
    if (made != nullptr) {
        memberCache_.emplace(key, made);
    }
    return made;
}

XamlMemberPtr XamlTypeInfoProvider::MakeXamlMember(QStringView longName) {
    const int32_t index = FindMemberRecord(longName);
    if (index < 0) {
        return nullptr;
    }
    return std::make_shared<XamlMember>(shared_from_this(),
                                        XamlMemberRecords()[static_cast<std::size_t>(index)]);
}

// --- The library provider: the controls of Tamborelle.Controls ---

namespace {

// The prefix ends with its dot, so what remains after it is the bare control name.
constexpr std::u16string_view kLibraryPrefix = u"Microsoft.UI.Xaml.Controls.";
constexpr std::u16string_view kLibraryControls[] = {u"NumberBox",           u"Expander",     u"ColorPicker",
                                                    u"ReorderableListView", u"ProgressRing", u"ImageIcon"};

// A control as the library knows it: constructible, made through the interface's QML engine.
class LibraryControlType final : public XamlLibraryType {
  public:
    // Reports itself constructible, which lets it end the search in AskLibraries and replace a
    // foreign stub from the table.
    LibraryControlType(QString fullName, QString qmlName)
        : XamlLibraryType(std::move(fullName), true), qml_(std::move(qmlName)) {}
    XamlAnswer<QObject*> ActivateInstance() const override {
        QObject* made = MakeControl(qml_);
        return made == nullptr ? XamlAnswer<QObject*>{XamlStatus::ClassNotAvailable}
                               : XamlAnswer<QObject*>{XamlStatus::Ok, made};
    }

  private:
    QString qml_;
};

}  // namespace

// The rest of the name must equal a listed control exactly: "Microsoft.UI.Xaml.Controls.Expander"
// gives "Expander", while a longer or nested name gives an empty string.
QString ControlsLibraryProvider::QmlElementFor(QStringView fullName) {
    const std::u16string_view name = View(fullName);
    if (!name.starts_with(kLibraryPrefix)) {
        return {};
    }
    for (const auto control : kLibraryControls) {
        if (name.substr(kLibraryPrefix.size()) == control) {
            return ToQString(control);
        }
    }
    return {};
}

// Makes a new type object at each call; sharing between callers comes from the provider's cache.
XamlTypePtr ControlsLibraryProvider::GetXamlTypeByName(QStringView fullName) {
    QString element = QmlElementFor(fullName);
    if (element.isEmpty()) {
        return nullptr;
    }
    return std::make_shared<LibraryControlType>(fullName.toString(), std::move(element));
}

std::vector<std::unique_ptr<XamlMetadataSource>> DefaultLibraryProviders() {
    std::vector<std::unique_ptr<XamlMetadataSource>> libraries;
    // Added with push_back because an initializer list would have to copy the unique_ptr.
    libraries.push_back(std::make_unique<ControlsLibraryProvider>());
    return libraries;
}

// --- XamlMetaDataProvider ---

XamlMetaDataProvider::XamlMetaDataProvider(LibraryProviderMaker libraries, QObject* parent)
    : QObject(parent), libraries_(libraries) {}

// Must be created as a shared_ptr, since the provider hands out shares of itself to the types it
// makes. Those shares can keep it alive after this object is gone.
std::shared_ptr<XamlTypeInfoProvider> XamlMetaDataProvider::GetTypeInfoProvider() {
    if (provider_ == nullptr) {
        provider_ = std::make_shared<XamlTypeInfoProvider>(libraries_);
    }
    return provider_;
}

XamlTypePtr XamlMetaDataProvider::GetXamlTypeByName(QStringView fullName) {
    return GetTypeInfoProvider()->GetXamlTypeByName(fullName);
}

XamlTypePtr XamlMetaDataProvider::GetXamlTypeByTypeName(const TypeName& type) {
    return GetTypeInfoProvider()->GetXamlTypeByTypeName(type);
}

// --- Runtime classes ---

namespace {

// A name's position here is also the index of its maker in RuntimeClassMakers().
constexpr std::u16string_view kRuntimeClassNames[] = {
    u"Tamborelle.AboutPopup",
    u"Tamborelle.AddJournalPopup",
    u"Tamborelle.AppSettingsPopup",
    u"Tamborelle.BaseBrushEditorPopup",
    u"Tamborelle.BrushControl",
    u"Tamborelle.BucketToolPopup",
    u"Tamborelle.BusyScreenUserControl",
    u"Tamborelle.ColdLaunchShareTargetPage",
    u"Tamborelle.ColorEditorPopup",
    u"Tamborelle.ColorSwatchPaletteView",
    u"Tamborelle.ComboBoxHelper",
    u"Tamborelle.ExtendedSplash",
    u"Tamborelle.FeatureVideoItem",
    u"Tamborelle.FrisketSettingsPopup",
    u"Tamborelle.GridSettingsPopup",
    u"Tamborelle.InfoDevicePopup",
    u"Tamborelle.InfoJournalPopup",
    u"Tamborelle.InfoLayerPopup",
    u"Tamborelle.InfoPagePopup",
    u"Tamborelle.InsufficientHardwareUserControl",
    u"Tamborelle.KeyboardShortcutsPopup",
    u"Tamborelle.LayerItemViewer",
    u"Tamborelle.LayersEditorPopup",
    u"Tamborelle.LeashSettingsPopup",
    u"Tamborelle.MagicEraserPopup",
    u"Tamborelle.MagicWandToolPopup",
    u"Tamborelle.MainPage",
    u"Tamborelle.PageSelectionAppBar",
    u"Tamborelle.PageSelectionItemViewer",
    u"Tamborelle.PaperTextureEditorPopup",
    u"Tamborelle.SelectCoverPopup",
    u"Tamborelle.SelectionControlsPopup",
    u"Tamborelle.ShareTargetPage",
    u"Tamborelle.SmoothingSettingsPopup",
    u"Tamborelle.StencilSettingsPopup",
    u"Tamborelle.SymmetrySettingsPopup",
    u"Tamborelle.TransformSettingsPopup",
    u"Tamborelle.TutorialGrid",
    u"Tamborelle.XamlMetaDataProvider",
    u"Tamborelle.Data.BrushShapeModel",
    u"Tamborelle.Data.ColorSwatchModel",
    u"Tamborelle.Data.CoverDataModel",
    u"Tamborelle.Data.ImageTipModel",
    u"Tamborelle.Data.LayerDataModel",
    u"Tamborelle.Data.PageDataModel",
    u"Tamborelle.Data.PageSelectionDataModel",
    u"Tamborelle.Data.PaperTextureDataModel",
    u"Tamborelle.Data.TutorialModel",
    u"Tamborelle.ViewModels.BrushShapeViewModel",
    u"Tamborelle.ViewModels.ColorSwatchViewModel",
    u"Tamborelle.ViewModels.CoverDataViewModel",
    u"Tamborelle.ViewModels.ImageTipViewModel",
    u"Tamborelle.ViewModels.LayerDataViewModel",
    u"Tamborelle.ViewModels.PageViewModel",
    u"Tamborelle.ViewModels.PaperTextureViewModel",
    u"Tamborelle.ViewModels.TutorialViewModel",
};
// Catches an entry added or dropped by accident; change the number together with the list.
static_assert(std::size(kRuntimeClassNames) == 56);

// Created without a parent, so that ownership passes to the caller.
QObject* MakeMetaDataProvider() {
    return new XamlMetaDataProvider();
}

QObject* MakeComboBoxHelper() {
    return new ComboBoxHelper();
}

// Built on first use, which avoids depending on the order of static initialization. Two classes
// have a maker from the start; the others hold null, and createInstance reports them as
// ClassNotAvailable until SetRuntimeClassMaker fills the slot.
std::array<XamlActivator, std::size(kRuntimeClassNames)>& RuntimeClassMakers() {
    static std::array<XamlActivator, std::size(kRuntimeClassNames)> makers = [] {
        std::array<XamlActivator, std::size(kRuntimeClassNames)> initial{};
        for (std::size_t i = 0; i < initial.size(); ++i) {
            if (kRuntimeClassNames[i] == u"Tamborelle.XamlMetaDataProvider") {
                initial[i] = &MakeMetaDataProvider;
            } else if (kRuntimeClassNames[i] == u"Tamborelle.ComboBoxHelper") {
                initial[i] = &MakeComboBoxHelper;
            }
        }
        return initial;
    }();
    return makers;
}

// Compares whole names and is case-sensitive.
int RuntimeClassIndex(QStringView name) {
    const std::u16string_view wanted = View(name);
    for (std::size_t i = 0; i < std::size(kRuntimeClassNames); ++i) {
        if (kRuntimeClassNames[i] == wanted) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace

std::span<const std::u16string_view> RuntimeClassNames() {
    return kRuntimeClassNames;
}

// Replaces whatever maker was there, including the two built-in ones. A null maker is accepted and
// makes the class unavailable again.
bool SetRuntimeClassMaker(QStringView runtimeClassName, XamlActivator maker) {
    const int index = RuntimeClassIndex(runtimeClassName);
    if (index < 0) {
        return false;
    }
    RuntimeClassMakers()[static_cast<std::size_t>(index)] = maker;
    return true;
}

// Uses the activator in the type table, not the makers above, so SetRuntimeClassMaker has no
// influence here. Unlike XamlUserType::ActivateInstance, a missing activator and one that returns
// null give the same status.
XamlAnswer<QObject*> ActivateTypeByName(QStringView fullName) {
    const int32_t row = FindTypeRecord(fullName);
    const XamlActivator activator =
        row < 0 ? nullptr : XamlTypeRecords()[static_cast<std::size_t>(row)].activator;
    QObject* made = activator == nullptr ? nullptr : activator();
    if (made == nullptr) {
        return {XamlStatus::ClassNotAvailable};
    }
    return {XamlStatus::Ok, made};
}

XamlAnswer<QObject*> createInstance(QStringView runtimeClassName) {
    const int index = RuntimeClassIndex(runtimeClassName);
    if (index < 0) {
        // Malformed names are told apart from unknown ones only after the lookup has failed, so a
        // known name never pays for this test.
        if (runtimeClassName.isEmpty() || runtimeClassName.contains(QChar(u'\0'))) {
            return {XamlStatus::InvalidArgument};
        }
        return {XamlStatus::ClassNotAvailable};
    }
    const XamlActivator maker = RuntimeClassMakers()[static_cast<std::size_t>(index)];
    QObject* made = maker == nullptr ? nullptr : maker();
    if (made == nullptr) {
        return {XamlStatus::ClassNotAvailable};
    }
    return {XamlStatus::Ok, made};
}

}  // namespace tamborelle::markup

// Compiled here rather than with the folder's other meta-objects, so that a
// program that calls nothing of the registry does not link it.
#include "moc_TypeRegistry.cpp"
