#pragma once

class QProcess;

// Sets process up, before it starts, so that the browser process ends with
// this one even when this one is killed and has no time to say so.
void TieToThisProcess(QProcess& process);
