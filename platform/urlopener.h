#pragma once
// The desktop's "open this address" service, reached through a hook so that
// the core stays on QtCore: the windows install the desktop's opener at start,
// the command-line tool has none and opens nothing.

#include <QUrl>

#include <functional>

namespace velmora {

using UrlOpener = std::function<bool(const QUrl&)>;

// Replaces the opener; an empty function leaves none.
void setUrlOpener(UrlOpener opener);
// Hands the address to the installed opener; false when there is none or it refused.
bool openUrl(const QUrl& url);

} // namespace velmora
