#pragma once
// The sync's HTTP over Qt Network, as the plugin the sync loads on demand.

#include "sync/davtransport.h"

#include <QObject>

namespace velmora::sync {

class HttpTransportPlugin final : public QObject, public DavTransportFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID VelmoraDavTransportFactory_iid)
    Q_INTERFACES(velmora::sync::DavTransportFactory)

public:
    std::unique_ptr<DavTransport> create() override;
};

} // namespace velmora::sync
