#include "ui/browser/PageDownloads.h"

#include "shell/OpenWindows.h"
#include "ui/browser/FolderLock.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QWebEngineDownloadRequest>

#include <filesystem>
#include <functional>
#include <memory>
#include <system_error>

namespace browser {

namespace {

QString Native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// The save dialog: Qt's own file dialog, so that it can say why a name
// will not do (the system's would only refuse), shown beside the window
// and not modal.
class SaveDialog : public QFileDialog
{
public:
    SaveDialog(QWidget* parent, const QString& suggested)
        : QFileDialog(parent, QStringLiteral("Save File"), suggested)
    {
        setObjectName(QStringLiteral("downloadDialog"));
        setAcceptMode(AcceptSave);
        setFileMode(AnyFile);
        setOption(DontUseNativeDialog);
        m_problem = new QLabel(this);
        m_problem->setObjectName(QStringLiteral("downloadNameProblem"));
        m_problem->setWordWrap(true);
        m_problem->hide();
        if (auto* grid = qobject_cast<QGridLayout*>(layout()))
            grid->addWidget(m_problem, grid->rowCount(), 0, 1, grid->columnCount());
        // The dialog turns its Save button off for a name too long, without
        // a word; this says why.
        if (auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { nameFits(text); });
        nameFits(QFileInfo(suggested).fileName());
    }

    void accept() override
    {
        if (nameFits(QFileInfo(selectedFiles().value(0)).fileName()))
            QFileDialog::accept();
    }

private:
    bool nameFits(const QString& typed)
    {
        const qsizetype bytes = QFileInfo(typed).fileName().toUtf8().size();
        const bool fits = bytes <= PageDownloads::kLongestFileName;
        m_problem->setText(fits ? QString()
                                : QStringLiteral("This name takes %1 bytes, and a file name may take at most "
                                                 "%2: shorten it to save the file.")
                                      .arg(bytes)
                                      .arg(PageDownloads::kLongestFileName));
        m_problem->setVisible(!fits);
        return fits;
    }

    QLabel* m_problem = nullptr;
};

// Moves the finished file to where the user wants it: a rename, which
// replaces what is there at once; across file systems a copy that takes
// the place only once it is whole. Empty, or why it failed.
QString MoveFile(const QString& from, const QString& to)
{
    std::error_code error;
    std::filesystem::rename(
        QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(), error);
    if (!error)
        return {};
    if (error != std::errc::cross_device_link)
        return QString::fromLocal8Bit(error.message());
    QFile source(from);
    QSaveFile copy(to);
    if (!source.open(QIODevice::ReadOnly))
        return source.errorString();
    if (!copy.open(QIODevice::WriteOnly))
        return copy.errorString();
    while (!source.atEnd()) {
        const QByteArray block = source.read(1 << 20);
        if (block.isEmpty() || copy.write(block) != block.size())
            return copy.error() != QFileDevice::NoError ? copy.errorString() : source.errorString();
    }
    if (!copy.commit())
        return copy.errorString();
    source.remove();
    return {};
}

// The staging folders. Each download's own is held by its process (a
// lock) for as long as the download lives, so that a folder nobody holds
// was left by a program that ended during a download. The folder they are
// in is held shared while one is made and alone while they are looked
// through, so that no folder is seen between being made and being held.

// Held shared while a folder is made. Another instance looks through them
// only for a moment; should it take longer, the folder is made all the
// same.
void WhileNoneLooks(const QString& root, const std::function<void()>& make)
{
    for (int tries = 0; tries < 50; ++tries) {
        const FolderLock making(root, FolderLock::Mode::Shared);
        if (making.isHeld() || !making.heldElsewhere()) {
            make();
            return;
        }
        QThread::msleep(10);
    }
    make();
}

// The folders no running instance holds, and what is in them, go.
void RemoveStaleStagingFolders(const QString& root)
{
    const FolderLock looking(root, FolderLock::Mode::Alone);
    if (!looking.isHeld())
        return;
    const QStringList folders = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& name : folders) {
        const QString folder = QDir(root).filePath(name);
        if (const QFileInfo info(folder); info.isSymLink())
            continue;
        // Let go before it goes: a held file cannot be removed everywhere.
        if (FolderLock(folder, FolderLock::Mode::Alone).isHeld())
            QDir(folder).removeRecursively();
    }
}

} // namespace

