#pragma once
// The start-up password's two windows: the prompt before the main window
// shows ("请输入口令...", one attempt) and the dialog that sets, changes or
// removes it ("设置口令"). The typed text leaves the boxes only to be checked
// or hashed, and the boxes are wiped afterwards.

#include <QDialog>

class QLineEdit;

namespace velmora {

class Button;
class Settings;

class PasswordPrompt final : public QDialog
{
    Q_OBJECT
public:
    explicit PasswordPrompt(Settings& settings, QWidget* parent = nullptr);

    QLineEdit* passwordBox() const { return m_box; }
    Button* okButton() const { return m_ok; }
    Button* quitButton() const { return m_quit; }

    // The one attempt: accepted when the text matches, otherwise the message
    // "口令不正确，bye-bye!" and rejected.
    void check();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    Settings& m_settings;
    QLineEdit* m_box = nullptr;
    Button* m_ok = nullptr;
    Button* m_quit = nullptr;
};

class PasswordDialog final : public QDialog
{
    Q_OBJECT
public:
    explicit PasswordDialog(Settings& settings, QWidget* parent = nullptr);

    QLineEdit* firstBox() const { return m_first; }
    QLineEdit* secondBox() const { return m_second; }
    Button* okButton() const { return m_ok; }
    Button* cancelButton() const { return m_cancel; }

    // Stores the password when both boxes agree; otherwise warns and stays open.
    void accept() override;
    void reject() override;

private:
    void wipeBoxes();

    Settings& m_settings;
    QLineEdit* m_first = nullptr;
    QLineEdit* m_second = nullptr;
    Button* m_ok = nullptr;
    Button* m_cancel = nullptr;
};

// The start-up check: true when no password is set or the prompt was answered
// rightly; false means the program ends at once.
bool askStartupPassword(QWidget* parent, Settings& settings);

// "设置启动保护口令": the dialog, owned by the window, not modal.
PasswordDialog* showPasswordDialog(QWidget* owner, Settings& settings);

} // namespace velmora
