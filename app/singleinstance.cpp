#include "singleinstance.h"

#include "filedrop.h"
#include "form1.h"
#include "conversionrun.h"
#include "joblistmodel.h"
#include "singleinstance_platform.h"

#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>

namespace {

constexpr int ConnectTimeout = 2000;
// The open window may be busy a while before its loop answers (a folder being scanned).
constexpr int AnswerTimeout = 10000;
// Enough for many thousand paths; more is not a start of ours.
constexpr qint64 MaxMessage = 64 << 20;
const char Accepted = '1';
const char Refused = '0';

} // namespace

QString SingleInstance::SocketPath()
{
    return WindowServerName();
}

QStringList SingleInstance::PathsFromArguments(const QStringList &arguments)
{
    QStringList paths;
    for (const QString &argument : arguments) {
        if (!argument.isEmpty())
            paths.append(QDir::toNativeSeparators(QFileInfo(argument).absoluteFilePath()));
    }
    return paths;
}

bool SingleInstance::HandOff(const QStringList &paths)
{
    const QString path = SocketPath();
    if (path.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(ConnectTimeout))
        return false;
    if (!ServerIsThisUser(socket))
        return false;
    QByteArray message;
    {
        QDataStream out(&message, QIODevice::WriteOnly);
        out << paths;
    }
    QDataStream header(&socket);
    header << quint32(message.size());
    socket.write(message);
    if (!socket.waitForBytesWritten(AnswerTimeout))
        return false;
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(AnswerTimeout))
            return false;
    }
    char reply = Refused;
    socket.getChar(&reply);
    return reply == Accepted;
}

SingleInstance::SingleInstance(Receiver receiver, QObject *parent)
    : QObject(parent)
    , m_receiver(std::move(receiver))
{
    const QString path = SocketPath();
    if (path.isEmpty())
        return;
    // A socket that answers belongs to a window still open: that one stays the one.
    {
        QLocalSocket probe;
        probe.connectToServer(path);
        if (probe.waitForConnected(ConnectTimeout))
            return;
    }
    // Left by a window that ended without closing it; the folder is ours alone.
    QLocalServer::removeServer(path);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(path)) {
        delete m_server;
        m_server = nullptr;
        return;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::answer);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::isListening() const
{
    return m_server && m_server->isListening();
}

void SingleInstance::answer()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
        // A pipe may have brought the whole message before the connection was taken.
        if (socket->bytesAvailable() > 0)
            read(socket);
    }
}

void SingleInstance::read(QLocalSocket *socket)
{
    if (socket->property("answered").toBool())
        return;
    if (socket->bytesAvailable() > MaxMessage + 4) {
        socket->abort();
        return;
    }
    QDataStream in(socket);
    in.startTransaction();
    quint32 size = 0;
    in >> size;
    if (in.status() == QDataStream::Ok && size > MaxMessage) {
        socket->abort();
        return;
    }
    if (socket->bytesAvailable() < qint64(size)) {
        in.rollbackTransaction();
        return;
    }
    QStringList paths;
    in >> paths;
    if (!in.commitTransaction()) {
        socket->abort();
        return;
    }
    socket->setProperty("answered", true);
    const bool accepted = m_receiver && m_receiver(paths);
    socket->putChar(accepted ? Accepted : Refused);
    socket->flush();
    socket->disconnectFromServer();
}

SingleInstance::Receiver SingleInstance::IntoWindow(Form1 &window)
{
    QPointer<Form1> target(&window);
    return [target](const QStringList &paths) {
        if (!target || target->run().IsConverting())
            return false;
        // Taken after the answer: the sender is not kept waiting while a large folder is read.
        QTimer::singleShot(0, target, [target, paths] {
            if (!target)
                return;
            target->setWindowState((target->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
            target->raise();
            target->activateWindow();
            FileDrop drop(*target->jobListModel(), target->dialogs());
            drop.appendDropped(paths);
        });
        return true;
    };
}
