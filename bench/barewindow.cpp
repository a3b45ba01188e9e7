// The yardstick for the start-up comparison: a bare QMainWindow with a menu
// bar and a tree view. With VELMORA_QUIT_ON_SHOW set it ends as soon as its
// window is exposed, as the card manager does under the same variable.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QTimer>
#include <QTreeView>
#include <QWindow>

namespace {

// Ends the program once the window system shows the window.
class QuitOnExpose final : public QObject
{
protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // The window still paints this exposure; the loop ends after it,
        // before work queued for after the start.
        if (e->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed())
            QCoreApplication::exit(0);
        return false;
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow w;
    for (const char* title : { "File", "Edit", "View", "Tools", "Help" }) {
        QMenu* m = w.menuBar()->addMenu(QString::fromLatin1(title));
        m->addAction(QStringLiteral("Item"));
    }
    auto* tree = new QTreeView(&w);
    w.setCentralWidget(tree);
    w.resize(800, 600);
    w.show();
    QuitOnExpose quit;
    if (qEnvironmentVariableIsSet("VELMORA_QUIT_ON_SHOW"))
        w.windowHandle()->installEventFilter(&quit);
    return app.exec();
}
