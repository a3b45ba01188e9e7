#pragma once
// The one part of the sync that speaks HTTP, behind an interface: its Qt
// Network implementation is a plugin (sync/net/), loaded when a sync sends
// its first request, so that no program loads the network library before.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <QtPlugin>

#include <memory>
#include <utility>

namespace velmora::sync {

struct DavResponse
{
    int status = 0; // HTTP status; 0 when no answer came
    QString error; // the network's own text when no answer came
    QByteArray body;
    QByteArray etag; // the ETag header as sent, quotes included
    QUrl location; // a redirect's target
    bool ok() const { return status >= 200 && status < 300; }
};

struct DavRequest
{
    QByteArray method;
    QUrl url;
    QByteArray body;
    QList<std::pair<QByteArray, QByteArray>> headers; // Content-Type and Authorization among them
    qint64 maxAnswer = 0; // a longer answer is cut off and fails
    int stallMs = 60000; // with nothing coming in, the request fails
    int deadlineMs = 600000; // from the request to the answer's last byte
};

// One request at a time, each answered before `send` returns. Redirects are
// not followed: the caller decides where its credentials may go.
class DavTransport
{
public:
    virtual ~DavTransport() = default;
    virtual DavResponse send(const DavRequest& request) = 0;
};

// What the plugin gives.
class DavTransportFactory
{
public:
    virtual ~DavTransportFactory() = default;
    virtual std::unique_ptr<DavTransport> create() = 0;
};

// The factory of the plugin installed with the programs (beside them, or in
// the library folder the installation names); nothing, with `error` saying
// why, when it is missing or cannot be loaded. Loaded once, kept to the end.
DavTransportFactory* davTransportFactory(QString* error);

} // namespace velmora::sync

#define VelmoraDavTransportFactory_iid "cn.velmora.sync.DavTransportFactory/1"
Q_DECLARE_INTERFACE(velmora::sync::DavTransportFactory, VelmoraDavTransportFactory_iid)
