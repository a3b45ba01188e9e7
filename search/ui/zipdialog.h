#pragma once
// FrmZip "查找指定地区的邮政编码和区号": looks places up in Zip.Cod by a loose
// match on their name, or lists the whole table.

#include <QDialog>

class QLineEdit;
class QTreeWidget;

namespace velmora {

class Button;

class FrmZip final : public QDialog
{
    Q_OBJECT
public:
    // appPath: the installation folder that holds Zip.Cod.
    explicit FrmZip(const QString& appPath, QWidget* parent = nullptr);

    // Fills LVzip with the matches of the criterion and shows their number in
    // the first column's header.
    void LoadZipList(const QString& criterion);

    void BtnOk_Click();
    void BtnLOadAllZip_Click();
    void BtnAddzip_Click();

    QTreeWidget* list() const { return m_list; }

private:
    void lookUp(const QString& criterion);

    QString m_appPath;
    QTreeWidget* m_list = nullptr;
    QLineEdit* m_aero = nullptr;
    Button* m_ok = nullptr;
    Button* m_loadAll = nullptr;
};

} // namespace velmora
