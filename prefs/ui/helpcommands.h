#pragma once
// The small commands of the help menu that open nothing of their own: the
// manual and the tips-at-start-up switch.

class QAction;
class QString;
class QWidget;

namespace velmora {

class Settings;

// "显示软件使用手册": "help/index.htm" in the program folder, opened by the desktop.
void openManual(const QString& appPath, QWidget* parent = nullptr);
// The manual's file, matched without regard to case.
QString manualPath(const QString& appPath);

// "起动时显示技巧窗": the entry's check mark at start-up, from the stored value.
void initTipsEntry(QAction* entry, const Settings& settings);
// Toggles the mark and stores "1" (marked) or "0".
void toggleTipsEntry(QAction* entry, Settings& settings);

} // namespace velmora
