/*
 * Input boxes that limit or filter what enters a card's fields. EditorBox is the base of the
 * single-line ones: its length limit gives way to longer stored texts and tightens again as they
 * are shortened. The boxes built on it cut names, turn a click or the space key into a signal, or
 * steer the typing of dates. All of them, and the separate multi-line box, turn away drags from
 * the card list through one shared check.
 */
#include "editor/ui/editorboxes.h"

#include "platform/dates.h"

#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>

namespace velmora {

bool isCardDrag(const QMimeData* data)
{
    // The card list marks its drags with this text (shell/ui/cardlistmodel.cpp).
    return data && data->hasText() && data->text() == u"cards:cards";
}

namespace {
template <typename Event> bool refuseCardDrag(Event* event)
{
    if (!isCardDrag(event->mimeData()))
        return false;
    // Returning true keeps the event from the base class, which would otherwise insert the marker
    // text into the box.
    event->ignore();
    return true;
}
} // namespace

EditorBox::EditorBox(int limit, bool tooltip, QWidget* parent)
    : QLineEdit(parent)
    , m_limit(limit)
{
    applyLimit();
    if (tooltip)
        connect(this, &QLineEdit::textChanged, this, &QWidget::setToolTip);
    // Shortening a long stored text lowers what the box takes, down to the limit.
    connect(this, &QLineEdit::textEdited, this, &EditorBox::applyLimit);
}

void EditorBox::applyLimit()
{
    // A result of 0 or less leaves the maximum alone.
    const int most = boxLengthLimit(m_limit, text());
    if (most > 0 && most != maxLength())
        setMaxLength(most);
}

void EditorBox::showText(const QString& text)
{
    // Only raised here; lowering it now could cut the text still shown, so that waits for
    // applyLimit below. If the answer is 30 for a box now at 20, the maximum becomes 30 and the
    // whole text fits.
    const int most = boxLengthLimit(m_limit, text);
    // Raised before the text is set: QLineEdit cuts what does not fit.
    if (most > 0 && most > maxLength())
        setMaxLength(most);
    // Setting an equal text again would move the cursor to the end and drop the undo history.
    if (this->text() != text)
        setText(text);
    applyLimit();
}

void EditorBox::dragEnterEvent(QDragEnterEvent* event)
{
    if (!refuseCardDrag(event))
        QLineEdit::dragEnterEvent(event);
}

void EditorBox::dragMoveEvent(QDragMoveEvent* event)
{
    if (!refuseCardDrag(event))
        QLineEdit::dragMoveEvent(event);
}

void EditorBox::dropEvent(QDropEvent* event)
{
    if (!refuseCardDrag(event))
        QLineEdit::dropEvent(event);
}

NameBox::NameBox(QWidget* parent)
    : EditorBox(0, false, parent)
{
    connect(this, &QLineEdit::textChanged, this, [this](const QString& t) {
        const QString cut = cutName(t);
        if (cut != t) {
            // setText runs this slot again, and that inner call places the cursor. It ends because
            // cutting a name already cut must change nothing.
            setText(cut);
            return;
        }
        setCursorPosition(int(cut.size()));
    });
}

SexBox::SexBox(QWidget* parent)
    : EditorBox(0, false, parent)
{
}

void SexBox::mouseReleaseEvent(QMouseEvent* event)
{
    QLineEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        emit toggleRequested();
}

void SexBox::keyPressEvent(QKeyEvent* event)
{
    // The keyboard's way to the click.
    if (event->key() == Qt::Key_Space) {
        emit toggleRequested();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

BirthdayBox::BirthdayBox(int limit, QWidget* parent)
    : EditorBox(limit, true, parent)
{
    setValidator(new BirthdayValidator(this));
}

void BirthdayBox::keyPressEvent(QKeyEvent* event)
{
    // Keypad digits do not pass and are inserted below by their text: keypad 5 still types "5". An
    // arrow key has no text, so it does nothing. Ctrl, Alt and Meta combinations pass, which keeps
    // copy and paste working.
    const int key = event->key();
    const bool passes = (key >= Qt::Key_0 && key <= Qt::Key_9 && !(event->modifiers() & Qt::KeypadModifier))
        || key == Qt::Key_Backspace || key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return
        || key == Qt::Key_Enter || key == Qt::Key_Escape
        || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (passes) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // Any other key types its character, if it has one, and does nothing else.
    const QString text = event->text();
    if (!text.isEmpty() && text.at(0).isPrint() && !isReadOnly())
        insert(text);
    event->accept();
}

QValidator::State BirthdayValidator::validate(QString& input, int&) const
{
    // Never Invalid, since QLineEdit would then refuse the keystroke and a half-typed date could
    // not be entered. Wrong dates are therefore caught only when storing.
    return parseDate(input) || parseYearless(input) ? Acceptable : Intermediate;
}

NoteBox::NoteBox(QWidget* parent)
    : QPlainTextEdit(parent)
{
}

bool NoteBox::canInsertFromMimeData(const QMimeData* source) const
{
    // QPlainTextEdit also asks this to decide whether the clipboard can be pasted.
    return !isCardDrag(source) && QPlainTextEdit::canInsertFromMimeData(source);
}

void NoteBox::dragEnterEvent(QDragEnterEvent* event)
{
    if (!refuseCardDrag(event))
        QPlainTextEdit::dragEnterEvent(event);
}

void NoteBox::dragMoveEvent(QDragMoveEvent* event)
{
    if (!refuseCardDrag(event))
        QPlainTextEdit::dragMoveEvent(event);
}

void NoteBox::dropEvent(QDropEvent* event)
{
    if (!refuseCardDrag(event))
        QPlainTextEdit::dropEvent(event);
}

} // namespace velmora
