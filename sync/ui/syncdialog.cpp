/*
 * Shows the account form for one card folder and runs its sync. syncNow stores the form through
 * saveAccount, loads the state back from disk and passes it to syncFolder, whose progress callback
 * updates the label and the bar. The calls run inside the button handlers, so setBusy locks the
 * form meanwhile and reject does nothing while m_busy is set. The typed password goes to
 * storeSecret, and only the path of a password file enters the account's fields.
 */
#include "sync/ui/syncdialog.h"

#include "platform/errors.h"
#include "store/syncstate.h"
#include "sync/davclient.h"
#include "sync/passwords.h"
#include "sync/syncengine.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora {

// Fills the form from the saved state if there is one. A state that cannot be read only puts its
// message in the result label, and the dialog still opens.
SyncDialog::SyncDialog(CardStore& store, QString folder, const QString& folderName, QWidget* parent)
    : QDialog(parent)
    , m_store(store)
    , m_folder(std::move(folder))
{
    setWindowTitle(QStringLiteral("同步名片夹“%1”").arg(folderName));
    setObjectName(QStringLiteral("SyncDialog"));

    m_url = new QLineEdit(this);
    m_url->setObjectName(QStringLiteral("SyncUrl"));
    m_url->setPlaceholderText(QStringLiteral("https://dav.example.org/"));
    m_user = new QLineEdit(this);
    m_user->setObjectName(QStringLiteral("SyncUser"));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("SyncPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    m_passwordFile = new QLineEdit(this);
    m_passwordFile->setObjectName(QStringLiteral("SyncPasswordFile"));
    m_passwordFile->setPlaceholderText(QStringLiteral("没有密钥服务时：只有自己能读的密码文件"));
    m_allowHttp = new QCheckBox(QStringLiteral("允许不加密的 http:// 连接"), this);
    m_allowHttp->setObjectName(QStringLiteral("SyncAllowHttp"));
    m_books = new QComboBox(this);
    m_books->setObjectName(QStringLiteral("SyncAddressBook"));
    m_books->setMinimumContentsLength(24);
    m_find = new QPushButton(QStringLiteral("查找"), this);
    m_find->setObjectName(QStringLiteral("SyncFind"));

    auto* bookRow = new QHBoxLayout;
    bookRow->addWidget(m_books, 1);
    bookRow->addWidget(m_find);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("服务器地址："), m_url);
    form->addRow(QStringLiteral("用户名："), m_user);
    form->addRow(QStringLiteral("密码："), m_password);
    form->addRow(QStringLiteral("密码文件："), m_passwordFile);
    form->addRow(QString(), m_allowHttp);
    form->addRow(QStringLiteral("通讯簿："), bookRow);

    m_step = new QLabel(this);
    m_step->setObjectName(QStringLiteral("SyncStep"));
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("SyncProgress"));
    // A range of 0 to 0 would turn the bar into a moving busy indicator; 0 to 1 at value 0 shows
    // it empty.
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    m_result = new QLabel(this);
    m_result->setObjectName(QStringLiteral("SyncResult"));
    m_result->setWordWrap(true);
    m_result->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* buttons = new QDialogButtonBox(this);
    m_sync = buttons->addButton(QStringLiteral("同步"), QDialogButtonBox::AcceptRole);
    m_sync->setObjectName(QStringLiteral("SyncStart"));
    m_sync->setDefault(true);
    m_close = buttons->addButton(QStringLiteral("关闭"), QDialogButtonBox::RejectRole);
    m_close->setObjectName(QStringLiteral("SyncClose"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addSpacing(8);
    layout->addWidget(m_step);
    layout->addWidget(m_progress);
    layout->addWidget(m_result);
    layout->addWidget(buttons);
    setMinimumWidth(460);

    connect(m_sync, &QPushButton::clicked, this, [this] { syncNow(); });
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_find, &QPushButton::clicked, this, [this] { findBooks(); });

    try {
        if (const std::optional<sync::SyncState> s = sync::loadState(m_folder)) {
            m_url->setText(s->account.url);
            m_user->setText(s->account.user);
            m_passwordFile->setText(s->account.passwordFile);
            m_allowHttp->setChecked(s->account.allowPlainHttp);
            // The state holds no display name for the book, so its URL serves as text and as data.
            // saveAccount reads the data.
            if (!s->account.addressBook.isEmpty())
                m_books->addItem(s->account.addressBook, s->account.addressBook);
            m_password->setPlaceholderText(QStringLiteral("（已保存）"));
            m_step->setText(s->account.lastSync.isValid()
                    ? QStringLiteral("上次同步：%1")
                          .arg(s->account.lastSync.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")))
                    : QStringLiteral("还没有同步过"));
        } else {
            m_step->setText(QStringLiteral("这个名片夹还没有同步帐户：填好服务器和用户后按“同步”。"));
        }
    } catch (const FileError& e) {
        m_result->setText(e.description());
    }
}

void SyncDialog::reject()
{
    if (!m_busy)
        QDialog::reject();
}

// Everything the user can operate is in this list; a new input belongs here too, or it could be
// changed in the middle of a sync.
void SyncDialog::setBusy(bool busy)
{
    m_busy = busy;
    for (QWidget* w : std::initializer_list<QWidget*> {
             m_url, m_user, m_password, m_passwordFile, m_allowHttp, m_books, m_find, m_sync, m_close })
        w->setEnabled(!busy);
}

// The typed password wins, and the file is read only when that field is empty. Nothing is saved
// here, so a search leaves the stored account as it was.
void SyncDialog::findBooks()
{
    const QUrl url = QUrl::fromUserInput(m_url->text().trimmed());
    QString password = m_password->text();
    if (password.isEmpty() && !m_passwordFile->text().isEmpty()) {
        try {
            password = sync::readPasswordFile(m_passwordFile->text());
        } catch (const FileError& e) {
            m_result->setText(e.description());
            // Returns before setBusy(true), so there is no lock to undo.
            return;
        }
    }
    setBusy(true);
    m_step->setText(QStringLiteral("正在查找通讯簿"));
    sync::DavClient client(m_user->text(), password, m_allowHttp->isChecked());
    QString error;
    const QList<sync::AddressBook> books = sync::findAddressBooks(client, url, &error);
    m_books->clear();
    // The text shows name and URL, which tells books of the same name apart; the data is the URL
    // alone.
    for (const sync::AddressBook& b : books)
        m_books->addItem(QStringLiteral("%1（%2）").arg(b.name, b.url), b.url);
    m_step->clear();
    m_result->setText(books.isEmpty() ? error : QStringLiteral("找到 %1 个通讯簿").arg(books.size()));
    setBusy(false);
}

// Checks the URL, merges the form into the saved state and settles the password, throwing
// FileError on trouble. The state is written last, so a password that cannot be had leaves the old
// state file untouched.
bool SyncDialog::saveAccount(QString* password)
{
    const QUrl url = QUrl::fromUserInput(m_url->text().trimmed());
    if (const QString problem = sync::urlProblem(url, m_allowHttp->isChecked()); !problem.isEmpty())
        throw FileError(problem);
    sync::SyncState state;
    // The old state is kept only for the same server and user. Otherwise a blank one takes its
    // place, and the token and entries of the other account go with it.
    if (std::optional<sync::SyncState> old = sync::loadState(m_folder);
        old && old->account.url == url.toString() && old->account.user == m_user->text())
        state = *old;
    state.account.folder = m_folder;
    state.account.url = url.toString();
    state.account.user = m_user->text();
    state.account.allowPlainHttp = m_allowHttp->isChecked();
    // With no item in the box the data is invalid and this is an empty string.
    const QString book = m_books->currentData().toString();
    if (book != state.account.addressBook) {
        // Another address book: what was synced with the last one says nothing of this one.
        state.account.addressBook = book;
        state.syncToken.clear();
        state.entries.clear();
    }
    // The password comes from the file if one is named, else from the field, which is stored
    // first, else from what was stored earlier.
    state.account.passwordFile = m_passwordFile->text().trimmed();
    if (!state.account.passwordFile.isEmpty()) {
        *password = sync::readPasswordFile(state.account.passwordFile);
    } else if (!m_password->text().isEmpty()) {
        QString error;
        if (!sync::storeSecret(state.account, m_password->text(), &error))
            throw FileError(
                QStringLiteral("密钥服务没有应答（%1）：请给出一个只有自己能读的密码文件").arg(error));
        *password = m_password->text();
    } else {
        *password = sync::accountPassword(state.account);
    }
    sync::saveState(state);
    return true;
}

// Returns false with a message in the result label if the account or its state fails, before the
// form is locked.
bool SyncDialog::syncNow()
{
    m_result->clear();
    QString password;
    try {
        saveAccount(&password);
    } catch (const FileError& e) {
        m_result->setText(e.description());
        return false;
    }
    std::optional<sync::SyncState> state;
    try {
        // Reads back what saveAccount has just written. This relies on m_folder ending in a slash,
        // since loadState gives nullopt for a stored path without one.
        state = sync::loadState(m_folder);
    } catch (const FileError& e) {
        m_result->setText(e.description());
        return false;
    }
    setBusy(true);
    // The sync uses the local copy. An empty field makes the next saveAccount look up the stored
    // password.
    m_password->clear();
    m_password->setPlaceholderText(QStringLiteral("（已保存）"));
    const sync::SyncOutcome outcome
        = sync::syncFolder(m_store, *state, password, [this](const QString& step, int done, int total) {
              m_step->setText(step);
              // A total of 0 shows an empty bar, not a busy indicator; 10 of 40 fills a quarter.
              m_progress->setRange(0, std::max(total, 1));
              m_progress->setValue(total > 0 ? done : 0);
          });
    m_progress->setRange(0, 1);
    m_progress->setValue(1);
    const sync::SyncCounts& c = outcome.counts;
    // Stays set over several syncs and counts failed ones, which may have changed cards before
    // they stopped. Deletions on the server count too, so a listing may be one too many.
    m_changed = m_changed || c.down > 0 || c.deleted > 0 || c.conflicts > 0;
    QString text = QStringLiteral("上传 %1，下载 %2，删除 %3，冲突 %4")
                       .arg(c.up)
                       .arg(c.down)
                       .arg(c.deleted)
                       .arg(c.conflicts);
    // One arg call with both texts keeps a "%2" inside the error from being taken for a
    // placeholder.
    if (!outcome.ok)
        text = QStringLiteral("同步没有完成：%1\n%2").arg(outcome.error, text);
    m_step->setText(outcome.ok ? QStringLiteral("同步完成") : QStringLiteral("同步失败"));
    m_result->setText(text);
    // The sync may have filled in the address book itself. Without this item the next saveAccount
    // would see an empty choice, take it for another book and clear the token and entries.
    if (!m_books->count() && !state->account.addressBook.isEmpty())
        m_books->addItem(state->account.addressBook, state->account.addressBook);
    setBusy(false);
    return outcome.ok;
}

} // namespace velmora
