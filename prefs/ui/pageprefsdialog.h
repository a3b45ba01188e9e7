#pragma once
// "名片页面设置": which editor page shows at start-up and when a card is added
// or edited. Not modal; owned by the main window.

#include <QDialog>

class QComboBox;

namespace velmora {

class Button;
class Settings;

class PagePrefsDialog final : public QDialog
{
    Q_OBJECT
public:
    explicit PagePrefsDialog(Settings& settings, QWidget* parent = nullptr);

    QComboBox* addEditPage() const { return m_addEdit; }
    QComboBox* startPage() const { return m_view; }
    Button* okButton() const { return m_ok; }
    Button* closeButton() const { return m_exit; }

    // Stores both choices and closes.
    void accept() override;

private:
    Settings& m_settings;
    QComboBox* m_addEdit = nullptr;
    QComboBox* m_view = nullptr;
    Button* m_ok = nullptr;
    Button* m_exit = nullptr;
};

// Shows the dialog (one at a time) owned by the window, not modally.
PagePrefsDialog* showPagePrefs(QWidget* owner, Settings& settings);

} // namespace velmora
