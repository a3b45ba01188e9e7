#pragma once
// "关于...": the product's name, its version from the build and the links to
// the home page, the maker's mail address and the download page.

#include <QDialog>

class QLabel;

namespace velmora {

class Button;
class LinkLabel;

class AboutDialog final : public QDialog
{
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr);

    QLabel* versionLabel() const { return m_version; }
    LinkLabel* homeLink() const { return m_home; }
    LinkLabel* mailLink() const { return m_mail; }
    LinkLabel* downloadLink() const { return m_download; }

private:
    QLabel* m_version = nullptr;
    LinkLabel* m_home = nullptr;
    LinkLabel* m_mail = nullptr;
    LinkLabel* m_download = nullptr;
};

// Shows the about box modally.
void showAboutBox(QWidget* owner);

} // namespace velmora
