// The pages' texts by their resource keys (all end in "_Cpp"), from the
// package's string tables in the interface language; a missing key is empty.
#pragma once

#include <QString>

namespace tamborelle::markup {

QString Text(const char* key);

}  // namespace tamborelle::markup
