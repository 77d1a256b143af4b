// The markup coverage rule for a loaded page: every element state of the page
// has exactly one item bound to it (its `el`), and that item is the wrapper of
// the state's kind (SliderState: TSlider, ...). Every page's QML test runs it.
#pragma once

#include <QObject>
#include <string>

namespace tamborelle::test {

// The problems found, one a line; empty when the page's QML covers its states.
std::string MarkupCoverageProblems(const QObject& page, const QObject& content);

}  // namespace tamborelle::test
