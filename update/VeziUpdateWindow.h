#pragma once
// The update window: offers the newer versions that the update check found,
// with their release notes, and follows the download, the MD5 check and the
// unpacking of the chosen one until the user quits to install it.
//
// Only the update check opens it, through the implicit instance
// VeziUpdateWindow() and ChooseUpdate (the check reaches both through the
// UpdateUserInterface that InstallUpdateWindow installs). It is an ordinary
// modeless window of the standard look, 660 x 419, that cannot be resized and
// has no close box: its buttons close it. While it exists it keeps the checker
// alive; once the new version is unpacked it holds the hand-off
// (Vezi::UpdateInitiater), so quitting the application in any way then
// installs the update.
//
// Everything runs on the event-loop thread; the download, the unpacking and
// the time-out report through the socket's, the shell's and the timer's
// signals, and handlers drop what arrives after the user has cancelled.

#include "FolderItem.h"
#include "InternetHeaders.h"
#include "Quit.h"
#include "UpdateChecker.h"
#include "UpdateDownload.h"

#include <QImage>
#include <QLabel>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class HTMLViewer;
class QComboBox;
class QPainter;
class QProgressBar;
class QPushButton;
class QTimer;

namespace Vezi {

class HTTPSSocket;
class StatusLine;
class UpdateInformation;
class UpdateInitiater;
class ZipShell;

// Makes the update window the update check's user interface, and removes
// the update folders that earlier runs left and nobody owns any more
// (RemoveLeftoverTemporaryFolders). The application calls it once, when it
// starts.
void InstallUpdateWindow();

}  // namespace Vezi

class VeziUpdateWindow : public QWidget {
    Q_OBJECT
public:
    enum class Stage : int {
        ChoosingUpdate = 0,
        DownloadRunning = 1,
        InstallReady = 2,
        ErrorShown = 3,
        UserCancelled = 4,
    };

    // Builds the window and its controls and shows it (it is designed visible).
    VeziUpdateWindow();
    ~VeziUpdateWindow() override;

    // The application's name as the notices show it; "this application"
    // (localised) while none is set.
    QString AppName();
    void setAppName(const QString& value);

    // The update being downloaded; Nil while choosing and after a cancel.
    std::shared_ptr<Vezi::UpdateInformation> SelectedUpdate;

    // False once the window has closed (it is then deleted by the event loop).
    bool isOpen() const { return !mClosed; }

    // The download's files and clean-up lists (empty before a download starts).
    const Vezi::DownloadFiles& Files() const { return Download; }

    // The controls that other code may look at.
    virtual QComboBox* pumUpdates() const;
    virtual QTimer* tmrTimeout() const;

    // Handlers of the controls' signals, bound when the controls are made.
    virtual HTMLViewer* hvNotes_NewWindow(HTMLViewer* sender);
    virtual bool hvNotes_CancelLoad(HTMLViewer* sender, const QString& url);
    virtual void hvNotes_Error(HTMLViewer* sender, int errorNumber, const QString& errorMessage);
    virtual void btnOK_Action(QPushButton* sender);
    virtual void btnCancel_Action(QPushButton* sender);
    virtual void btnSkipVersion_Action(QPushButton* sender);
    virtual void hsSocket_ReceiveProgress(Vezi::HTTPSSocket* sender, qint64 bytesReceived, qint64 totalBytes,
                                          const QByteArray& newData);
    virtual void hsSocket_DownloadComplete(Vezi::HTTPSSocket* sender, const QString& url, int status,
                                           const InternetHeaders& headers, const FolderItem& file);
    virtual void hsSocket_Error(Vezi::HTTPSSocket* sender, int code);
    virtual void shZipper_DecompressCompleted(Vezi::ZipShell* sender, const FolderItem& zipFile,
                                              const FolderItem& containingFolder);
    virtual void shZipper_Error(Vezi::ZipShell* sender);
    virtual bool hvNewWindow_CancelLoad(HTMLViewer* sender, const QString& url);
    virtual void pumUpdates_Change(QComboBox* sender);
    virtual void tmrTimeout_Action(QTimer* sender);

    // Fills the version list with updates, newest first, and shows the newest.
    virtual void ChooseUpdate(std::shared_ptr<Vezi::UpdateChecker> checker, const Vezi::UpdateList& updates);
    // Stops whatever runs, drops every hand-off and closes the window (or
    // quits, when a required update was offered and the checker says so).
    virtual void Cancel();

protected:
    virtual void Event_Close();
    virtual void Event_Open();
    virtual void Event_Paint(QPainter& g);

    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Keeps a key's auto-repeat from pressing any of the window's buttons.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class VeziUpdateWindowProbe;  // the tests' view of the window's state

    void Layout();
    void CreateControls();
    void _CreateControls0();

    HTMLViewer* hvNotes() const;
    QPushButton* btnOK() const;
    QPushButton* btnCancel() const;
    QPushButton* btnSkipVersion() const;
    QLabel* lblMain() const;
    QLabel* lblSecondary() const;
    QLabel* Label1() const;
    Vezi::StatusLine* lblInstallMessage() const;
    QProgressBar* pbProgress() const;
    Vezi::HTTPSSocket* hsSocket() const;
    Vezi::ZipShell* shZipper() const;
    HTMLViewer* hvNewWindow() const;
    QLabel* lblVersions() const;

    void DisplayVersionInfo(const std::shared_ptr<Vezi::UpdateInformation>& update);
    void ShowError(const QString& message);
    void Show();
    void ShowModal();
    void ShowModalWithin(QWidget* parent);

    QImage BackgroundImage() const;
    void setBackgroundImage(const QImage& picture);

    // The entry of the selected row of the version list; Nil when none.
    std::shared_ptr<Vezi::UpdateInformation> selectedEntry() const;
    // Selects row of the version list and raises its change handling once.
    void selectRow(int row);
    void setProgress(qint64 maximum, qint64 value);
    void startInstall();
    void quitAndInstall();

    std::shared_ptr<Vezi::UpdateChecker> Checker;
    Stage CurrentStage = Stage::ChoosingUpdate;
    Vezi::DownloadFiles Download;
    std::shared_ptr<Vezi::UpdateInitiater> Initiater;
    bool Loading = false;
    QString mAppName;
    QImage mBackgroundImage;  // null: none
    bool mClosed = false;
    // The key last let go in this window and its time stamp (see eventFilter).
    int mReleasedKey = 0;
    quint64 mReleasedAt = 0;
};

// The update window's implicit instance: the open one, or a new one (shown).
class VeziUpdateWindow* VeziUpdateWindow();
