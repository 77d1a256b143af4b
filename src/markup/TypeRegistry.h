// The type registry: what the pages' markup names (pages, models, controls
// and the platform types their members use) looked up by full name in
// constant tables, sorted by name length, made into type objects on demand.
// Type objects are held weakly by the cache (a type nobody holds is made
// again next time); member objects are cached for the provider's life. Names
// the tables do not hold, and their stubs, go to the library provider, which
// serves the controls of module Tamborelle.Controls. Failures come back as a
// status, never as an exception. Interface thread only.
#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace tamborelle::markup {

enum class XamlStatus { Ok, NotImplemented, InvalidArgument, OutOfRange, ClassNotAvailable };

template <class T>
struct XamlAnswer {
    XamlStatus status = XamlStatus::Ok;
    T value{};
    bool ok() const { return status == XamlStatus::Ok; }
};

enum class TypeKind : int32_t { Primitive = 0, Metadata = 1, Custom = 2 };

struct TypeName {
    QString name;
    TypeKind kind = TypeKind::Primitive;
    bool operator==(const TypeName&) const = default;
};

namespace type_flags {
inline constexpr uint32_t kLocal = 1;
inline constexpr uint32_t kSystem = 2;
inline constexpr uint32_t kStub = 4;
inline constexpr uint32_t kBindable = 8;
inline constexpr uint32_t kMarkupExtension = 16;
// The registry's own: a value of the type is an enumeration (a member of it also takes an int).
inline constexpr uint32_t kEnumeration = 32;
}  // namespace type_flags

class XamlType;
using XamlTypePtr = std::shared_ptr<XamlType>;

using XamlActivator = QObject* (*)();
using XamlCollectionAdd = XamlStatus (*)(QObject* instance, const QVariant& item);
using XamlDictionaryAdd = XamlStatus (*)(QObject* instance, const QVariant& key, const QVariant& item);
using XamlTextConverter = XamlAnswer<QVariant> (*)(const XamlType& type, QStringView text);
using XamlMetaTypeOf = QMetaType (*)();

struct XamlTypeRecord {
    std::u16string_view fullName;
    std::u16string_view contentProperty;
    XamlActivator activator;
    XamlCollectionAdd collectionAdd;
    XamlDictionaryAdd dictionaryAdd;
    XamlTextConverter textConverter;
    int32_t baseType;
    int32_t firstMember;
    int32_t firstEnumValue;
    int32_t textFactory;
    TypeKind kind;
    uint32_t flags;
    int32_t boxedType;
    // The Qt type that holds a value of this type (none for rows without values).
    XamlMetaTypeOf metaType;
    // The QML module and element name Qt knows the type by (empty: Qt does not register it).
    std::u16string_view qmlModule;
    std::u16string_view qmlName;
};

struct XamlMemberRecord {
    std::u16string_view name;
    // The Qt property read and written (a member record always reads).
    const char* property;
    int32_t valueType;
    int32_t targetType;
    bool isReadOnly;
    bool isDependencyProperty;
    bool isAttachable;
};

struct XamlEnumValueRecord {
    std::u16string_view name;
    int32_t value;
};

// Longest full name the table may hold, plus two.
inline constexpr std::size_t kXamlTypeNameLengthIndexSize = 91;

// The type rows and, last, the closing record (only its first member and first
// enum value are read: the counts of member and enum value records).
std::span<const XamlTypeRecord> XamlTypeRecords();
std::span<const XamlMemberRecord> XamlMemberRecords();
std::span<const XamlEnumValueRecord> XamlEnumValueRecords();
const std::array<uint32_t, kXamlTypeNameLengthIndexSize>& XamlTypeNameLengthIndex();

// The record's index, or -1.
int32_t FindTypeRecord(QStringView fullName);
// "<full type name>.<short member name>": the member record's index, or -1.
int32_t FindMemberRecord(QStringView longName);

class XamlMember;
using XamlMemberPtr = std::shared_ptr<XamlMember>;

