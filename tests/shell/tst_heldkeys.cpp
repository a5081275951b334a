// A held key is one press: Return, the keypad's Enter and Space held down
// on a button, in a dialog or on a message box above a window press once,
// however often the keyboard repeats them, while typing keeps its repeats.
// The keys come through the window system's way in, auto-repeated as a
// keyboard's are.

#include "shell/HeldKeys.h"
#include "support/HeldKey.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

using namespace test_support;

namespace {

constexpr int kRepeats = 5;

enum class Scene {
    ButtonInAWindow, // a push button that Return presses, as "Execute Database Query"
    DialogsDefaultButton, // the focus in a dialog's text box
    MessageBoxOverAButton, // its button has the focus; one that Return presses waits below
    LinesInADialog, // a text of several lines beside a default button
    TextBoxInADialog,
    CheckBox,
    ToolButton,
};

// The windows of a scene, what presses in them counted, and the control
// that has the keyboard.
struct Stage
{
    std::unique_ptr<QWidget> window;
    QWidget* focus = nullptr;
    QWidget* typedInto = nullptr;
    int presses = 0;

    QString typed() const
    {
        if (auto* lines = qobject_cast<QPlainTextEdit*>(typedInto))
            return lines->toPlainText();
        if (auto* box = qobject_cast<QLineEdit*>(typedInto))
            return box->text();
        return {};
    }
};

// The window of the stage holding one control, which has the keyboard;
// each of its signal counts a press.
template<class Control, class Signal> Control* AloneInAWindow(Stage& stage, Control* control, Signal pressed)
{
    auto* column = new QVBoxLayout(stage.window.get());
    column->addWidget(control);
    QObject::connect(control, pressed, stage.window.get(), [&stage] { ++stage.presses; });
    stage.focus = control;
    return control;
}

// A dialog whose default button counts and stays, so that every Return
// that reaches it shows; the control beside it has the keyboard.
void BesideADefaultButton(Stage& stage, QWidget* control)
{
    auto* dialog = new QDialog();
    stage.window.reset(dialog);
    auto* button
        = AloneInAWindow(stage, new QPushButton(QStringLiteral("Apply"), dialog), &QPushButton::clicked);
    button->setDefault(true);
    control->setParent(dialog);
    dialog->layout()->addWidget(control);
    stage.focus = stage.typedInto = control;
}

void Build(Stage& stage, Scene scene)
{
    switch (scene) {
    case Scene::ButtonInAWindow:
        stage.window = std::make_unique<QWidget>();
        AloneInAWindow(
            stage, new QPushButton(QStringLiteral("Execute"), stage.window.get()), &QPushButton::clicked)
            ->setAutoDefault(true);
        break;
    case Scene::DialogsDefaultButton:
    case Scene::TextBoxInADialog:
        BesideADefaultButton(stage, new QLineEdit());
        break;
    case Scene::LinesInADialog:
        BesideADefaultButton(stage, new QPlainTextEdit());
        break;
    case Scene::MessageBoxOverAButton: {
        Build(stage, Scene::ButtonInAWindow);
        stage.window->show();
        auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Held"),
            QStringLiteral("Answered once."), QMessageBox::Ok, stage.window.get());
        box->setAttribute(Qt::WA_DeleteOnClose);
        // As a window manager does, the keyboard goes back to the window below.
        QObject::connect(box, &QMessageBox::finished, stage.window.get(), [&stage] {
            ++stage.presses;
            stage.window->activateWindow();
        });
        box->open();
        stage.focus = box->button(QMessageBox::Ok);
        break;
    }
    case Scene::CheckBox:
        stage.window = std::make_unique<QWidget>();
        AloneInAWindow(
            stage, new QCheckBox(QStringLiteral("Alabama"), stage.window.get()), &QCheckBox::toggled);
        break;
    case Scene::ToolButton: {
        stage.window = std::make_unique<QWidget>();
        auto* button = new QToolButton(stage.window.get());
        button->setText(QStringLiteral("Back"));
        AloneInAWindow(stage, button, &QToolButton::clicked);
        break;
    }
    }
}

} // namespace

class HeldKeysTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void heldKeyPressesOnce_data();
    void heldKeyPressesOnce();
};

void HeldKeysTest::initTestCase()
{
    IsolateSettings();
    InstallOnePressPerHeldKey(*qApp);
    // A second call, as a second window's start might make, adds nothing.
    InstallOnePressPerHeldKey(*qApp);
}

void HeldKeysTest::heldKeyPressesOnce_data()
{
    QTest::addColumn<int>("scene");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("presses");
    QTest::addColumn<QString>("typed");
    const auto row = [](const char* name, Scene scene, Qt::Key key, int presses, const QString& typed = {}) {
        QTest::newRow(name) << int(scene) << int(key) << presses << typed;
    };
    row("push button, Return", Scene::ButtonInAWindow, Qt::Key_Return, 1);
    row("push button, keypad Enter", Scene::ButtonInAWindow, Qt::Key_Enter, 1);
    row("push button, Space", Scene::ButtonInAWindow, Qt::Key_Space, 1);
    row("dialog's default button, Return", Scene::DialogsDefaultButton, Qt::Key_Return, 1);
    row("dialog's default button, keypad Enter", Scene::DialogsDefaultButton, Qt::Key_Enter, 1);
    // Closed by the first press; no repeat reaches the button below.
    row("message box over a button, Return", Scene::MessageBoxOverAButton, Qt::Key_Return, 1);
    row("message box over a button, keypad Enter", Scene::MessageBoxOverAButton, Qt::Key_Enter, 1);
    row("message box over a button, Space", Scene::MessageBoxOverAButton, Qt::Key_Space, 1);
    row("check box, Space", Scene::CheckBox, Qt::Key_Space, 1);
    row("tool button, Space", Scene::ToolButton, Qt::Key_Space, 1);
    // Typing repeats, and presses nothing.
    row("text of several lines in a dialog, Return", Scene::LinesInADialog, Qt::Key_Return, 0,
        QString(kRepeats + 1, QLatin1Char('\n')));
    row("text box in a dialog, Space", Scene::TextBoxInADialog, Qt::Key_Space, 0,
        QString(kRepeats + 1, QLatin1Char(' ')));
}

void HeldKeysTest::heldKeyPressesOnce()
{
    QFETCH(int, scene);
    QFETCH(int, key);
    QFETCH(int, presses);
    QFETCH(QString, typed);
    Stage stage;
    Build(stage, Scene(scene));
    QWidget* window = stage.focus->window();
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    stage.focus->setFocus(Qt::TabFocusReason);
    QVERIFY(stage.focus->hasFocus());

    HeldKey held(Qt::Key(key), kRepeats);
    QTRY_VERIFY(held.released());
    QCoreApplication::processEvents();
    QCOMPARE(stage.presses, presses);
    QCOMPARE(stage.typed(), typed);
}

QTEST_MAIN(HeldKeysTest)
#include "tst_heldkeys.moc"
