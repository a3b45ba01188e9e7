#include "editor/ui/editorpages.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace velmora {

PageNote::PageNote(QWidget* parent)
    : EditorPageBase(EditorPage::Note, parent)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 16, 16, 16);
    auto* label = new QLabel(boxNamed(QStringLiteral("TxtNote"))->label, this);
    label->setObjectName(QStringLiteral("LblNote"));
    m_note = new QPlainTextEdit(this);
    m_note->setObjectName(QStringLiteral("TxtNote"));
    m_note->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    label->setBuddy(m_note);
    outer->addWidget(label);
    outer->addWidget(m_note, 1);
}

} // namespace velmora
