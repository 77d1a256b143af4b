// What the registry's rows call: the enum text converter and the list append of
// the collection rows (the controls are made by MakeControl, markup/controls).
#pragma once

#include <QStringView>
#include <QVariant>

#include "markup/TypeRegistry.h"

namespace tamborelle::markup {

XamlAnswer<QVariant> ConvertEnumText(const XamlType& type, QStringView text);
XamlStatus AppendToList(QObject* instance, const QVariant& item);

}  // namespace tamborelle::markup
