#pragma once
// Plain text onto the clipboard.

#include <QString>

namespace velmora {

// The clipboard is emptied, then gets the text; a null text leaves it empty.
void putOnClipboard(const QString& text);

} // namespace velmora
