#pragma once

// A held key is one press, as a held mouse button is: while Return, the
// keypad's Enter or Space is held down, the keyboard sends the press again
// and again (auto-repeat), and a push button clicks on every repeated
// Return. Each repeat would start one more engine, or, once the window it
// pressed has closed, press whatever has the focus next.

class QApplication;

// Installs, once per process, a filter on the application that lets no
// auto-repeated Return, Enter or Space reach a button, nor a dialog's
// default button; typing keeps its repeats (a text of several lines takes
// repeated Returns, every text box repeated spaces). Every program of this
// system with windows calls it right after making its application object.
void InstallOnePressPerHeldKey(QApplication& application);
