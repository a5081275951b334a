#include "ui/dialogs/frmDefault.h"

#include "ui/dialogs/DirectoryListBox.h"
#include "ui/dialogs/DriveLetterPath.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace {

// Places are kept in twips; 15 twips make one device-independent pixel.
QRect FromTwips(int left, int top, int width, int height)
{
    return {left / 15, top / 15, width / 15, height / 15};
}

const QColor kLightGreen(128, 255, 128);

template<typename Control>
Control* Place(Control* control, const char* name, const QRect& place)
{
    control->setObjectName(QLatin1String(name));
    control->setGeometry(place);
    return control;
}

} // namespace

frmDefault::frmDefault(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmDefault"));
    setWindowTitle(QStringLiteral("Default Values"));
    setAttribute(Qt::WA_DeleteOnClose);

    // Only the window's own background role is set, so the list, the text
    // box and the buttons keep the toolkit's colours.
    QPalette green = palette();
    green.setColor(QPalette::Window, kLightGreen);
    setPalette(green);
    setAutoFillBackground(true);

    m_label1 = Place(new QLabel(QStringLiteral("Default directory (path) for the software:"), this), "Label1",
                     FromTwips(360, 240, 4095, 255));
    m_label1->setAutoFillBackground(true);
    QFont labelFont(QStringLiteral("MS Sans Serif"));
    labelFont.setPointSizeF(9.75);
    labelFont.setBold(true);
    m_label1->setFont(labelFont);

    m_text1 = Place(new QLineEdit(QStringLiteral("Text1"), this), "Text1", FromTwips(480, 600, 3855, 285));
    m_dir1 = Place(new DirectoryListBox(this), "Dir1", FromTwips(480, 1080, 2175, 1890));
    m_command1 = Place(new QPushButton(QStringLiteral("Default for Tamsgrove"), this), "Command1",
                       FromTwips(3000, 1320, 1455, 495));
    m_command2 = Place(new QPushButton(QStringLiteral("Close"), this), "Command2", FromTwips(3120, 2280, 1215, 495));

    connect(m_dir1, &DirectoryListBox::pathChanged, this, &frmDefault::Dir1_Change);
    connect(m_command1, &QPushButton::clicked, this, &frmDefault::Command1_Click);
    connect(m_command2, &QPushButton::clicked, this, &frmDefault::Command2_Click);

    QRect place(QPoint(), QSize(4680 / 15, 3195 / 15));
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
    m_text1->setText(m_dir1->path());
    showAsItIs();
}

void frmDefault::closeEvent(QCloseEvent* event)
{
    event->accept();
    emit closedByUser();
}

void frmDefault::Command1_Click()
{
    // A preset that is not on this machine leaves the list where it is.
    m_dir1->setPath(LocalPathForDrivePath(QString::fromLatin1(kTamsgroveDirectory)));
}

void frmDefault::Command2_Click()
{
    hide();
    emit closedByUser();
}

void frmDefault::Dir1_Change(const QString& path)
{
    m_text1->setText(path);
}
