#include "ui/dialogs/frmDefault.h"

#include "shell/Accessibility.h"
#include "ui/dialogs/DesignColours.h"
#include "widgets/CaptionButton.h"
#include "widgets/DirectoryListBox.h"
#include "widgets/DriveLetterPath.h"
#include "widgets/FixedBackground.h"
#include "widgets/TwipsLayout.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace {

using widgets::DirectoryListBox;
using widgets::LocalPathForDrivePath;

// Places are kept in twips, stretched by the font's letter size as the main
// window's are, so that captions in a wider font than the design's keep
// their room.
QRect FromTwips(const widgets::TwipsScale& scale, int left, int top, int width, int height)
{
    return scale.rect({ left, top, width, height });
}

template<typename Control> Control* Place(Control* control, const char* name, const QRect& place)
{
    control->setObjectName(QLatin1String(name));
    control->setGeometry(place);
    return control;
}

} // namespace

frmDefault::frmDefault(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    SetAccessibleRole(this, QAccessible::Dialog);
    setObjectName(QStringLiteral("frmDefault"));
    setWindowTitle(QStringLiteral("Default Values"));
    setAttribute(Qt::WA_DeleteOnClose);

    // Only the window's own background role is set, so the list, the text
    // box and the buttons keep the toolkit's colours.
    QPalette green = palette();
    green.setColor(QPalette::Window, QColor(dialogs::design::kLightGreen));
    setPalette(green);
    setAutoFillBackground(true);
    // The focus of the controls on the green shows whatever the theme.
    widgets::MarkFocusOnFixedBackground(this);

    const widgets::TwipsScale scale = widgets::TwipsScale::forFont(font());
    m_pathLabel = Place(new QLabel(QStringLiteral("Default directory (path) for the software:"), this),
        "Label1", FromTwips(scale, 360, 240, 4095, 255));
    m_pathLabel->setAutoFillBackground(true);
    // Black on the light green under any desktop theme.
    QPalette labelColours = m_pathLabel->palette();
    labelColours.setColor(QPalette::WindowText, Qt::black);
    m_pathLabel->setPalette(labelColours);
    QFont labelFont(QStringLiteral("MS Sans Serif"));
    labelFont.setPointSizeF(9.75);
    labelFont.setBold(true);
    m_pathLabel->setFont(labelFont);

    m_pathBox
        = Place(new QLineEdit(QStringLiteral("Text1"), this), "Text1", FromTwips(scale, 480, 600, 3855, 285));
    m_folderList = Place(new DirectoryListBox(this), "Dir1", FromTwips(scale, 480, 1080, 2175, 1890));
    // The one label names the path and the list it is the path of.
    m_pathLabel->setBuddy(m_pathBox);
    m_pathBox->setAccessibleName(m_pathLabel->text());
    m_folderList->setAccessibleName(m_pathLabel->text());
    // Breaks its caption onto two lines where one is too wide for it.
    m_tamsgroveButton
        = Place(new widgets::CommandButton(this), "Command1", FromTwips(scale, 3000, 1320, 1455, 495));
    m_tamsgroveButton->setText(QStringLiteral("Default for Tamsgrove"));
    m_closeButton = Place(
        new QPushButton(QStringLiteral("Close"), this), "Command2", FromTwips(scale, 3120, 2280, 1215, 495));

    // Return and the keypad's Enter press the focused button, as on every
    // dialog.
    for (QPushButton* button : { m_tamsgroveButton, m_closeButton })
        button->setAutoDefault(true);

    connect(m_folderList, &DirectoryListBox::pathChanged, this, &frmDefault::Dir1_Change);
    connect(m_tamsgroveButton, &QPushButton::clicked, this, &frmDefault::Command1_Click);
    connect(m_closeButton, &QPushButton::clicked, this, &frmDefault::Command2_Click);

    QRect place(QPoint(), FromTwips(scale, 0, 0, 4680, 3195).size());
    if (const QScreen* display = screen())
        place.moveCenter(display->geometry().center());
    setGeometry(place);
}

void frmDefault::showAsItIs()
{
    show();
    raise();
    activateWindow();
}

void frmDefault::showWithPresentDirectory()
{
    m_pathBox->setText(m_folderList->path());
    showAsItIs();
}

void frmDefault::closeEvent(QCloseEvent* event)
{
    event->accept();
    emit closedByUser();
}

void frmDefault::keyPressEvent(QKeyEvent* event)
{
    // Escape closes it as "Close" does, as on every dialog.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        Command2_Click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmDefault::Command1_Click()
{
    // A preset that is not on this machine leaves the list where it is.
    m_folderList->setPath(LocalPathForDrivePath(QString::fromLatin1(kTamsgroveDirectory)));
}

void frmDefault::Command2_Click()
{
    hide();
    emit closedByUser();
}

void frmDefault::Dir1_Change(const QString& path)
{
    m_pathBox->setText(path);
}
