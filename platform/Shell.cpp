#include "Shell.h"

#include <QProcess>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace {

// How long Close waits for a killed command to be reaped.
constexpr int kReapMilliseconds = 5000;

}  // namespace

Shell::Shell(QObject* parent) : QObject(parent) {}

Shell::~Shell()
{
    endProcess(false);
}

void Shell::Execute(const QString& command)
{
    // Must come before the resets: ending an old command still adds its output and sets the error
    // code to -1.
    endProcess(true);
    mResult.clear();
    mReadPosition = 0;
    mErrorCode = 0;

    mProcess = std::make_unique<QProcess>();
    mProcess->setProcessChannelMode(QProcess::MergedChannels);
    // A group of its own: Close can then end the tools bash started too.
    mProcess->setChildProcessModifier([] { ::setpgid(0, 0); });

    const bool background = Mode != 0;
    if (background) {
        QProcess* process = mProcess.get();
        connect(process, &QProcess::readyRead, this, [this] {
            takeOutput();
            emit DataAvailable();
        });
        connect(process, &QProcess::finished, this, [this] {
            finish();
            CompletedEvent();
        });
        // QProcess sends no finished signal when the start fails, so this path reports it. Other
        // errors are ignored here; a crash also sends finished and would be reported twice.
        connect(process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart) {
                finish();
                CompletedEvent();
            }
        });
    }

    mProcess->start(QStringLiteral("/bin/bash"), {QStringLiteral("-c"), command});
    if (background)
        return;

    if (mProcess->waitForStarted(-1)) {
        // A command that reads its input now sees the end of it instead of waiting forever.
        mProcess->closeWriteChannel();
        mProcess->waitForFinished(-1);
    }
    finish();
}

void Shell::Execute(const QString& command, const QString& arguments)
{
    Execute(command + QLatin1Char(' ') + arguments);
}

QString Shell::ReadAll()
{
    takeOutput();
    const QByteArray unread = mResult.mid(mReadPosition);
    mReadPosition = mResult.size();
    return QString::fromUtf8(unread);
}

void Shell::Write(const QString& text)
{
    if (IsRunning())
        mProcess->write(text.toUtf8());
}

void Shell::WriteLine(const QString& text)
{
    Write(text + QLatin1Char('\n'));
}

void Shell::Close()
{
    // Close may be called from a handler of the command's own end.
    endProcess(true);
}

void Shell::endProcess(bool later)
{
    if (!mProcess)
        return;
    // Disconnecting first keeps the wait below from running the handlers, so no Completed is
    // raised.
    mProcess->disconnect(this);
    if (mProcess->state() != QProcess::NotRunning) {
        const qint64 pid = mProcess->processId();
        // The negative number addresses the whole process group that the child modifier set up.
        if (pid > 0)
            ::kill(-static_cast<pid_t>(pid), SIGKILL);
        mProcess->kill();
        mProcess->waitForFinished(kReapMilliseconds);
        takeOutput();
        mErrorCode = -1;
    }
    // The process object may be the sender of the signal now being handled, so deleting it at once
    // would pull it from under its own call.
    if (later)
        mProcess.release()->deleteLater();
    else
        mProcess.reset();
}

void Shell::Poll()
{
    if (mProcess && mProcess->state() != QProcess::NotRunning)
        mProcess->waitForFinished(0);
}

bool Shell::IsRunning() const
{
    return mProcess && mProcess->state() != QProcess::NotRunning;
}

void Shell::CompletedEvent()
{
    emit Completed();
}

void Shell::takeOutput()
{
    if (mProcess)
        mResult += mProcess->readAll();
}

void Shell::finish()
{
    takeOutput();
    if (mProcess->error() == QProcess::FailedToStart || mProcess->exitStatus() != QProcess::NormalExit)
        mErrorCode = -1;
    else
        mErrorCode = mProcess->exitCode();
}
