// What a QML engine needs before it shows a page: the pages' module Tamborelle
// (each controller's type under its page name; registered once per process)
// and the markup's modules.
#pragma once

class QQmlEngine;

namespace tamborelle::pages {

void RegisterPageTypes(QQmlEngine& engine);

}  // namespace tamborelle::pages
