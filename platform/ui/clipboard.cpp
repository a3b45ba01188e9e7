/*
 * Replaces the clipboard's content with a text; an empty text that is not null is still set.
 */
#include "platform/ui/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace velmora {

void putOnClipboard(const QString& text)
{
    QClipboard* clip = QGuiApplication::clipboard();
    clip->clear();
    if (!text.isNull())
        clip->setText(text);
}

} // namespace velmora