// A type's answers (every question may fail with NotImplemented).
class XamlType {
  public:
    virtual ~XamlType() = default;
    virtual QString FullName() const = 0;
    virtual XamlAnswer<TypeName> UnderlyingType() const = 0;
    virtual XamlAnswer<XamlTypePtr> BaseType() const = 0;
    virtual XamlAnswer<XamlTypePtr> BoxedType() const = 0;
    virtual XamlAnswer<bool> IsArray() const = 0;
    virtual XamlAnswer<bool> IsCollection() const = 0;
    virtual XamlAnswer<bool> IsConstructible() const = 0;
    virtual XamlAnswer<bool> IsDictionary() const = 0;
    virtual XamlAnswer<bool> IsMarkupExtension() const = 0;
    virtual XamlAnswer<bool> IsBindable() const = 0;
    virtual XamlAnswer<XamlTypePtr> ItemType() const = 0;
    virtual XamlAnswer<XamlTypePtr> KeyType() const = 0;
    virtual XamlAnswer<XamlMemberPtr> ContentProperty() const = 0;
    virtual XamlAnswer<XamlMemberPtr> GetMember(QStringView shortName) const = 0;
    // The caller owns the instance.
    virtual XamlAnswer<QObject*> ActivateInstance() const = 0;
    virtual XamlAnswer<QVariant> CreateFromString(QStringView text) const = 0;
    virtual XamlStatus AddToVector(QObject* instance, const QVariant& item) const = 0;
    virtual XamlStatus AddToMap(QObject* instance, const QVariant& key, const QVariant& item) const = 0;
    virtual XamlStatus RunInitializer() const = 0;
    // The registry's own questions: false for types the registry did not make.
    virtual bool IsStub() const { return false; }
    virtual bool IsLocal() const { return false; }
};

// Something that answers type questions by name: the registry and the library.
class XamlMetadataSource {
  public:
    virtual ~XamlMetadataSource() = default;
    virtual XamlTypePtr GetXamlTypeByName(QStringView fullName) = 0;
    virtual XamlTypePtr GetXamlTypeByTypeName(const TypeName& type) = 0;
};

class XamlTypeInfoProvider;

class XamlMember {
  public:
    // The provider is held weakly: its member cache holds the member.
    XamlMember(std::weak_ptr<XamlTypeInfoProvider> provider, const XamlMemberRecord& record);
    QString Name() const;
    bool IsAttachable() const { return record_.isAttachable; }
    bool IsDependencyProperty() const { return record_.isDependencyProperty; }
    bool IsReadOnly() const { return record_.isReadOnly; }
    // Looked up at each call (nothing once the provider is gone).
    XamlTypePtr Type() const;
    XamlTypePtr TargetType() const;
    XamlAnswer<QVariant> GetValue(QObject* instance) const;
    // The instance must be of the member's owning type, and the value of the
    // member's own type: an enum member also takes an int, and null goes only
    // to members of class type. A failed write changes nothing.
    XamlStatus SetValue(QObject* instance, const QVariant& value) const;

  private:
    std::weak_ptr<XamlTypeInfoProvider> provider_;
    const XamlMemberRecord& record_;
};

// Made for every row that is not a system type.
class XamlUserType final : public XamlType {
  public:
    XamlUserType(std::shared_ptr<XamlTypeInfoProvider> provider, const XamlTypeRecord& record,
                 XamlTypePtr base);

    // Enum text: names and decimal numbers separated by commas, OR-ed together.
    XamlAnswer<uint32_t> ParseEnumText(QStringView text) const;
    void RegisterMemberName(QStringView shortName);
    void RegisterEnumValue(QStringView name, int32_t value);
    void SetBoxedType(XamlTypePtr boxed) { boxed_ = std::move(boxed); }

    QString FullName() const override;
    XamlAnswer<TypeName> UnderlyingType() const override;
    XamlAnswer<XamlTypePtr> BaseType() const override { return {XamlStatus::Ok, base_}; }
    XamlAnswer<XamlTypePtr> BoxedType() const override { return {XamlStatus::Ok, boxed_}; }
    XamlAnswer<bool> IsArray() const override { return {XamlStatus::Ok, false}; }
    XamlAnswer<bool> IsCollection() const override {
        return {XamlStatus::Ok, record_.collectionAdd != nullptr};
    }
    XamlAnswer<bool> IsConstructible() const override {
        return {XamlStatus::Ok, record_.activator != nullptr};
    }
    XamlAnswer<bool> IsDictionary() const override {
        return {XamlStatus::Ok, record_.dictionaryAdd != nullptr};
    }
    XamlAnswer<bool> IsMarkupExtension() const override;
    XamlAnswer<bool> IsBindable() const override;
    XamlAnswer<XamlTypePtr> ItemType() const override { return {}; }
    XamlAnswer<XamlTypePtr> KeyType() const override { return {}; }
    XamlAnswer<XamlMemberPtr> ContentProperty() const override;
    XamlAnswer<XamlMemberPtr> GetMember(QStringView shortName) const override;
    XamlAnswer<QObject*> ActivateInstance() const override;
    XamlAnswer<QVariant> CreateFromString(QStringView text) const override;
    XamlStatus AddToVector(QObject* instance, const QVariant& item) const override;
    XamlStatus AddToMap(QObject* instance, const QVariant& key, const QVariant& item) const override;
    XamlStatus RunInitializer() const override { return XamlStatus::Ok; }
    bool IsStub() const override;
    bool IsLocal() const override;

