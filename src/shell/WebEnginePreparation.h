#pragma once

// What QtWebEngine needs before the QApplication is created: shared OpenGL
// contexts, and, only when the process runs as root (euid 0), its sandbox
// turned off, since Chromium refuses to start as root with it. Users other
// than root keep the sandbox.
void PrepareWebEngineBeforeApplication();
