#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace widgets {
class DirectoryListBox;
}

// "Default Values": a directory list with the full path of the directory
// it shows. Informative only: nothing reads the directory chosen here.
// "Close" (or Escape) hides the window with its contents; the close box
// destroys it.
class frmDefault : public QWidget
{
    Q_OBJECT
public:
    static constexpr char kTamsgroveDirectory[] = R"(C:\tgapps\tgprod\ecosystems\air\ventorium)";

    explicit frmDefault(QWidget* parent = nullptr);

    // Shown not modal, contents as they are.
    void showAsItIs();
    // Text1 first takes the path of the directory the list shows.
    void showWithPresentDirectory();

signals:
    // The user closed the window, by "Close" or by the close box.
    void closedByUser();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Command1_Click();
    void Command2_Click();
    void Dir1_Change(const QString& path);

    QLabel* m_pathLabel = nullptr;
    QLineEdit* m_pathBox = nullptr;
    widgets::DirectoryListBox* m_folderList = nullptr;
    QPushButton* m_tamsgroveButton = nullptr;
    QPushButton* m_closeButton = nullptr;
};
