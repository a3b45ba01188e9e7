// Any bytes as a server's multi-status answer (PROPFIND, sync-collection or
// addressbook-multiget). A malformed answer gives nothing at all, never a part;
// every resource read has a path, and that path as a request goes to the
// account's own server and nowhere else.
#include "fuzz/fuzzsupport.h"
#include "sync/davxml.h"

#include <cstddef>
#include <cstdint>

using namespace velmora;
using namespace velmora::sync;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QUrl server(QStringLiteral("https://dav.example.org:8443/cards/user/book/"));
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const Multistatus ms = parseMultistatus(bytes);
    if (!ms.valid) {
        fuzz::check(ms.resources.isEmpty() && ms.syncToken.isEmpty(), "a malformed answer gave resources",
            fuzz::dump(bytes));
        return 0;
    }
    for (const DavResource& r : ms.resources) {
        fuzz::check(!r.path.isEmpty(), "a resource without a path", fuzz::dump(bytes));
        for (const QString& path : { r.path, r.principal, r.home }) {
            if (path.isEmpty())
                continue;
            const QUrl url = urlForPath(server, path);
            fuzz::check(url.scheme() == server.scheme() && url.host() == server.host()
                    && url.port() == server.port() && url.userInfo().isEmpty(),
                "a path that leads off the account's server", path);
        }
    }
    // The same bytes read the same way twice.
    const Multistatus again = parseMultistatus(bytes);
    fuzz::check(
        again.valid && again.resources.size() == ms.resources.size() && again.syncToken == ms.syncToken,
        "an answer read two ways");
    (void)isInvalidTokenAnswer(409, bytes);
    return 0;
}
