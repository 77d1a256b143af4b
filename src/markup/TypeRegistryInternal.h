// What the registry's rows call: the enum text converter and the list append of
// the collection rows (the controls are made by MakeControl, markup/controls).
#pragma once

#include <QStringView>
#include <QVariant>

#include "markup/TypeRegistry.h"

namespace tamborelle::markup {

XamlAnswer<QVariant> ConvertEnumText(const XamlType& type, QStringView text);
XamlStatus AppendToList(QObject* instance, const QVariant& item);
XamlStatus AddToResourceMap(QObject* instance, const QVariant& key, const QVariant& item);
// Whether the object is of the type of that row: one of its classes bears the
// row's short name (a control's, its QML name or the name of its C++ root).
bool InstanceIsOfRow(const QObject* object, int32_t row);

}  // namespace tamborelle::markup
