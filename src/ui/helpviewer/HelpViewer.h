#pragma once

// The program's help viewer: a Qt help collection (.qhc) shown with its
// contents, its keyword index and a page area.

#include "shell/HelpViewerWindow.h"

#include <QTextBrowser>
#include <QWidget>

class QHelpEngine;
class QHelpLink;
class QLineEdit;
class QTabWidget;

// Shows pages of the help collection (qthelp: addresses).
class HelpPage : public QTextBrowser
{
    Q_OBJECT
public:
    explicit HelpPage(QWidget* parent);
    void setEngine(QHelpEngine* engine) { m_engine = engine; }

    QVariant loadResource(int type, const QUrl& name) override;

private:
    QHelpEngine* m_engine = nullptr;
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

private:
    bool openCollection();
    void showError();
    void openFirstContentsPage();
    void openLinks(const QList<QHelpLink>& links);

    QString m_collectionFile;
    QString m_error;
    QHelpEngine* m_engine = nullptr;
    QTabWidget* m_tabs = nullptr;
    QWidget* m_indexTab = nullptr;
    QLineEdit* m_lookFor = nullptr;
    HelpPage* m_page = nullptr;
    bool m_contentsReady = false;
    bool m_firstPageWanted = false;
};
