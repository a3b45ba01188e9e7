#include "sync/davtransport.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPluginLoader>

namespace velmora::sync {

DavTransportFactory* davTransportFactory(QString* error)
{
    static DavTransportFactory* factory = nullptr;
    if (factory)
        return factory;
    const QString name = QStringLiteral(VELMORA_NETWORK_PLUGIN);
    // Beside the program (the build, a private installation), else in the
    // library folder of a system installation: never a path from the
    // environment or the current folder, since the plugin is code we run.
    const QString dir = QCoreApplication::applicationDirPath();
    QString problem = QStringLiteral("找不到同步所需的网络模块 %1").arg(name);
    for (const QString& path :
        { dir + u'/' + name, dir + QStringLiteral("/" VELMORA_PLUGIN_DIR "/") + name }) {
        if (dir.isEmpty() || !QFileInfo::exists(path))
            continue;
        QPluginLoader loader(path);
        QObject* plugin = loader.instance();
        factory = qobject_cast<DavTransportFactory*>(plugin);
        if (factory)
            return factory;
        problem = QStringLiteral("同步所需的网络模块 %1 无法载入：%2")
                      .arg(QFileInfo(path).canonicalFilePath(),
                          plugin ? QStringLiteral("不是本程序的模块") : loader.errorString());
    }
    if (error)
        *error = problem;
    return nullptr;
}

} // namespace velmora::sync
