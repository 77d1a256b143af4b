// What the registry's rows call: the enum text converter, the list append of
// the collection rows, and the controls made through the interface's QML engine.
#pragma once

#include <QStringView>
#include <QVariant>

#include "markup/TypeRegistry.h"

class QQmlEngine;

namespace tamborelle::markup {

XamlAnswer<QVariant> ConvertEnumText(const XamlType& type, QStringView text);
XamlStatus AppendToList(QObject* instance, const QVariant& item);
// A new control of module Tamborelle.Controls, or null before an engine is set.
QObject* MakeControl(QStringView qmlName);
// The engine the controls are made with (RegisterQmlTypes sets it).
void SetControlsEngine(QQmlEngine* engine);

}  // namespace tamborelle::markup
