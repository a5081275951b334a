#pragma once

// The program's help viewer: a Qt help collection (.qhc) shown with its
// contents, its keyword index, a full-text search and a page area.

#include "shell/HelpViewerWindow.h"

#include <QTextBrowser>
#include <QWidget>

class QHelpEngine;
class QHelpEngineCore;
class QHelpLink;
class QHelpSearchEngine;
class QLabel;
class QLineEdit;
class QTabWidget;

namespace help_viewer {

// Shows pages of the help collection (qthelp: addresses). A picture is
// shown at the size its file declares (a PNG of 192 dots per inch holds
// two pixels a point), never wider than maxPictureWidth, drawn from
// pixels of the page's own screen so that it is sharp at any ratio.
class HelpPage : public QTextBrowser
{
    Q_OBJECT
public:
    explicit HelpPage(QWidget* parent);
    void setEngine(QHelpEngine* engine) { m_engine = engine; }
    void setMaxPictureWidth(int width) { m_maxPictureWidth = width; }

    QVariant loadResource(int type, const QUrl& name) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QHelpEngine* m_engine = nullptr;
    int m_maxPictureWidth = 0;
    // The ratio the page's pictures were made for; on a screen of another
    // the page is loaded again.
    qreal m_pictureRatio = 0;
    bool m_watchingScreen = false;
};

class HelpViewer : public QWidget, public HelpViewerWindow
{
    Q_OBJECT
    // For whoever finds the window among the top-level widgets.
    Q_PROPERTY(QString collectionFile READ collectionFile CONSTANT)
public:
    // Opens collectionFile at once; a file that cannot be opened is
    // reported in the window itself.
    explicit HelpViewer(const QString& collectionFile, QWidget* parent = nullptr);

    QWidget* widget() override { return this; }
    QString collectionFile() const override { return m_collectionFile; }
    // Why the collection could not be opened; empty when it was.
    QString errorText() const { return m_error; }

    void showContents() override;
    void showIndex(const QString& keyword) override;
    void showSearch() override;
    void showPage(const QString& page) override;

private:
    bool openCollection();
    void showError();
    void openFirstContentsPage();
    // The address of page (file and anchor) in the manual; invalid when the
    // manual has no such file.
    QUrl manualAddress(const QString& page) const;
    // The contents' entry of what the page shows, where it has one.
    void chooseInContents();
    void openLinks(const QList<QHelpLink>& links);
    QWidget* makeSearchTab();
    QString openSearchCollection(const QString& folder);
    QString searchIndexFile() const;
    void removeSearchIndex();
    // After each indexing: a sound index is searched, a damaged one made
    // anew once, and only then is the user told.
    void searchIndexMade();
    void search(const QString& words);

    QString m_collectionFile;
    QString m_error;
    QHelpEngine* m_engine = nullptr;
    QTabWidget* m_tabs = nullptr;
    QWidget* m_indexTab = nullptr;
    QLineEdit* m_lookFor = nullptr;
    HelpPage* m_page = nullptr;
    bool m_contentsReady = false;
    bool m_firstPageWanted = false;
    // The search works on a copy of the collection in the user's cache,
    // where its index may be written; the collection itself is only read.
    QHelpEngineCore* m_searchCollection = nullptr;
    QHelpSearchEngine* m_search = nullptr;
    QWidget* m_searchTab = nullptr;
    QLabel* m_searchNote = nullptr;
    bool m_indexComplete = false;
    QString m_indexFolder;
    bool m_indexRebuilt = false;
    QString m_lastSearch;
};

} // namespace help_viewer
