#include "ui/helpviewer/HelpViewer.h"

#include "shell/Accessibility.h"
#include "shell/LazyModuleEntries.h"
#include "shell/OpenWindows.h"
#include "ui/helpviewer/AccessibleHelpPage.h"
#include "ui/helpviewer/SearchIndexCheck.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexWidget>
#include <QHelpLink>
#include <QHelpSearchEngine>
#include <QHelpSearchQueryWidget>
#include <QHelpSearchResultWidget>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QLockFile>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QStandardPaths>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <system_error>

namespace help_viewer {

namespace {

// The first size: wide enough for the manual's pictures of the main
// window beside the contents, where the screen allows it.
constexpr QSize kFirstSize(1000, 720);
constexpr int kContentsWidth = 250;
// What the page takes from its width for its frame, its scroll bar and the
// margins of the document and of the manual's pages.
constexpr int kPageAllowance = 64;
// Dots per metre of a picture at one pixel a point (96 dots per inch).
constexpr double kDotsPerMetreAtRatio1 = 96.0 / 0.0254;

// Where the search copy of the collection records which collection it was
// copied from, and when that was last changed.
const QString kSearchSourceKey = QStringLiteral("VentoriumSearchSource");
// How long an instance waits for another that makes the search's copy.
constexpr int kCopyLockWaitMs = 20000;

// The words as the full-text search takes them. It hands them on as a
// query of SQLite's full-text search, where a bare word of anything but
// letters, digits and _ is no word but a syntax error that finds nothing:
// PM2.5, getstate.txt or MANE-VU go in quotes, as a phrase of their parts.
// Quoted phrases and a trailing * stay as typed.
QString SearchQuery(const QString& typed)
{
    QStringList words;
    QString word;
    bool quoted = false;
    const auto finish = [&] {
        if (word.isEmpty())
            return;
        const QStringView bare
            = word.endsWith(QLatin1Char('*')) ? QStringView(word).chopped(1) : QStringView(word);
        const bool plain = word.contains(QLatin1Char('"'))
            || std::all_of(bare.begin(), bare.end(),
                [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); });
        words.append(plain ? word : QLatin1Char('"') + word + QLatin1Char('"'));
        word.clear();
    };
    for (const QChar c : typed) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        if (c.isSpace() && !quoted)
            finish();
        else
            word.append(c);
    }
    finish();
    return words.join(QLatin1Char(' '));
}

// The widgets of a layout and the layouts inside it, in the order they
// stand.
void CollectInOrder(QLayout* layout, QList<QWidget*>& widgets)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget())
            widgets.append(item->widget());
        else if (item->layout())
            CollectInOrder(item->layout(), widgets);
    }
}

// Qt Help's search controls as a sighted user reads them. The query box
// is named by its label "Search for:", which Qt's compact form leaves
// unseen (as it does the arrows through earlier searches, for the room the
// page's pictures need); the arrows are named by their tooltips; the four
// arrows over the results, which have neither, get both; the results list
// is named.
void NameSearchControls(QHelpSearchQueryWidget* query, QHelpSearchResultWidget* results)
{
    auto* box = query->findChild<QLineEdit*>();
    for (QLabel* label : query->findChildren<QLabel*>()) {
        if (box && !label->text().isEmpty() && !label->buddy())
            label->setBuddy(box);
    }
    if (box && box->isClearButtonEnabled()) {
        for (QToolButton* clear : box->findChildren<QToolButton*>())
            clear->setAccessibleName(QStringLiteral("Clear"));
    }
    for (QToolButton* arrow : query->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
        if (arrow->text().isEmpty() && arrow->accessibleName().isEmpty())
            arrow->setAccessibleName(arrow->toolTip());
    }

    QList<QWidget*> inOrder;
    if (results->layout())
        CollectInOrder(results->layout(), inOrder);
    QList<QToolButton*> pages;
    for (QWidget* widget : inOrder) {
        if (auto* button = qobject_cast<QToolButton*>(widget))
            pages.append(button);
    }
    const QString pageNames[]
        = { QStringLiteral("First page of results"), QStringLiteral("Previous page of results"),
              QStringLiteral("Next page of results"), QStringLiteral("Last page of results") };
    if (pages.size() == int(std::size(pageNames))) {
        for (int i = 0; i < pages.size(); ++i) {
            pages[i]->setAccessibleName(pageNames[i]);
            pages[i]->setToolTip(pageNames[i]);
        }
    }
    for (QTextBrowser* list : results->findChildren<QTextBrowser*>())
        list->setAccessibleName(QStringLiteral("Search results"));
}

} // namespace

