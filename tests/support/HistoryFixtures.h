#pragma once

// Presses on record and histories as the history's tests make them.

#include "history/PressRecord.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>

namespace test_support {

// A press of the request that started the engine, its files as the
// writers make them, at 09:30 UTC on 18 December 2026 unless told.
history::PressRecord PressOf(const QueryRequest& request,
    const QDateTime& pressedAt = QDateTime(QDate(2026, 12, 18), QTime(9, 30), Qt::UTC));

// Bytes no program wrote, the same for the same seed.
QByteArray RandomBytes(qsizetype size, quint32 seed);

// What a later version of the program might leave: the history's schema
// version raised, and no journal beside it. False when it cannot be done.
bool MarkNewerSchema(const QString& file, int version);

// The damaged histories moved aside in folder, by name.
QStringList DamagedCopies(const QString& folder);

class SmallFileSystem;

// Where a history cannot be written, made for real in folder (whose parent
// is there): "folder" (a folder where history.sqlite belongs), "parent"
// (a file where the folder belongs), "full" (a full disk mounted on the
// folder, kept in disk), "devfull" (history.sqlite a link to /dev/full).
// Returns why it could not be made, or an empty text; skip says that it is
// not possible here (a disk cannot be mounted), not that it failed.
QString MakeUnwritableHistory(
    const QString& fault, const QString& folder, std::unique_ptr<SmallFileSystem>& disk, bool* skip);

} // namespace test_support
