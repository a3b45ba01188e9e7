#pragma once
// Asks the desktop to "open" a document, program, web address or
// "mailto:" address. Nothing here ever builds a shell command line: addresses
// go to the desktop's URL handlers, programs are started with an argument list.

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

namespace velmora {

// What opening a text comes down to.
struct DesktopRequest
{
    enum class Kind { Url, Program };
    Kind kind = Kind::Url;
    QUrl url; // Kind::Url
    QString program; // Kind::Program: an executable file
    QStringList arguments;

    bool operator==(const DesktopRequest&) const = default;
};

// A text with a URL scheme as that URL; an existing absolute path as a file
// URL, or as a program when it is an executable file; anything else as a web
// address with "http://" in front. Nothing for an empty text.
std::optional<DesktopRequest> desktopRequest(const QString& target);

// Opens the target; false when nothing could be handed over. Callers ignore
// the result as the desktop's own messages are all the user sees.
bool openOnDesktop(const QString& target);

// Test seam: while set, every request goes to the opener instead of the
// desktop. An empty function restores the desktop.
using DesktopOpener = std::function<bool(const DesktopRequest&)>;
void setDesktopOpener(DesktopOpener opener);

} // namespace velmora
