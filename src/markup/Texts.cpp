/*
 * Looks a key up in the default string table and converts its UTF-8.
 */
#include "markup/Texts.h"

#include "platform/strings/LocalizedStrings.h"

namespace tamborelle::markup {

QString Text(const char* key) {
    return QString::fromStdString(platform::LocalizedStrings::Default().GetUtf8(key));
}

}  // namespace tamborelle::markup
