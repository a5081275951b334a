#pragma once

// Answers modal message boxes for a test, which otherwise would wait in
// their own event loop for a user.

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QTimer>

namespace test_support {

// What a message box showed before it was answered.
struct SeenMessageBox
{
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    int buttonCount = 0;
};

// Every modal message box that opens while the answerer lives is noted and
// answered with OK, or the button given (closed, where it has no such
// button).
class MessageBoxAnswerer : public QObject
{
public:
    explicit MessageBoxAnswerer(QObject* parent = nullptr);
    explicit MessageBoxAnswerer(QMessageBox::StandardButton answer, QObject* parent = nullptr);

    QList<SeenMessageBox> seen;

private:
    QTimer m_poll;
};

} // namespace test_support