class PageDownloads::Download : public QObject
{
public:
    using QObject::QObject;
    // A short name of its own: the engine writes it under a longer one
    // first, and the suggested name may be as long as a name can be.
    QString staged() const { return QDir(staging->path()).filePath(QStringLiteral("download")); }

    QPointer<QWebEngineDownloadRequest> request;
    std::unique_ptr<QTemporaryDir> staging;
    // Goes before the folder does.
    std::unique_ptr<FolderLock> held;
    // The name it is offered under.
    QString name;
    // Where the user wants it; empty until named.
    QString target;
    QPointer<SaveDialog> dialog;
    bool cancelled = false;
};

PageDownloads::PageDownloads(QWidget* window, QObject* parent)
    : QObject(parent)
    , m_window(window)
{
    // What a program killed during a download left, at the first browser
    // window of a process.
    static bool looked = false;
    if (!looked) {
        looked = true;
        RemoveStaleStagingFolders(stagingRoot());
    }
}

PageDownloads::~PageDownloads()
{
    cancelAll();
}

QString PageDownloads::stagingRoot()
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    return QDir(cache.isEmpty() ? QDir::tempPath() : cache).filePath(QStringLiteral("downloads"));
}

QString PageDownloads::fittedFileName(const QString& name)
{
    if (name.toUtf8().size() <= kLongestFileName)
        return name;
    // A short extension stays: it says what the file is.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot > 0 && name.size() - dot <= 16 ? name.mid(dot) : QString();
    QString stem = name.left(name.size() - extension.size());
    while (!stem.isEmpty() && (stem + extension).toUtf8().size() > kLongestFileName) {
        stem.chop(1);
        if (!stem.isEmpty() && stem.back().isHighSurrogate())
            stem.chop(1);
    }
    return stem + extension;
}

void PageDownloads::take(QWebEngineDownloadRequest* request)
{
    if (!m_window)
        return;
    // One question at a time: a page cannot pile up save dialogs.
    for (const Download* download : std::as_const(m_downloads)) {
        if (download->dialog) {
            if (!m_refusalTold)
                Q_EMIT notice(QStringLiteral(
                    "The page asked for another download while you chose where to save one; it "
                    "was refused."));
            m_refusalTold = true;
            return;
        }
    }
    m_refusalTold = false;

    auto* download = new Download(this);
    download->request = request;
    download->name = fittedFileName(request->downloadFileName());
    if (download->name.isEmpty())
        download->name = QStringLiteral("download");
    const QString root = stagingRoot();
    QDir().mkpath(root);
    WhileNoneLooks(root, [&] {
        download->staging = std::make_unique<QTemporaryDir>(QDir(root).filePath(QStringLiteral("XXXXXX")));
        if (download->staging->isValid())
            download->held = std::make_unique<FolderLock>(download->staging->path(), FolderLock::Mode::Alone);
    });
    if (!download->staging->isValid()) {
        Q_EMIT notice(QStringLiteral("Download of %1 failed: there is no place to write it: %2")
                          .arg(download->name, download->staging->errorString()));
        delete download;
        return;
    }
    m_downloads.append(download);
    // Written meanwhile, while the user chooses the place: the engine
    // takes a download only from within this call.
    request->setDownloadDirectory(download->staging->path());
    request->setDownloadFileName(QFileInfo(download->staged()).fileName());
    connect(request, &QWebEngineDownloadRequest::stateChanged, download,
        [this, download](QWebEngineDownloadRequest::DownloadState state) {
            // An interrupted download is not finished, and might stay so.
            if (state == QWebEngineDownloadRequest::DownloadInterrupted && !download->cancelled)
                fail(download, download->request->interruptReasonString());
        });
    connect(request, &QWebEngineDownloadRequest::isFinishedChanged, download,
        [this, download] { onFinished(download); });
    request->accept();

    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    download->dialog = new SaveDialog(m_window, QDir(folder).filePath(download->name));
    connect(download->dialog, &QDialog::finished, download, [this, download](int result) {
        SaveDialog* dialog = download->dialog;
        const QString chosen = result == QDialog::Accepted ? dialog->selectedFiles().value(0) : QString();
        download->dialog.clear();
        dialog->deleteLater();
        if (chosen.isEmpty())
            drop(download);
        else
            onNamed(download, chosen);
    });
    download->dialog->show();
}