  private:
    std::shared_ptr<XamlTypeInfoProvider> provider_;
    const XamlTypeRecord& record_;
    XamlTypePtr base_;
    XamlTypePtr boxed_;
    std::map<QString, QString> memberNames_;
    std::map<QString, int32_t> enumValues_;
};

// Made for a row flagged as a system type: only its name is known.
class XamlSystemBaseType final : public XamlType {
  public:
    explicit XamlSystemBaseType(QString name) : name_(std::move(name)) {}
    QString FullName() const override { return name_; }
    XamlAnswer<TypeName> UnderlyingType() const override {
        return {XamlStatus::Ok, {name_, TypeKind::Primitive}};
    }
    XamlAnswer<XamlTypePtr> BaseType() const override { return {XamlStatus::NotImplemented}; }
    XamlAnswer<XamlTypePtr> BoxedType() const override { return {XamlStatus::NotImplemented}; }
    XamlAnswer<bool> IsArray() const override { return {XamlStatus::NotImplemented}; }
    XamlAnswer<bool> IsCollection() const override { return {XamlStatus::NotImplemented}; }
    XamlAnswer<bool> IsConstructible() const override { return {XamlStatus::NotImplemented}; }
    XamlAnswer<bool> IsDictionary() const override { return {XamlStatus::NotImplemented}; }
    XamlAnswer<bool> IsMarkupExtension() const override { return {XamlStatus::NotImplemented}; }
    XamlAnswer<bool> IsBindable() const override { return {XamlStatus::NotImplemented}; }
    XamlAnswer<XamlTypePtr> ItemType() const override { return {XamlStatus::NotImplemented}; }
    XamlAnswer<XamlTypePtr> KeyType() const override { return {XamlStatus::NotImplemented}; }
    XamlAnswer<XamlMemberPtr> ContentProperty() const override { return {XamlStatus::NotImplemented}; }
    XamlAnswer<XamlMemberPtr> GetMember(QStringView) const override { return {XamlStatus::NotImplemented}; }
    XamlAnswer<QObject*> ActivateInstance() const override { return {XamlStatus::NotImplemented}; }
    XamlAnswer<QVariant> CreateFromString(QStringView) const override { return {XamlStatus::NotImplemented}; }
    XamlStatus AddToVector(QObject*, const QVariant&) const override { return XamlStatus::NotImplemented; }
    XamlStatus AddToMap(QObject*, const QVariant&, const QVariant&) const override {
        return XamlStatus::NotImplemented;
    }
    XamlStatus RunInitializer() const override { return XamlStatus::NotImplemented; }

  private:
    QString name_;
};

// A type a library answers with: a name, a kind of Metadata, whether it is
// constructible, and nothing else (no base, members or functions).
class XamlLibraryType : public XamlType {
  public:
    XamlLibraryType(QString fullName, bool constructible)
        : name_(std::move(fullName)), constructible_(constructible) {}
    QString FullName() const override { return name_; }
    XamlAnswer<TypeName> UnderlyingType() const override {
        return {XamlStatus::Ok, {name_, TypeKind::Metadata}};
    }
    XamlAnswer<XamlTypePtr> BaseType() const override { return {}; }
    XamlAnswer<XamlTypePtr> BoxedType() const override { return {}; }
    XamlAnswer<bool> IsArray() const override { return {XamlStatus::Ok, false}; }
    XamlAnswer<bool> IsCollection() const override { return {XamlStatus::Ok, false}; }
    XamlAnswer<bool> IsConstructible() const override { return {XamlStatus::Ok, constructible_}; }
    XamlAnswer<bool> IsDictionary() const override { return {XamlStatus::Ok, false}; }
    XamlAnswer<bool> IsMarkupExtension() const override { return {XamlStatus::Ok, false}; }
    XamlAnswer<bool> IsBindable() const override { return {XamlStatus::Ok, false}; }
    XamlAnswer<XamlTypePtr> ItemType() const override { return {}; }
    XamlAnswer<XamlTypePtr> KeyType() const override { return {}; }
    XamlAnswer<XamlMemberPtr> ContentProperty() const override { return {}; }
    XamlAnswer<XamlMemberPtr> GetMember(QStringView) const override { return {}; }
    XamlAnswer<QObject*> ActivateInstance() const override { return {XamlStatus::NotImplemented}; }
    XamlAnswer<QVariant> CreateFromString(QStringView) const override { return {XamlStatus::NotImplemented}; }
    XamlStatus AddToVector(QObject*, const QVariant&) const override { return XamlStatus::NotImplemented; }
    XamlStatus AddToMap(QObject*, const QVariant&, const QVariant&) const override {
        return XamlStatus::NotImplemented;
    }
    XamlStatus RunInitializer() const override { return XamlStatus::Ok; }

