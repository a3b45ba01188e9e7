#pragma once
// The three maintenance entries of the file menu: back the card store up,
// restore it from a backup, import the card files of versions before 1.8.
// Restore and import start the program anew once everything was copied.

#include <QString>

#include <functional>

class QWidget;

namespace velmora {

class CardStore;

// "备份当前所有名片资料"
void backupAllCards(QWidget* owner, const CardStore& store);
// "从备份中恢复名片资料". `reload` reads the folder tree again after a restore
// that did not finish (one that did restarts the program).
void restoreAllCards(QWidget* owner, const CardStore& store, const std::function<void()>& reload);
void restoreAllCards(QWidget* owner, const CardStore& store);
// "导入1.8版以前的名片"
void importOldCards(QWidget* owner, const CardStore& store);

// The copy of a maintenance command: the sources (a NUL-separated path list)
// into `destination` with the progress window and the replace question. Tells
// the user when the copy was not finished; true when everything was copied.
bool copyPathList(QWidget* owner, const QString& sourceList, const QString& destination);

// Starts the program's own executable again and ends this instance without
// the closing steps (no question, no input-method reset).
void restartProgram();
// Test seam: called instead of restarting; an empty function restores it.
void setRestartHandler(std::function<void()> handler);

} // namespace velmora