void PageDownloads::onNamed(Download* download, const QString& target)
{
    download->target = QFileInfo(target).absoluteFilePath();
    if (download->request && download->request->state() == QWebEngineDownloadRequest::DownloadCompleted)
        deliver(download);
}

void PageDownloads::onFinished(Download* download)
{
    QWebEngineDownloadRequest* request = download->request;
    if (download->cancelled || !request || !request->isFinished())
        return;
    if (request->state() != QWebEngineDownloadRequest::DownloadCompleted) {
        fail(download, request->interruptReasonString());
        return;
    }
    // Still waiting for a name, it goes once it has one.
    if (!download->target.isEmpty())
        deliver(download);
}

void PageDownloads::deliver(Download* download)
{
    const QFileInfo staged(download->staged());
    if (!staged.isFile() || staged.size() != download->request->receivedBytes()) {
        fail(download, QStringLiteral("what was downloaded was lost while it was written"));
        return;
    }
    const QString folder = QFileInfo(download->target).absolutePath();
    if (!QFileInfo::exists(folder)) {
        fail(download, QStringLiteral("the folder %1 is gone").arg(Native(folder)));
        return;
    }
    const QString error = MoveFile(staged.filePath(), download->target);
    if (!error.isEmpty()) {
        fail(download, error);
        return;
    }
    Q_EMIT notice(QStringLiteral("Download finished: %1").arg(Native(download->target)));
    m_downloads.removeOne(download);
    download->deleteLater();
}

void PageDownloads::fail(Download* download, const QString& reason)
{
    const QString what = download->target.isEmpty() ? download->name : Native(download->target);
    Q_EMIT notice(QStringLiteral("Download of %1 failed: %2").arg(what, reason));
    drop(download);
}

void PageDownloads::drop(Download* download)
{
    if (!m_downloads.removeOne(download))
        return;
    download->cancelled = true;
    if (download->request && !download->request->isFinished())
        download->request->cancel();
    if (SaveDialog* dialog = download->dialog) {
        dialog->disconnect(download);
        dialog->deleteLater();
    }
    // Its staging folder, and whatever the engine left in it, goes with it.
    download->deleteLater();
}

QStringList PageDownloads::running() const
{
    QStringList targets;
    for (const Download* download : m_downloads) {
        if (!download->target.isEmpty())
            targets.append(Native(download->target));
    }
    return targets;
}

void PageDownloads::cancelAll()
{
    const QList<Download*> downloads = m_downloads;
    for (Download* download : downloads)
        drop(download);
}

bool PageDownloads::mayClose()
{
    const QStringList targets = running();
    if (!targets.isEmpty() && !ClosingWithoutQuestions() && m_window) {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Download running"),
            QStringLiteral(
                "This window is still downloading:\n%1\n\nClosing it cancels the download and removes what "
                "was "
                "written of it.")
                .arg(targets.join(QLatin1Char('\n'))),
            QMessageBox::NoButton, m_window);
        box.setObjectName(QStringLiteral("downloadsRunning"));
        QPushButton* cancel
            = box.addButton(QStringLiteral("Cancel Download and Close"), QMessageBox::DestructiveRole);
        cancel->setObjectName(QStringLiteral("cancelDownloads"));
        QPushButton* keep = box.addButton(QStringLiteral("Keep Downloading"), QMessageBox::RejectRole);
        keep->setObjectName(QStringLiteral("keepDownloading"));
        box.setDefaultButton(keep);
        box.setEscapeButton(keep);
        box.setWindowModality(Qt::WindowModal);
        box.exec();
        // A termination signal while it asked ends the program all the same.
        if (box.clickedButton() != cancel && !ClosingWithoutQuestions())
            return false;
    }
    cancelAll();
    return true;
}

} // namespace browser
