/*
 * Holds the card's note in one large text box with its label above. Edits go out as textChanged
 * for the note field, and texts come in through showTexts and showText. The box is not made by
 * addFieldBox as on other pages, so this page fills and locks it itself.
 */
#include "editor/ui/editorpages.h"

#include "editor/ui/editorboxes.h"
#include "editor/ui/editorhandles.h"
#include "editor/ui/inputmethodswitcher.h"

#include <QLabel>
#include <QVBoxLayout>

namespace velmora {

PageNote::PageNote(QWidget* parent)
    : EditorPageBase(EditorPage::Note, parent)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 16, 16, 16);
    const FieldBox* field = boxOfField(Field::Note);
    auto* label = new QLabel(field->label, this);
    label->setObjectName(QString::fromUtf16(editorhandles::noteLabel));
    m_note = new NoteBox(this);
    m_note->setObjectName(field->objectName);
    m_note->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    InputMethodSwitcher::attach(m_note, primaryInputGroup(Field::Note));
    connect(m_note, &QPlainTextEdit::textChanged, this,
        [this] { emit textChanged(Field::Note, m_note->toPlainText()); });
    label->setBuddy(m_note);
    outer->addWidget(label);
    outer->addWidget(m_note, 1);
}

void PageNote::showTexts(const BoxTexts& texts)
{
    showText(Field::Note, texts.value(Field::Note));
}

void PageNote::showText(Field field, const QString& text)
{
    // Setting the same text again would emit textChanged, move the cursor to the start and drop
    // the undo history, so an edit echoed back by a listener must stop here.
    if (field == Field::Note && m_note->toPlainText() != text)
        m_note->setPlainText(text);
}

void PageNote::setEditable(bool editable)
{
    m_note->setReadOnly(!editable);
}

QWidget* PageNote::firstBox() const
{
    return m_note;
}

} // namespace velmora
