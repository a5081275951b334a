#pragma once

// What the program may ask of the help viewer, which lives in a library
// loaded on first use (ui/helpviewer).

#include <QString>

class QWidget;

class HelpViewerWindow
{
public:
    virtual ~HelpViewerWindow() = default;

    // The viewer's own window, to show, raise and close.
    virtual QWidget* widget() = 0;
    // The help collection (.qhc) it shows.
    virtual QString collectionFile() const = 0;
    // The contents, with the first page shown.
    virtual void showContents() = 0;
    // The keyword index filtered by keyword, ready for typing.
    virtual void showIndex(const QString& keyword) = 0;
    // The full-text search of every page, empty and ready for typing.
    virtual void showSearch() = 0;
    // One page of the manual, by its file and anchor ("failures.html#again",
    // as the manual's own links name it), with its entry chosen in the
    // contents; a page the manual lacks shows the contents instead.
    virtual void showPage(const QString& page) = 0;

protected:
    HelpViewerWindow() = default;
    HelpViewerWindow(const HelpViewerWindow&) = default;
    HelpViewerWindow& operator=(const HelpViewerWindow&) = default;
};