HelpPage::HelpPage(QWidget* parent)
    : QTextBrowser(parent)
{ }

// Called by QTextBrowser for the page itself and for what it refers to. Only qthelp addresses are
// answered from the collection, and only once an engine is set; pictures are also scaled here, so
// the document lays them out at their final size.
QVariant HelpPage::loadResource(int type, const QUrl& name)
{
    if (!m_engine || name.scheme() != QLatin1String("qthelp"))
        return QTextBrowser::loadResource(type, name);
    const QByteArray data = m_engine->fileData(name);
    if (type != QTextDocument::ImageResource)
        return data;
    QImage picture = QImage::fromData(data);
    if (picture.isNull())
        return data;
    // A picture stored at 192 dots per inch has about 7559 dots per metre, which gives a ratio of
    // 2, so 1600 pixels count as 800 points. Lower densities are held at 1 and do not enlarge the
    // picture.
    const double declaredRatio = std::max(1.0, std::round(picture.dotsPerMeterX() / kDotsPerMetreAtRatio1));
    QSizeF points = QSizeF(picture.size()) / declaredRatio;
    // Height shrinks by the same factor: 800 by 400 points with a limit of 686 become 686 by 343.
    // A limit of 0 means none.
    if (m_maxPictureWidth > 0 && points.width() > m_maxPictureWidth)
        points = points * (m_maxPictureWidth / points.width());
    const qreal screenRatio = devicePixelRatioF();
    m_pictureRatio = screenRatio;
    // On a screen with ratio 1.5, 686 points need 1029 pixels; setting the ratio on the picture
    // below makes the page lay it out at 686 points again.
    const QSize pixels = (points * screenRatio).toSize();
    if (pixels != picture.size())
        picture = picture.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    picture.setDevicePixelRatio(screenRatio);
    return QPixmap::fromImage(picture);
}

void HelpPage::showEvent(QShowEvent* event)
{
    QTextBrowser::showEvent(event);
    // The window handle exists only once the native window has been made, which is why this waits
    // for a show. The flag keeps later shows from connecting a second time.
    QWindow* window = this->window()->windowHandle();
    if (m_watchingScreen || !window)
        return;
    m_watchingScreen = true;
    connect(window, &QWindow::screenChanged, this, [this] {
        if (m_pictureRatio == 0 || m_pictureRatio == devicePixelRatioF() || source().isEmpty())
            return;
        // Loading the page again loses the place in it, so that is put back afterwards.
        const int scrolled = verticalScrollBar()->value();
        reload();
        verticalScrollBar()->setValue(scrolled);
    });
}

