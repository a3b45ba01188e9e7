#pragma once
// "日积月累": one tip of "tip.txt" at a time, the next one at each start.

#include "prefs/tips.h"

#include <QDialog>

class QCheckBox;
class QLabel;

namespace velmora {

class Button;
class Settings;

class TipsDialog final : public QDialog
{
    Q_OBJECT
public:
    // appPath: the folder that holds "tip.txt".
    TipsDialog(const QString& appPath, Settings& settings, QWidget* parent = nullptr);

    // Reads the tips and shows the next one; false (after a message) when the
    // file cannot be read.
    bool loadTips(const QString& path);
    void displayCurrentTip();
    void nextTip();
    void previousTip();

    const TipBook& book() const { return m_book; }
    QLabel* tipLabel() const { return m_text; }
    QCheckBox* startupBox() const { return m_atStartup; }
    Button* previousButton() const { return m_prev; }
    Button* nextButton() const { return m_next; }
    Button* closeButton() const { return m_close; }

private:
    Settings& m_settings;
    TipBook m_book;
    QLabel* m_text = nullptr;
    QCheckBox* m_atStartup = nullptr;
    Button* m_prev = nullptr;
    Button* m_next = nullptr;
    Button* m_close = nullptr;
};

// Shows the tips window modally.
void showTips(QWidget* parent, const QString& appPath, Settings& settings);

} // namespace velmora
