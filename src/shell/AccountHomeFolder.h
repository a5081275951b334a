#pragma once

#include <QByteArray>

// The home folder of the running user's account entry; empty where the
// system keeps none.
QByteArray AccountHomeFolder();
