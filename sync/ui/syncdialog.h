#pragma once
// 同步: the selected card folder against its CardDAV address book. The first
// time it asks for the account (server, user, password, address book); then
// it shows the steps as they go and the result.

#include "store/cardstore.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace velmora {

class SyncDialog final : public QDialog
{
    Q_OBJECT
public:
    SyncDialog(CardStore& store, QString folder, const QString& folderName, QWidget* parent = nullptr);

    // Whether a sync changed the folder here: the card list is listed again.
    bool changedCards() const { return m_changed; }

    // Runs the sync now (the 同步 button); gives whether it succeeded.
    bool syncNow();
    // Looks for the address books at the server address (the 查找 button).
    void findBooks();

    // Esc or the window's close button while a sync runs: the dialog stays
    // until the sync has finished, so its result is seen.
    void reject() override;

private:
    void setBusy(bool busy);
    bool saveAccount(QString* password);

    CardStore& m_store;
    QString m_folder;
    QLineEdit* m_url;
    QLineEdit* m_user;
    QLineEdit* m_password;
    QLineEdit* m_passwordFile;
    QCheckBox* m_allowHttp;
    QComboBox* m_books;
    QPushButton* m_find;
    QProgressBar* m_progress;
    QLabel* m_step;
    QLabel* m_result;
    QPushButton* m_sync;
    QPushButton* m_close;
    bool m_changed = false;
    bool m_busy = false;
};

} // namespace velmora
