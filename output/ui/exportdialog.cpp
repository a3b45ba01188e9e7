/*
 * Builds the export window and runs the export from it. The chosen or typed name is completed and
 * written back to the box, the card set is turned into text in memory, and that text is appended
 * to the file before the desktop opens it. Failures end in a message; the store and the list are
 * held by reference and must outlive the dialog.
 */
#include "output/ui/exportdialog.h"

#include "contact/desktopopen.h"
#include "controls/ui/button.h"
#include "editor/ui/filedialogs.h"
#include "output/textfile.h"
#include "output/ui/outputcommands.h"
#include "platform/errors.h"
#include "platform/ui/messages.h"
#include "platform/ui/windowhelpers.h"
#include "store/cardfolder.h"
#include "store/cardrecord.h"
#include "store/ui/cardlistmodel.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace velmora {

ExportDialog::ExportDialog(CardStore& store, const CardListModel& list, CardSet set, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_store(store)
    , m_list(list)
    , m_set(set)
{
    setObjectName(QStringLiteral("FrmOutput"));
    setWindowTitle(QStringLiteral("输出到文件中"));
    setModal(true);
    if (parent)
        setWindowIcon(parent->windowIcon());

    auto* label = new QLabel(QStringLiteral("输出的文件名:"), this);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("TxtName"));
    m_name->setMinimumWidth(300);
    label->setBuddy(m_name);
    auto* browse = new Button(QStringLiteral(">"), Button::Style::Dialog, this);
    browse->setObjectName(QStringLiteral("BtnOpen"));
    browse->setFixedSize(22, m_name->sizeHint().height());
    browse->setToolTip(QStringLiteral("选择文件"));
    auto* ok = new Button(QStringLiteral("输出"), Button::Style::Dialog, this);
    ok->setObjectName(QStringLiteral("BtnOk"));
    auto* close = new Button(QStringLiteral("关闭"), Button::Style::Dialog, this);
    close->setObjectName(QStringLiteral("BtnCancel"));

    connect(browse, &Button::click, this, &ExportDialog::chooseFile);
    connect(ok, &Button::click, this, [this] {
        // A false result needs no action here: either the user may try again, or exportCards has
        // already rejected the dialog.
        if (exportCards())
            accept();
    });
    connect(close, &Button::click, this, &QDialog::reject);

    auto* entry = new QHBoxLayout;
    entry->setSpacing(0);
    entry->addWidget(m_name, 1);
    entry->addWidget(browse);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 12);
    layout->setSpacing(6);
    layout->addWidget(label);
    layout->addLayout(entry);
    layout->addSpacing(10);
    layout->addLayout(buttons);

    ok->setDefault(true);
    m_name->setFocus();
    // Comes after all parts are in the layout, since the size hint is taken from them.
    setFixedSize(sizeHint());
    prepareDialog(this);
    centerOnScreen(this);
}

void ExportDialog::chooseFile()
{
    const QString path = saveFileDialog();
    // An empty path means nothing was chosen, so a name already typed is kept.
    if (!path.isEmpty())
        m_name->setText(path);
}

bool ExportDialog::exportCards()
{
    if (trimSpaces(m_name->text()).isEmpty()) {
        messages::warning(this, QStringLiteral("请输入文件名"));
        return false;
    }
    // "cards" becomes "cards.txt", while "Cards.TXT" stays as it is because the comparison ignores
    // case.
    if (m_name->text().right(4).toLower() != u".txt")
        m_name->setText(m_name->text() + QStringLiteral(".txt"));
    const QString path = trimSpaces(m_name->text());
    try {
        QByteArray text;
        // The whole set is collected before the file is opened, so a card found changed on the way
        // leaves the file untouched.
        writeCardSet(text, m_store, m_set, cardSetEntries(m_list, m_set));
        try {
            writeTextFile(path, text, WriteMode::Append);
        } catch (const FileError& e) {
            // Adds the file's full path to the message; the new exception is caught by the outer
            // FileError handler below.
            throw fileFailure(QFileInfo(path).absoluteFilePath(), e);
        }
    } catch (const CardChanged& e) {
        messages::warning(this, e.description());
        // Set before the dialog closes, so the caller can ask listChanged() afterwards and tell
        // this from an ordinary cancel.
        m_listChanged = true;
        reject();
        return false;
    } catch (const FileError& e) {
        messages::warning(this, e.description());
        return false;
    }
    // Reached only after a complete write, so the file opened already holds the new text.
    openOnDesktop(QFileInfo(path).absoluteFilePath());
    return true;
}

} // namespace velmora
