/*
 * Shows the program's message and input boxes, or answers them from test state without opening
 * anything. show() and input() take the same path: settle the title, record the box, use a queued
 * answer, else the automatic one, else run a real modal dialog. The queues, switches and history
 * are function-local statics shared by the whole process, so they carry over from one test to the
 * next until changed.
 */
#include "platform/ui/messages.h"

#include "platform/ui/windowhelpers.h"

#include <QInputDialog>
#include <QQueue>

namespace velmora::messages {

namespace {
QQueue<QMessageBox::StandardButton>& answers()
{
    static QQueue<QMessageBox::StandardButton> q;
    return q;
}
QQueue<QString>& inputs()
{
    static QQueue<QString> q;
    return q;
}
QList<Shown>& shown()
{
    static QList<Shown> h;
    return h;
}
bool& autoAnswer()
{
    static bool on = false;
    return on;
}
// Set by the first seam a test uses.
bool& keepingHistory()
{
    static bool on = false;
    return on;
}
void record(const Shown& box)
{
    if (keepingHistory())
        shown().append(box);
}

QMessageBox::Icon toQt(Icon i)
{
    switch (i) {
    case Icon::Information:
        return QMessageBox::Information;
    case Icon::Warning:
        return QMessageBox::Warning;
    case Icon::Question:
        return QMessageBox::Question;
    case Icon::Critical:
        return QMessageBox::Critical;
    case Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton firstButton(QMessageBox::StandardButtons buttons, QMessageBox::StandardButton def)
{
    if (def != QMessageBox::NoButton)
        return def;
    // Walks the button bits from lowest to highest: Yes | No gives Yes (0x4000 comes before
    // 0x10000). With no button set, the result is Ok.
    for (unsigned b = QMessageBox::FirstButton; b <= QMessageBox::LastButton; b <<= 1)
        if (buttons & b)
            return QMessageBox::StandardButton(b);
    return QMessageBox::Ok;
}
} // namespace

QString programTitle()
{
    return QStringLiteral("Velmora");
}

QMessageBox::StandardButton show(QWidget* parent, Icon icon, const QString& text, const QString& title,
    QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    const QString t = title.isEmpty() ? programTitle() : title;
    // Recorded before an answer is chosen, so boxes answered by a test also appear in history().
    record({ icon, t, text, buttons });
    if (!answers().isEmpty())
        return answers().dequeue();
    if (autoAnswer())
        return firstButton(buttons, defaultButton);
    QMessageBox box(toQt(icon), t, text, buttons, parent);
    prepareDialog(&box);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    return QMessageBox::StandardButton(box.exec());
}

QString input(QWidget* parent, const QString& prompt, const QString& title, const QString& initial)
{
    const QString t = title.isEmpty() ? programTitle() : title;
    record({ Icon::None, t, prompt, QMessageBox::Ok | QMessageBox::Cancel });
    if (!inputs().isEmpty())
        return inputs().dequeue();
    // The automatic answer is the empty text, the same as a cancel; `initial` is not used.
    if (autoAnswer())
        return {};
    QInputDialog dialog(parent);
    dialog.setWindowTitle(t);
    dialog.setLabelText(prompt);
    dialog.setTextValue(initial);
    prepareDialog(&dialog);
    return dialog.exec() == QDialog::Accepted ? dialog.textValue() : QString();
}

void setNextAnswer(QMessageBox::StandardButton answer)
{
    keepingHistory() = true;
    answers().enqueue(answer);
}
void setNextInput(const QString& text)
{
    keepingHistory() = true;
    inputs().enqueue(text);
}
void setAutoAnswer(bool on)
{
    keepingHistory() = true;
    autoAnswer() = on;
}
// The reference is to the live list: later boxes are appended to it and clearHistory() empties it.
const QList<Shown>& history()
{
    keepingHistory() = true;
    return shown();
}
// Leaves the automatic answer switch as it was; a test that turned it on has to turn it off
// itself.
void clearHistory()
{
    keepingHistory() = true;
    shown().clear();
    answers().clear();
    inputs().clear();
}
qsizetype queuedAnswers()
{
    return answers().size() + inputs().size();
}

} // namespace velmora::messages
