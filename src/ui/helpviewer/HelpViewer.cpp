#include "ui/helpviewer/HelpViewer.h"

#include "shell/LazyModuleEntries.h"
#include "shell/OpenWindows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexWidget>
#include <QHelpLink>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

HelpPage::HelpPage(QWidget* parent)
    : QTextBrowser(parent)
{ }

QVariant HelpPage::loadResource(int type, const QUrl& name)
{
    if (m_engine && name.scheme() == QLatin1String("qthelp"))
        return m_engine->fileData(name);
    return QTextBrowser::loadResource(type, name);
}

HelpViewer::HelpViewer(const QString& collectionFile, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_collectionFile(collectionFile)
{
    setObjectName(QStringLiteral("HelpViewer"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Help"));
    resize(800, 600);

    auto* splitter = new QSplitter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);

    m_tabs = new QTabWidget(splitter);
    m_tabs->setObjectName(QStringLiteral("helpTabs"));
    m_page = new HelpPage(splitter);
    m_page->setObjectName(QStringLiteral("helpPage"));
    m_page->setOpenExternalLinks(true);
    splitter->setStretchFactor(1, 3);

    if (!openCollection()) {
        showError();
    } else {
        m_page->setEngine(m_engine);

        QHelpContentWidget* contents = m_engine->contentWidget();
        contents->setObjectName(QStringLiteral("helpContents"));
        m_tabs->addTab(contents, tr("&Contents"));
        connect(contents, &QHelpContentWidget::linkActivated, m_page,
            [this](const QUrl& url) { m_page->setSource(url); });
        connect(m_engine->contentModel(), &QHelpContentModel::contentsCreated, this, [this] {
            m_contentsReady = true;
            if (m_firstPageWanted)
                openFirstContentsPage();
        });

        m_indexTab = new QWidget(m_tabs);
        auto* indexLayout = new QVBoxLayout(m_indexTab);
        auto* lookForLabel = new QLabel(tr("&Look for:"), m_indexTab);
        m_lookFor = new QLineEdit(m_indexTab);
        m_lookFor->setObjectName(QStringLiteral("helpLookFor"));
        lookForLabel->setBuddy(m_lookFor);
        QHelpIndexWidget* index = m_engine->indexWidget();
        index->setObjectName(QStringLiteral("helpIndex"));
        indexLayout->addWidget(lookForLabel);
        indexLayout->addWidget(m_lookFor);
        indexLayout->addWidget(index);
        m_tabs->addTab(m_indexTab, tr("&Index"));
        connect(m_lookFor, &QLineEdit::textChanged, index,
            [index](const QString& text) { index->filterIndices(text); });
        connect(m_lookFor, &QLineEdit::returnPressed, index, &QHelpIndexWidget::activateCurrentItem);
        connect(m_engine->indexModel(), &QHelpIndexModel::indexCreated, this,
            [this, index] { index->filterIndices(m_lookFor->text()); });
        connect(index, &QHelpIndexWidget::documentActivated, this,
            [this](const QHelpLink& link) { openLinks({ link }); });
        connect(index, &QHelpIndexWidget::documentsActivated, this, &HelpViewer::openLinks);

        const QString title = m_engine->customValue(QStringLiteral("WindowTitle")).toString();
        if (!title.isEmpty())
            setWindowTitle(title);
    }

    RegisterOpenWindow(this);
}

bool HelpViewer::openCollection()
{
    const QFileInfo info(m_collectionFile);
    if (m_collectionFile.isEmpty() || !info.exists()) {
        m_error = tr("The help file \"%1\" does not exist.").arg(m_collectionFile);
        return false;
    }
    if (!info.isFile()) {
        m_error = tr("The help file \"%1\" is not a file.").arg(m_collectionFile);
        return false;
    }
    QFile file(m_collectionFile);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = tr("The help file \"%1\" cannot be read: %2").arg(m_collectionFile, file.errorString());
        return false;
    }
    file.close();

    // Read-only: the viewer never writes into the user's help files.
    m_engine = new QHelpEngine(m_collectionFile, this);
    m_engine->setReadOnly(true);
    QStringList warnings;
    const QMetaObject::Connection collect = connect(m_engine, &QHelpEngineCore::warning, this,
        [&warnings](const QString& warning) { warnings.append(warning); });
    const bool setUp = m_engine->setupData();
    disconnect(collect);
    if (!setUp)
        warnings.prepend(m_engine->error());
    // A file that is no help collection at all opens as an empty one.
    if (setUp && m_engine->registeredDocumentations().isEmpty())
        warnings.append(tr("It holds no help."));
    if (!setUp || m_engine->registeredDocumentations().isEmpty()) {
        warnings.removeAll(QString());
        m_error = tr("The help file \"%1\" cannot be opened: %2")
                      .arg(m_collectionFile, warnings.join(QLatin1Char(' ')));
        return false;
    }
    // The collection only lists its contents; the pages are in the
    // documentation files it names, which may have gone since.
    QStringList missing;
    for (const QString& name : m_engine->registeredDocumentations()) {
        const QString file = m_engine->documentationFileName(name);
        if (!QFileInfo(file).isFile())
            missing.append(QStringLiteral("\"%1\"").arg(QDir::toNativeSeparators(file)));
    }
    if (!missing.isEmpty()) {
        m_error = tr("The help file \"%1\" cannot be shown: its pages are kept in %2, which cannot be "
                     "found. Installing the program again brings them back.")
                      .arg(m_collectionFile, missing.join(QStringLiteral(", ")));
        return false;
    }
    return true;
}

void HelpViewer::showError()
{
    m_tabs->hide();
    m_page->setPlainText(m_error);
}

void HelpViewer::showContents()
{
    if (!m_engine || !m_error.isEmpty())
        return;
    m_tabs->setCurrentIndex(0);
    m_firstPageWanted = true;
    if (m_contentsReady)
        openFirstContentsPage();
}

void HelpViewer::showIndex(const QString& keyword)
{
    if (!m_engine || !m_error.isEmpty())
        return;
    m_firstPageWanted = false;
    m_tabs->setCurrentWidget(m_indexTab);
    m_lookFor->setText(keyword);
    m_engine->indexWidget()->filterIndices(keyword);
    m_lookFor->setFocus();
}

void HelpViewer::openFirstContentsPage()
{
    m_firstPageWanted = false;
    QHelpContentModel* model = m_engine->contentModel();
    const QModelIndex first = model->index(0, 0);
    QHelpContentItem* item = model->contentItemAt(first);
    if (!item)
        return;
    m_engine->contentWidget()->setCurrentIndex(first);
    // Its chapters in sight, not one closed entry.
    m_engine->contentWidget()->expand(first);
    m_page->setSource(item->url());
}

void HelpViewer::openLinks(const QList<QHelpLink>& links)
{
    if (!links.isEmpty())
        m_page->setSource(links.first().url);
}

HelpViewerWindow* VentoriumCreateHelpViewer(const QString* collectionFile)
{
    // Owned by itself: it deletes itself when closed.
    return new HelpViewer(*collectionFile);
}
