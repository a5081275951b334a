#pragma once

// A page's script boxes (alert, confirm, prompt) without the web engine's
// own call for them, which must have the answer before it returns: a box
// up in it holds the engine's work for every other page.
//
// alert, confirm and prompt are replaced in every document, before its own
// scripts run, by functions that hand the box to a script of ours in a
// world of its own, which the page's scripts cannot reach (they share the
// document, not one object). That script asks the program through a
// request to a scheme of the program's own and waits for the answer as
// the page would wait for the box; the engine goes on with everything else.
//
// Who may ask: the program marks every request of a page with that page's
// key, which no script ever sees; the script of a document proves itself
// with the page's opening key, which only it holds, and gets a secret for
// its document, bound to the document's origin and forgotten at the page's
// next navigation. A box is shown only for a request of the page the
// secret was given to, from the origin it was given to. Neither key nor
// secret is ever part of an address (they travel as request headers), so
// nothing a page can read of its requests shows them.
//
// Where a box cannot be shown so (a frame of another site, a sandboxed
// frame or one without an origin of its own, a page that forbids waiting
// requests) the script goes on as if it was dismissed and the program is
// told why.

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class QObject;
class QWebEnginePage;

namespace browser::script_boxes {

enum class Kind { Alert, Confirm, Prompt };

// Why a box was not shown.
enum class Refusal {
    // A frame whose site is not its page's (or that sits in such a frame).
    OtherSite,
    // A sandboxed frame, or a document without an origin of its own.
    Sandboxed,
    // The page forbids the waiting requests the boxes are asked with.
    RequestsForbidden,
    // The request could not be made.
    Failed,
};

// What a box shows. message is cut to what a box can show; cut says so.
struct Box
{
    Kind kind = Kind::Alert;
    QString message;
    QString defaultValue;
    // The origin of the frame that asked.
    QUrl origin;
    bool cut = false;
};

// Longest message (and prompt default) a box shows, in characters, and
// most lines.
constexpr int kLongestMessage = 2000;
constexpr int kMostMessageLines = 40;

// Takes what the user said: accepted, and the prompt's text.
using Answer = std::function<void(bool accepted, const QString& text)>;
// Shows a box and answers it, at once or later. request lives while the
// page waits; once it is gone the answer reaches nobody.
using Asker = std::function<void(const Box& box, QObject* request, Answer answer)>;
// Told when a box of the page was not shown; origin: the frame's.
using Teller = std::function<void(Refusal why, const QUrl& origin)>;

// Before the web engine starts (before the first profile is used).
void RegisterScheme();

// From now on the boxes of page's documents are asked of asker, and what
// was not shown is told to teller. The page's request interceptor is the
// program's from now on.
void Attach(QWebEnginePage* page, Asker asker, Teller teller);

// The headers a request carries, and what a thief would need: the page's
// key, its opening key, the secrets its documents hold now.
constexpr char kPageHeader[] = "X-Ventorium-Page";
constexpr char kKeyHeader[] = "X-Ventorium-Key";
constexpr char kSecretHeader[] = "X-Ventorium-Secret";
QString PageKey(const QWebEnginePage* page);
QString OpeningKey(const QWebEnginePage* page);
QStringList DocumentSecrets(const QWebEnginePage* page);

} // namespace browser::script_boxes
