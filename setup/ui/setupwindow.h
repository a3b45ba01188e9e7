#pragma once
// The installer's window: the heading from setup.ini, the target folder
// (an earlier installation when one is recorded), "选择目录", "安装" and "退出".

#include "setup/installer.h"

#include <QDialog>

#include <memory>

class QLabel;
class QLineEdit;

namespace velmora {

class Button;
class FolderBrowser;
class LinkLabel;

class SetupWindow final : public QDialog
{
    Q_OBJECT
public:
    // Hooks left unset get the window's own: the copy with its progress
    // window, the message boxes, a program started on its own.
    SetupWindow(const Installer& installer, InstallHooks hooks, QWidget* parent = nullptr);
    ~SetupWindow() override;

    QLabel* captionLabel() const { return m_caption; }
    QLabel* pathLabel() const { return m_pathLabel; }
    QLineEdit* pathBox() const { return m_path; }
    Button* chooseButton() const { return m_choose; }
    Button* installButton() const { return m_install; }
    Button* uninstallButton() const { return m_uninstall; }
    Button* closeButton() const { return m_close; }
    FolderBrowser* browser() const { return m_browser; }

    // "选择目录": the chosen folder followed by the product name.
    void chooseFolder();
    // "安装": checks the folder, installs, records it and says how it went.
    void install();
    // "卸载": after a question, takes the program out of the folder, keeping
    // the user's cards, photos and settings, and says what it removed.
    void uninstallHere();

protected:
    void showEvent(QShowEvent* event) override;

private:
    const Installer& m_installer;
    InstallHooks m_hooks;
    std::unique_ptr<FileCopier> m_ownCopier;
    QLabel* m_caption = nullptr;
    QLabel* m_pathLabel = nullptr;
    QLineEdit* m_path = nullptr;
    Button* m_choose = nullptr;
    Button* m_install = nullptr;
    Button* m_uninstall = nullptr;
    Button* m_close = nullptr;
    LinkLabel* m_mail = nullptr;
    FolderBrowser* m_browser = nullptr;
    bool m_placed = false;
};

// The menu entry's icon pictures compiled into the program, by size.
QMap<int, QString> programIconFiles();
// Starts a program on its own, not waited for.
bool startDetached(const QString& program, const QString& workingDir, QString* error);

} // namespace velmora
