/*
 * Holds one opener for the whole program; openUrl() tests it first, as calling an empty
 * std::function throws.
 */
#include "platform/urlopener.h"

namespace velmora {

namespace {
UrlOpener& installed()
{
    static UrlOpener o;
    return o;
}
} // namespace

void setUrlOpener(UrlOpener opener)
{
    installed() = std::move(opener);
}

bool openUrl(const QUrl& url)
{
    return installed() && installed()(url);
}

} // namespace velmora
