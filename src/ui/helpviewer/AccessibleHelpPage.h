#pragma once

// The help viewer's page as assistive technology reads it: a document
// named by its title, whose text can be read and walked like any other.
// Qt reads a text browser as a label without a name.

struct QMetaObject;
class QTextBrowser;

namespace help_viewer {

// Once per program (later calls do nothing): every text browser of the
// class pageClass made after it is read so.
void ReadHelpPagesAsDocuments(const QMetaObject& pageClass);

// To be called when the page shows another document: its name changed.
void HelpPageTitleChanged(QTextBrowser* page);

} // namespace help_viewer
