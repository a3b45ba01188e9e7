#pragma once
// A small stand-in for the main window: one installation folder, a card list,
// a selected folder, and counters for what the editor asked of the window.

#include "editor/ui/editorhost.h"
#include "tests/support/testenv.h"

#include <QImage>

namespace velmora::test {

class FakeHost final : public EditorHost
{
public:
    FakeHost()
        : m_store(m_install.appPath())
    {
        clearSettings();
    }

    CardStore& store() override { return m_store; }
    Settings& settings() override { return m_settings; }
    CardListModel& cardList() override { return m_list; }
    QString selectedFolderName() const override { return m_folderName; }
    QString selectedFolderPath() const override { return m_folderPath; }
    bool hasFoldersBesidesRoot() const override { return m_hasFolders; }
    void showPages() override { ++pagesShown; }
    void showTable() override { ++tableShown; }
    QDate today() const override { return QDate(2001, 6, 15); }

    const TempInstall& install() const { return m_install; }
    // Makes a folder below the Cards directory and selects it in the "tree".
    QString selectFolder(const QString& relation)
    {
        m_folderPath = m_install.makeFolder(relation);
        m_folderName = relation.section(u'\\', -1);
        m_hasFolders = true;
        return m_folderPath;
    }
    void selectRoot()
    {
        m_folderPath = m_install.cardsPath();
        m_folderName = QStringLiteral("我的名片夹");
    }
    void setHasFolders(bool on) { m_hasFolders = on; }

    // Stores a card directly, as another window would, and gives its number.
    int addCard(const QString& folder, const CardRecord& card) { return CardFolder(folder).add(card); }
    // Lists the folder's cards into the card list, as a folder click does.
    void listFolder(const QString& folder)
    {
        QList<CardEntry> entries;
        listFolderCards(folder, &entries);
        m_list.setEntries(entries);
    }

    int pagesShown = 0;
    int tableShown = 0;

private:
    TempInstall m_install;
    CardStore m_store;
    Settings m_settings;
    CardListModel m_list;
    QString m_folderName;
    QString m_folderPath;
    bool m_hasFolders = false;
};

// A plain picture of one colour under any file name (the reader goes by content).
inline void writePicture(const QString& path, QColor colour)
{
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(colour);
    img.save(path, "PNG");
}

} // namespace velmora::test
