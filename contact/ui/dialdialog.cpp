/*
 * Takes a telephone number and submits it as a call, showing a message when the result is not 0.
 * The button, Enter in the number box and dialDirectly() all go through dial(), which reads the
 * number from the box. The box's textChanged signal keeps the dial button's enabled state in step
 * with the text.
 */
#include "contact/ui/dialdialog.h"

#include "contact/dialing.h"
#include "contact/ui/modalrunner.h"
#include "controls/ui/button.h"
#include "platform/telephony.h"
#include "platform/ui/icons.h"
#include "platform/ui/messages.h"
#include "platform/ui/windowhelpers.h"
#include "store/cardrecord.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace velmora {

// The service is not owned and may be null; dial() then turns to telephony() at each call.
DialDialog::DialDialog(QWidget* parent, Telephony* service)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_service(service)
{
    setObjectName(QStringLiteral("FrmDial"));
    setWindowTitle(dialCaption());
    setModal(true);

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("ImgDial"));
    icon->setPixmap(velmoraPixmap(QStringLiteral("dial"), 32));
    icon->setFixedSize(40, 40);
    icon->setAlignment(Qt::AlignCenter);

    auto* label = new QLabel(QStringLiteral("电话号码："), this);
    label->setObjectName(QStringLiteral("LblNumber"));
    m_number = new QLineEdit(this);
    m_number->setObjectName(QStringLiteral("txtNumber"));
    m_number->setMinimumWidth(220);
    label->setBuddy(m_number);

    m_dial = new Button(QStringLiteral("拨打"), Button::Style::Dialog, this);
    m_dial->setObjectName(QStringLiteral("cmdDial"));
    auto* exit = new Button(QStringLiteral("关闭"), Button::Style::Dialog, this);
    exit->setObjectName(QStringLiteral("BtnExit"));

    // textChanged also fires for setText(), so setNumber() needs no update of its own.
    connect(m_number, &QLineEdit::textChanged, this, &DialDialog::updateDialButton);
    // The filter sees a key before the line edit does and can keep it from travelling on to the
    // dialog.
    m_number->installEventFilter(this);
    connect(m_dial, &Button::click, this, [this] { dial(); });
    connect(exit, &Button::click, this, &QDialog::accept);

    auto* entry = new QVBoxLayout;
    entry->setSpacing(4);
    entry->addWidget(label);
    entry->addWidget(m_number);
    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addLayout(entry, 1);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    buttons->addWidget(m_dial);
    buttons->addWidget(exit);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 12);
    layout->setSpacing(16);
    layout->addLayout(top);
    layout->addLayout(buttons);

    m_dial->setDefault(true);
    // The box starts empty and has sent no signal yet, so the first state is set by hand.
    updateDialButton();
    m_number->setFocus();
    setFixedSize(sizeHint());
    prepareDialog(this);
    centerOnScreen(this);
}

bool DialDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_number && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Taken here, so the default button does not dial a second time.
            if (!key->isAutoRepeat())
                dial();
            // Repeats of a held key are swallowed as well, so holding Enter dials once.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void DialDialog::setNumber(const QString& number)
{
    m_number->setText(number);
}

QString DialDialog::number() const
{
    return m_number->text();
}

void DialDialog::updateDialButton()
{
    // Trimmed first, so a box with nothing but spaces leaves the button disabled.
    m_dial->setEnabled(!trimSpaces(m_number->text()).isEmpty());
}

int DialDialog::dial()
{
    // The text goes on as typed. Enter does not look at the button's state, so an empty number can
    // get here too.
    const int result = submitCall(m_service ? *m_service : telephony(), m_number->text());
    // A direct dial never shows the dialog: its message belongs to the caller's window.
    QWidget* owner = isVisible() ? this : parentWidget();
    if (result != 0)
        messages::show(owner, messages::Icon::None, dialErrorMessage(result));
    return result;
}

void DialDialog::showDial(QWidget* parent, const QString& number)
{
    // The dialog lives on the stack, so a modal runner must be finished with it when it returns.
    DialDialog dlg(parent);
    dlg.setNumber(number);
    runModal(dlg);
}

int DialDialog::dialDirectly(QWidget* parent, const QString& number)
{
    DialDialog dlg(parent);
    dlg.setNumber(number);
    // Gives the caller the same result as dial(), 0 meaning no failure; a failure has already been
    // reported by then.
    return dlg.dial();
}

} // namespace velmora