HelpViewer::HelpViewer(const QString& collectionFile, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_collectionFile(collectionFile)
{
    SetAccessibleRole(this, QAccessible::Window);
    setObjectName(QStringLiteral("HelpViewer"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Help"));
    QSize first = kFirstSize;
    if (const QScreen* display = screen())
        first = first.boundedTo(display->availableSize());
    resize(first);

    auto* splitter = new QSplitter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);

    m_tabs = new QTabWidget(splitter);
    m_tabs->setObjectName(QStringLiteral("helpTabs"));
    ReadHelpPagesAsDocuments(HelpPage::staticMetaObject);
    m_page = new HelpPage(splitter);
    m_page->setObjectName(QStringLiteral("helpPage"));
    connect(m_page, &QTextBrowser::sourceChanged, m_page, [this] { HelpPageTitleChanged(m_page); });
    m_page->setOpenExternalLinks(true);
    splitter->setStretchFactor(1, 3);
    splitter->setSizes({ kContentsWidth, first.width() - kContentsWidth });
    m_page->setMaxPictureWidth(first.width() - kContentsWidth - kPageAllowance);

    if (!openCollection()) {
        showError();
    } else {
        m_page->setEngine(m_engine);

        QHelpContentWidget* contents = m_engine->contentWidget();
        contents->setObjectName(QStringLiteral("helpContents"));
        contents->setAccessibleName(QStringLiteral("Contents"));
        m_tabs->addTab(contents, QStringLiteral("&Contents"));
        connect(contents, &QHelpContentWidget::linkActivated, m_page,
            [this](const QUrl& url) { m_page->setSource(url); });
        connect(m_engine->contentModel(), &QHelpContentModel::contentsCreated, this, [this] {
            m_contentsReady = true;
            if (m_firstPageWanted)
                openFirstContentsPage();
            else
                chooseInContents();
        });

        m_indexTab = new QWidget(m_tabs);
        auto* indexLayout = new QVBoxLayout(m_indexTab);
        auto* lookForLabel = new QLabel(QStringLiteral("&Look for:"), m_indexTab);
        m_lookFor = new QLineEdit(m_indexTab);
        m_lookFor->setObjectName(QStringLiteral("helpLookFor"));
        lookForLabel->setBuddy(m_lookFor);
        QHelpIndexWidget* index = m_engine->indexWidget();
        index->setObjectName(QStringLiteral("helpIndex"));
        index->setAccessibleName(QStringLiteral("Index"));
        indexLayout->addWidget(lookForLabel);
        indexLayout->addWidget(m_lookFor);
        indexLayout->addWidget(index);
        m_tabs->addTab(m_indexTab, QStringLiteral("&Index"));
        connect(m_lookFor, &QLineEdit::textChanged, index,
            [index](const QString& text) { index->filterIndices(text); });
        connect(m_lookFor, &QLineEdit::returnPressed, index, &QHelpIndexWidget::activateCurrentItem);
        connect(m_engine->indexModel(), &QHelpIndexModel::indexCreated, this,
            [this, index] { index->filterIndices(m_lookFor->text()); });
        connect(index, &QHelpIndexWidget::documentActivated, this,
            [this](const QHelpLink& link) { openLinks({ link }); });
        connect(index, &QHelpIndexWidget::documentsActivated, this, &HelpViewer::openLinks);

        m_searchTab = makeSearchTab();
        m_tabs->addTab(m_searchTab, QStringLiteral("&Search"));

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
        m_error = QStringLiteral("The help file \"%1\" does not exist.").arg(m_collectionFile);
        return false;
    }
    if (!info.isFile()) {
        m_error = QStringLiteral("The help file \"%1\" is not a file.").arg(m_collectionFile);
        return false;
    }
    QFile file(m_collectionFile);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("The help file \"%1\" cannot be read: %2")
                      .arg(m_collectionFile, file.errorString());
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
        warnings.append(QStringLiteral("It holds no help."));
    if (!setUp || m_engine->registeredDocumentations().isEmpty()) {
        warnings.removeAll(QString());
        m_error = QStringLiteral("The help file \"%1\" cannot be opened: %2")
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
        m_error = QStringLiteral(
            "The help file \"%1\" cannot be shown: its pages are kept in %2, which cannot be "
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

// The tree may still be loading: the wish is noted first, then met at once if the tree is there,
// otherwise by the contentsCreated handler.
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
    // Drops a wish for the first contents page that is still waiting, so that it does not open
    // after the index has been asked for.
    m_firstPageWanted = false;
    m_tabs->setCurrentWidget(m_indexTab);
    m_lookFor->setText(keyword);
    // setText signals a change only when the text differs; this call filters also when the same
    // keyword is asked for twice.
    m_engine->indexWidget()->filterIndices(keyword);
    m_lookFor->setFocus();
}

void HelpViewer::showSearch()
{
    if (!m_engine || !m_error.isEmpty())
        return;
    m_firstPageWanted = false;
    m_tabs->setCurrentWidget(m_searchTab);
    if (m_search) {
        m_search->queryWidget()->setSearchInput(QString());
        m_search->queryWidget()->setFocus();
    }
}

void HelpViewer::showPage(const QString& page)
{
    if (!m_engine || !m_error.isEmpty())
        return;
    const QUrl address = manualAddress(page);
    if (!address.isValid()) {
        showContents();
        return;
    }
    m_firstPageWanted = false;
    m_tabs->setCurrentIndex(0);
    m_page->setSource(address);
    chooseInContents();
}

QUrl HelpViewer::manualAddress(const QString& page) const
{
    const QUrl wanted(page);
    if (page.isEmpty() || !wanted.isRelative() || wanted.path().isEmpty())
        return {};
    const QString tail = QLatin1Char('/') + wanted.path();
    for (const QString& manual : m_engine->registeredDocumentations()) {
        for (QUrl file : m_engine->files(manual, QString())) {
            if (file.path().endsWith(tail)) {
                file.setFragment(wanted.fragment());
                return file;
            }
        }
    }
    return {};
}

void HelpViewer::chooseInContents()
{
    if (!m_contentsReady || m_page->source().isEmpty())
        return;
    QHelpContentWidget* contents = m_engine->contentWidget();
    // An entry for the anchor, else the page's own.
    QModelIndex entry = contents->indexOf(m_page->source());
    if (!entry.isValid())
        entry = contents->indexOf(m_page->source().adjusted(QUrl::RemoveFragment));
    if (entry.isValid()) {
        contents->setCurrentIndex(entry);
        contents->scrollTo(entry);
    }
}

QWidget* HelpViewer::makeSearchTab()
{
    auto* tab = new QWidget(m_tabs);
    tab->setObjectName(QStringLiteral("helpSearch"));
    auto* layout = new QVBoxLayout(tab);
    m_searchNote = new QLabel(tab);
    m_searchNote->setObjectName(QStringLiteral("helpSearchNote"));
    m_searchNote->setWordWrap(true);
    m_searchNote->hide();

    // Kept apart for each collection, so that the manual of a build and
    // the installed one do not share an index.
    const QByteArray key = QCryptographicHash::hash(
        QFile::encodeName(QFileInfo(m_collectionFile).canonicalFilePath()), QCryptographicHash::Sha1)
                               .toHex()
                               .left(16);
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation)
        + QStringLiteral("/manual-search/") + QString::fromLatin1(key);
    if (const QString failure = openSearchCollection(folder); !failure.isEmpty()) {
        m_searchNote->setText(QStringLiteral("The manual cannot be searched: %1").arg(failure));
        m_searchNote->show();
        layout->addWidget(m_searchNote);
        layout->addStretch();
        return tab;
    }

    QHelpSearchQueryWidget* query = m_search->queryWidget();
    query->setObjectName(QStringLiteral("helpSearchQuery"));
    QHelpSearchResultWidget* results = m_search->resultWidget();
    results->setObjectName(QStringLiteral("helpSearchResults"));
    NameSearchControls(query, results);
    layout->addWidget(query);
    layout->addWidget(m_searchNote);
    layout->addWidget(results, 1);

    connect(query, &QHelpSearchQueryWidget::search, this, [this, query] { search(query->searchInput()); });
    connect(results, &QHelpSearchResultWidget::requestShowLink, m_page,
        [this](const QUrl& url) { m_page->setSource(url); });
    connect(m_search, &QHelpSearchEngine::indexingFinished, this, &HelpViewer::searchIndexMade);
    // Only what is new since the last time is indexed.
    m_search->scheduleIndexDocumentation();
    return tab;
}

QString HelpViewer::openSearchCollection(const QString& folder)
{
    if (!QDir().mkpath(folder))
        return QStringLiteral("the folder %1 cannot be made.").arg(QDir::toNativeSeparators(folder));
    // Another instance opening the search at the same moment waits here
    // while this one makes the copy, and then takes it as it is.
    QLockFile lock(QDir(folder).filePath(QStringLiteral("copy.lock")));
    if (!lock.tryLock(kCopyLockWaitMs))
        return QStringLiteral("the folder %1 is held by another instance of the program.")
            .arg(QDir::toNativeSeparators(folder));

    const QFileInfo source(m_collectionFile);
    const QString copy = QDir(folder).filePath(source.fileName());
    // Where Qt's search keeps the index of a collection: beside it.
    m_indexFolder = QDir(folder).filePath(QLatin1Char('.') + source.completeBaseName());
    const QString stamp = QStringLiteral("%1 %2 %3")
                              .arg(source.canonicalFilePath())
                              .arg(source.lastModified().toMSecsSinceEpoch())
                              .arg(source.size());
    // The copy an earlier opening made, kept open where it is of the
    // present collection.
    m_searchCollection = QFileInfo(copy).isFile() ? new QHelpEngineCore(copy, this) : nullptr;
    if (m_searchCollection
        && (!m_searchCollection->setupData()
            || m_searchCollection->customValue(kSearchSourceKey).toString() != stamp)) {
        delete m_searchCollection;
        m_searchCollection = nullptr;
    }
    if (!m_searchCollection) {
        // Made anew from a changed collection, the old index with it; made
        // under another name first, so that no instance opens half a copy.
        removeSearchIndex();
        const QString fresh = copy + QStringLiteral(".new");
        QFile::remove(fresh);
        if (!m_engine->copyCollectionFile(fresh))
            return m_engine->error();
        QString failure;
        {
            QHelpEngineCore made(fresh);
            if (!made.setupData() || !made.setCustomValue(kSearchSourceKey, stamp))
                failure = made.error();
        }
        std::error_code renamed;
        if (failure.isEmpty())
            std::filesystem::rename(
                QFile::encodeName(fresh).toStdString(), QFile::encodeName(copy).toStdString(), renamed);
        if (renamed)
            failure = QString::fromLocal8Bit(renamed.message());
        if (!failure.isEmpty()) {
            QFile::remove(fresh);
            return failure;
        }
        m_searchCollection = new QHelpEngineCore(copy, this);
        if (!m_searchCollection->setupData())
            return m_searchCollection->error();
    } else if (!SearchIndexFault(searchIndexFile()).isEmpty()) {
        // A damaged index finds nothing, for good: made anew, once.
        removeSearchIndex();
        m_indexRebuilt = true;
    }
    m_search = new QHelpSearchEngine(m_searchCollection, this);
    return {};
}

QString HelpViewer::searchIndexFile() const
{
    return QDir(m_indexFolder).filePath(QStringLiteral("fts"));
}

void HelpViewer::removeSearchIndex()
{
    if (QFileInfo(m_indexFolder).isDir())
        QDir(m_indexFolder).removeRecursively();
    else
        QFile::remove(m_indexFolder);
}

void HelpViewer::searchIndexMade()
{
    const QString fault = SearchIndexFault(searchIndexFile(), IndexExpected::Made);
    if (!fault.isEmpty() && !m_indexRebuilt) {
        m_indexRebuilt = true;
        removeSearchIndex();
        m_search->scheduleIndexDocumentation();
        return;
    }
    m_indexComplete = true;
    if (!fault.isEmpty()) {
        m_searchNote->setText(QStringLiteral("The manual cannot be searched: its index %1 cannot be made: %2")
                                  .arg(QDir::toNativeSeparators(searchIndexFile()), fault));
        m_searchNote->show();
        return;
    }
    m_searchNote->hide();
    // What was searched meanwhile, once more on the whole index.
    if (!m_lastSearch.isNull())
        m_search->search(m_lastSearch);
}

void HelpViewer::search(const QString& words)
{
    m_lastSearch = SearchQuery(words);
    m_search->search(m_lastSearch);
    if (!m_indexComplete) {
        m_searchNote->setText(
            QStringLiteral("The manual is still being indexed; the search is made again when it is done."));
        m_searchNote->show();
    }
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

// A keyword may lead to several pages; the first is opened without asking, and an empty list
// leaves the page as it is.
void HelpViewer::openLinks(const QList<QHelpLink>& links)
{
    if (!links.isEmpty())
        m_page->setSource(links.first().url);
}

} // namespace help_viewer

HelpViewerWindow* VentoriumCreateHelpViewer(const QString* collectionFile)
{
    // Owned by itself: it deletes itself when closed.
    return new help_viewer::HelpViewer(*collectionFile);
}
