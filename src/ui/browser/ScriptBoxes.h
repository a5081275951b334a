#pragma once

// A page's script boxes (alert, confirm, prompt) without the web engine's
// own call for them, which must have the answer before it returns: a box
// up in it holds the engine's work for every other page. A script of ours,
// put into each document before the page's own, asks instead through a
// request to a scheme of the program's own; the page waits for the answer
// as it would for the box, and the engine goes on with everything else.
// Frames of another site than their page, and documents without an origin
// of their own, keep the engine's call (the site that framed them may have
// forbidden them boxes); so does any call the script cannot make.

#include <QString>

#include <functional>

class QObject;
class QWebEnginePage;

namespace scriptboxes {

enum class Kind { Alert, Confirm, Prompt };

// Takes what the user said: accepted, and the prompt's text.
using Answer = std::function<void(bool accepted, const QString& text)>;
// Shows a box and answers it, at once or later. request lives while the
// page waits; once it is gone the answer reaches nobody.
using Asker = std::function<void(
    Kind kind, const QString& message, const QString& defaultValue, QObject* request, Answer answer)>;

// Before the web engine starts (before the first profile is used).
void RegisterScheme();

// From now on the boxes of page's documents are asked of asker.
void Attach(QWebEnginePage* page, Asker asker);

} // namespace scriptboxes
