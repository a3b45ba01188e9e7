#pragma once
// Message boxes and the one-line input box of the program. Tests queue answers
// with setNextAnswer()/setNextInput() and read what was shown from history(),
// so modal boxes never block a test. Until a test uses one of these seams
// nothing is kept: the program itself keeps no log of its boxes.

#include <QMessageBox>
#include <QString>
#include <QStringList>

class QWidget;

namespace velmora::messages {

// The title of a box that gives none.
QString programTitle();

enum class Icon { None, Information, Warning, Question, Critical };

struct Shown
{
    Icon icon;
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons;
};

// Shows a box and gives the button pressed.
QMessageBox::StandardButton show(QWidget* parent, Icon icon, const QString& text, const QString& title = {},
    QMessageBox::StandardButtons buttons = QMessageBox::Ok,
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
inline void information(QWidget* parent, const QString& text, const QString& title = {})
{
    show(parent, Icon::Information, text, title);
}
inline void warning(QWidget* parent, const QString& text, const QString& title = {})
{
    show(parent, Icon::Warning, text, title);
}

// The one-line input box; gives the text, or the empty text when cancelled.
QString input(QWidget* parent, const QString& prompt, const QString& title = {}, const QString& initial = {});

// Test seams. Queued answers are used first-in first-out; while any is queued
// no real box is shown. The first call of any of them starts the history.
void setNextAnswer(QMessageBox::StandardButton answer);
void setNextInput(const QString& text);
// When true, every box is answered with its default without being shown.
void setAutoAnswer(bool on);
const QList<Shown>& history();
// Empties the history and the queues.
void clearHistory();
// Answers and inputs queued and not yet used: a test that leaves some asked
// for boxes that never came.
qsizetype queuedAnswers();

} // namespace velmora::messages
