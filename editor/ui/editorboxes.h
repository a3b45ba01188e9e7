#pragma once
// The text boxes of the editor pages. Each knows its field's typing limit and
// shows a stored text whole even when it is longer (a text written by another
// program, an import or the command line is kept unless the user shortens it).
// None of them takes the card list's drag marker: only the folder tree does.

#include "editor/editorfields.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QValidator>

class QMimeData;

namespace velmora {

// True for a drag that carries cards of the card list, not text.
bool isCardDrag(const QMimeData* data);

class EditorBox : public QLineEdit
{
    Q_OBJECT
public:
    // limit: characters a user may type, 0 for none. tooltip: the box shows
    // its whole text as its tooltip.
    EditorBox(int limit, bool tooltip, QWidget* parent);

    // Shows a text whole, whatever the typing limit.
    void showText(const QString& text);
    int typingLimit() const { return m_limit; }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void applyLimit();

    int m_limit;
};

// The name: at most NameBytes bytes of code page 936, cut on every change,
// the caret at the end of what stays.
class NameBox final : public EditorBox
{
    Q_OBJECT
public:
    explicit NameBox(QWidget* parent);
};

// "男" or "女": a click or Space asks for the other one, also while viewing.
class SexBox final : public EditorBox
{
    Q_OBJECT
public:
    explicit SexBox(QWidget* parent);

signals:
    void toggleRequested();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

// The birthday takes every typed character (the separators, the keypad's
// digits), Backspace and the keys that move the focus; keys that act without
// a character (Delete, the cursor keys, Home, End) do nothing here. Its
// validator tells a complete date from a text still being typed.
class BirthdayBox final : public EditorBox
{
    Q_OBJECT
public:
    explicit BirthdayBox(int limit, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// Accepts every text the birthday box may hold; only a calendar date is
// Acceptable, anything else is Intermediate (typed characters are not refused).
class BirthdayValidator final : public QValidator
{
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

// The note: several lines, refusing the card drag like the other boxes.
class NoteBox final : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit NoteBox(QWidget* parent);

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

} // namespace velmora
