#include "prefs/ui/passworddialogs.h"

#include "controls/ui/button.h"
#include "platform/ui/messages.h"
#include "platform/ui/windowhelpers.h"
#include "prefs/password.h"
#include "prefs/settings.h"
#include "store/cardrecord.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include <stdexcept>

namespace velmora {

namespace {

// Both windows build their boxes here, so the hidden display and the input-method rule hold for
// all three. The parent owns the box.
QLineEdit* passwordEdit(QWidget* parent, const char* name)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEchoMode(QLineEdit::Password);
    // Shown as "*", and kept off the clipboard and away from input-method memory.
    box->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    box->setAttribute(Qt::WA_InputMethodEnabled, false);
    box->setMinimumWidth(180);
    return box;
}

Button* dialogButton(QWidget* parent, const QString& caption, const char* name)
{
    auto* b = new Button(caption, Button::Style::Dialog, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setFixedSize(80, 26);
    return b;
}

// Empties a box and wipes the text that was taken from it.
void clearBox(QLineEdit* box, QString& taken)
{
    wipeText(taken);
    box->clear();
}

} // namespace

PasswordPrompt::PasswordPrompt(Settings& settings, QWidget* parent)
    : QDialog(
        parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
    , m_settings(settings)
{
    setObjectName(QStringLiteral("FrmPw"));
    setWindowTitle(QStringLiteral("请输入口令..."));
    auto* note = new QLabel(QStringLiteral("此乃私人数据，未获许可,请不要查看"), this);
    m_box = passwordEdit(this, "TxtPw");
    m_ok = dialogButton(this, QStringLiteral("确定"), "BtnOk");
    m_quit = dialogButton(this, QStringLiteral("退出"), "BtnCancel");
    connect(m_ok, &Button::click, this, &PasswordPrompt::check);
    connect(m_quit, &Button::click, this, &QDialog::reject);
    // Enter in the box checks; the box handles it before the dialog sees it.
    connect(m_box, &QLineEdit::returnPressed, this, &PasswordPrompt::check);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_quit);
    auto* main = new QVBoxLayout(this);
    main->addWidget(note);
    main->addWidget(m_box);
    main->addLayout(buttons);
    main->setSizeConstraint(QLayout::SetFixedSize);
    m_box->setFocus();
    adjustSize();
    prepareDialog(this);
    centerOnScreen(this);
}

void PasswordPrompt::check()
{
    QString typed = m_box->text();
    const bool match = acceptStartupPassword(m_settings, typed);
    clearBox(m_box, typed);
    if (match) {
        accept();
        return;
    }
    messages::information(this, QStringLiteral("口令不正确，bye-bye!"));
    reject();
}

void PasswordPrompt::keyPressEvent(QKeyEvent* event)
{
    // Esc would close the prompt like 退出 does; only the two buttons decide.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// The reference to the settings is kept for as long as the window is open, and the window is not
// modal, so the caller's object must outlive it.
PasswordDialog::PasswordDialog(Settings& settings, QWidget* parent)
    : QDialog(parent,
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_settings(settings)
{
    setObjectName(QStringLiteral("FrmOpenPW"));
    setWindowTitle(QStringLiteral("设置口令"));
    m_first = passwordEdit(this, "TxtPW1");
    m_second = passwordEdit(this, "TxtPw2");
    m_ok = dialogButton(this, QStringLiteral("确定"), "BtnOk");
    m_cancel = dialogButton(this, QStringLiteral("取消"), "BtnCancel");
    m_ok->setDefault(true);
    // Both buttons lead to the overrides below, so storing and wiping happen there and not in the
    // handlers.
    connect(m_ok, &Button::click, this, &PasswordDialog::accept);
    connect(m_cancel, &Button::click, this, &PasswordDialog::reject);

    auto* rows = new QGridLayout;
    auto* firstLabel = new QLabel(QStringLiteral("输入口令"), this);
    auto* secondLabel = new QLabel(QStringLiteral("再输一遍："), this);
    firstLabel->setBuddy(m_first);
    secondLabel->setBuddy(m_second);
    rows->addWidget(firstLabel, 0, 0);
    rows->addWidget(m_first, 0, 1);
    rows->addWidget(secondLabel, 1, 0);
    rows->addWidget(m_second, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* main = new QVBoxLayout(this);
    main->addLayout(rows);
    main->addLayout(buttons);
    main->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
    prepareDialog(this);
    centerOnScreen(this);
}

void PasswordDialog::accept()
{
    QString first = m_first->text();
    QString second = m_second->text();
    QString a = trimSpaces(first).toLower();
    QString b = trimSpaces(second).toLower();
    const bool same = a == b;
    wipeText(a);
    wipeText(b);
    wipeText(second);
    if (!same) {
        wipeText(first);
        messages::warning(this, QStringLiteral("两次输入的口令不相同，请确认是否正确"));
        return;
    }
    try {
        if (!storeStartupPassword(m_settings, first)) {
            // Nothing changed: the password in force is still the old one.
            wipeText(first);
            messages::warning(this, m_settings.writeFailure());
            return;
        }
    } catch (const std::exception&) {
        wipeText(first);
        messages::warning(this, QStringLiteral("口令没有保存：内存不足。"));
        return;
    }
    wipeText(first);
    wipeBoxes();
    QDialog::accept();
}

// Esc and the title bar's close button reach this override as well as 取消, since QDialog sends both
// through reject.
void PasswordDialog::reject()
{
    wipeBoxes();
    QDialog::reject();
}

void PasswordDialog::wipeBoxes()
{
    // No text was taken here; the empty string only fills clearBox's second parameter.
    QString none;
    clearBox(m_first, none);
    clearBox(m_second, none);
}

bool askStartupPassword(QWidget* parent, Settings& settings)
{
    // A store that cannot be read holds no password.
    if (!hasStartupPassword(settings))
        return true;
    PasswordPrompt prompt(settings, parent);
    return prompt.exec() == QDialog::Accepted;
}

PasswordDialog* showPasswordDialog(QWidget* owner, Settings& settings)
{
    // Kept between calls so that a second request can find the window already open; it turns null
    // once that window is deleted.
    static QPointer<PasswordDialog> open;
    return showTheOnlyOne(open, [&] { return new PasswordDialog(settings, owner); });
}

} // namespace velmora