  private:
    QString name_;
    bool constructible_;
};

using LibraryProviderMaker = std::vector<std::unique_ptr<XamlMetadataSource>> (*)();

class XamlTypeInfoProvider final : public XamlMetadataSource,
                                   public std::enable_shared_from_this<XamlTypeInfoProvider> {
  public:
    // The library providers are made by `libraries` the first time one is needed.
    explicit XamlTypeInfoProvider(LibraryProviderMaker libraries);

    XamlTypePtr GetXamlTypeByName(QStringView fullName) override;
    XamlTypePtr GetXamlTypeByTypeName(const TypeName& type) override;
    XamlMemberPtr GetXamlMember(QStringView longName);

    std::size_t TypeCacheSize() const { return typeCache_.size(); }
    std::size_t MemberCacheSize() const { return memberCache_.size(); }

  private:
    XamlTypePtr MakeXamlType(QStringView fullName);
    XamlMemberPtr MakeXamlMember(QStringView longName);
    std::vector<std::unique_ptr<XamlMetadataSource>>& LibraryProviders();
    template <class Ask>
    XamlTypePtr AskLibraries(Ask ask);
    void AssertInterfaceThread() const;

    LibraryProviderMaker makeLibraries_;
    bool librariesMade_ = false;
    std::vector<std::unique_ptr<XamlMetadataSource>> libraries_;
    std::map<QString, std::weak_ptr<XamlType>> typeCache_;
    std::map<QString, XamlMemberPtr> memberCache_;
};

// The controls of module Tamborelle.Controls under the names the markup uses
// for them ("Microsoft.UI.Xaml.Controls.NumberBox" is Tamborelle.Controls' NumberBox).
class ControlsLibraryProvider final : public XamlMetadataSource {
  public:
    XamlTypePtr GetXamlTypeByName(QStringView fullName) override;
    XamlTypePtr GetXamlTypeByTypeName(const TypeName& type) override { return GetXamlTypeByName(type.name); }
    // The QML element that serves a library name ("" when there is none).
    static QString QmlElementFor(QStringView fullName);
};

std::vector<std::unique_ptr<XamlMetadataSource>> DefaultLibraryProviders();

// The application's provider: its type information is made at the first question.
class XamlMetaDataProvider final : public QObject, public XamlMetadataSource {
    Q_OBJECT
  public:
    explicit XamlMetaDataProvider(LibraryProviderMaker libraries = &DefaultLibraryProviders,
                                  QObject* parent = nullptr);
    std::shared_ptr<XamlTypeInfoProvider> GetTypeInfoProvider();
    XamlTypePtr GetXamlTypeByName(QStringView fullName) override;
    XamlTypePtr GetXamlTypeByTypeName(const TypeName& type) override;

  private:
    LibraryProviderMaker libraries_;
    std::shared_ptr<XamlTypeInfoProvider> provider_;
};

// The support class the markup names for combo boxes: made by its name, it
// holds nothing (its one member is declared, and neither read nor written).
class ComboBoxHelper final : public QObject {
    Q_OBJECT
  public:
    explicit ComboBoxHelper(QObject* parent = nullptr) : QObject(parent) {}
};

// The program's runtime classes by exact name. The caller owns the object.
// An empty name, or one holding a NUL, is an invalid argument; any other name
// not among them, or of a class not built yet, is class-not-available.
XamlAnswer<QObject*> createInstance(QStringView runtimeClassName);
// An instance of the type row of that full name, made by the row's activator
// (the program's pages are made so); class-not-available for a row without
// one, a name the table does not hold, or a class not built yet.
XamlAnswer<QObject*> ActivateTypeByName(QStringView fullName);
// The runtime class names, in their table's order.
std::span<const std::u16string_view> RuntimeClassNames();
// A maker for a runtime class another folder builds (the pages); refused
// (false) for a name that is not a runtime class name.
bool SetRuntimeClassMaker(QStringView runtimeClassName, XamlActivator maker);

}  // namespace tamborelle::markup
