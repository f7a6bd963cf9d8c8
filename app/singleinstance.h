#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

class Form1;
class QLocalServer;
class QLocalSocket;

// One window per user: a start with files hands them to the window already open, through a local
// socket in a folder only this user can reach ($XDG_RUNTIME_DIR, or the private temporary folder).
// A socket anywhere else is never used: another user could have put it there. On Windows, a named
// pipe named for the user and logon session, open to this user alone, whose server is checked to
// run as this user before anything is handed to it.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    // Takes the paths handed over; false to refuse them (the sender then opens a window of its own).
    using Receiver = std::function<bool(const QStringList &paths)>;

    // Listens for later starts, unless another window already does.
    explicit SingleInstance(Receiver receiver, QObject *parent = nullptr);
    ~SingleInstance() override;

    bool isListening() const;

    // Hands the paths to the window already open; true when it took them.
    static bool HandOff(const QStringList &paths);

    // The paths a start was given, made absolute (the window that takes them has its own
    // working folder).
    static QStringList PathsFromArguments(const QStringList &arguments);

    // The window's receiver: refused while a conversion runs there; otherwise the window comes to
    // the front and the paths are added as a drop adds them, right after the answer.
    static Receiver IntoWindow(Form1 &window);

    // Where the socket lives (on Windows the pipe's name); "" when no folder of this user's alone
    // is at hand.
    static QString SocketPath();

private:
    void answer();
    void read(QLocalSocket *socket);

    Receiver m_receiver;
    QLocalServer *m_server = nullptr;
};
