#pragma once
// Runs one command line at a time through bash, for the archive shell and the
// update hand-off. Mode 0 runs the command to its end inside Execute; any
// other mode starts it and returns, and the end of the command is reported by
// Completed on the event-loop thread (or during Poll, when no event loop runs,
// as at quit).
//
// The command runs in a process group of its own, so that Close ends
// everything it started, not only bash. Its standard output and error output
// are one stream: Result holds all of it for the last command.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>

class QProcess;

class Shell : public QObject {
    Q_OBJECT
public:
    explicit Shell(QObject* parent = nullptr);
    // A command still running is ended as by Close.
    ~Shell() override;

    // 0 synchronous; any other value runs the command in the background.
    int Mode = 0;

    // Runs command with bash (-c). A command still running from before is
    // ended first.
    virtual void Execute(const QString& command);
    // The same as Execute(command + " " + arguments).
    virtual void Execute(const QString& command, const QString& arguments);

    // The output that arrived since the last ReadAll.
    QString ReadAll();
    // Writes to the command's standard input (background mode).
    void Write(const QString& text);
    void WriteLine(const QString& text);

    // Ends the running command and everything it started; no Completed follows.
    virtual void Close();
    // Takes in output and notices the command's end without an event loop.
    virtual void Poll();

    // The last command's exit status; -1 when it could not start or was
    // killed by a signal. 0 before any command.
    int ErrorCode() const { return mErrorCode; }
    // All output of the last command (so far, while it runs).
    QString Result() const { return QString::fromUtf8(mResult); }
    bool IsRunning() const;

signals:
    // A background command has ended; ErrorCode and Result are final.
    void Completed();
    // New output of a background command can be read with ReadAll.
    void DataAvailable();

protected:
    // The end of a background command. Raises Completed; a subclass that
    // takes the event for itself overrides this.
    virtual void CompletedEvent();

private:
    void takeOutput();
    void finish();
    // Kills a running command; later: the process object goes with the event loop.
    void endProcess(bool later);

    std::unique_ptr<QProcess> mProcess;
    QByteArray mResult;
    qsizetype mReadPosition = 0;
    int mErrorCode = 0;
};
