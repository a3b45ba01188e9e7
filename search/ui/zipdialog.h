#pragma once
// "查找指定地区的邮政编码和区号": looks places up in Zip.Cod by a loose
// match on their name, or lists the whole table.

#include <QDialog>

class QLineEdit;
class QTreeWidget;

namespace velmora {

class Button;

class ZipCodeDialog final : public QDialog
{
    Q_OBJECT
public:
    // appPath: the installation folder that holds Zip.Cod.
    explicit ZipCodeDialog(const QString& appPath, QWidget* parent = nullptr);

    // Fills the list with the matches of the criterion and shows their number
    // in the first column's header.
    void showPlaces(const QString& criterion);

    // Looks up the place typed in the box.
    void onLookUpClicked();
    void onLoadAllClicked();
    // Opens the dialog that adds a place to the directory.
    void onAddClicked();

    QTreeWidget* list() const { return m_list; }

private:
    void lookUp(const QString& criterion);

    QString m_appPath;
    QTreeWidget* m_list = nullptr;
    QLineEdit* m_placeBox = nullptr;
    Button* m_lookUp = nullptr;
    Button* m_loadAll = nullptr;
};

} // namespace velmora
