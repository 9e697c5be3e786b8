#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

/** The about box: program name, version, an image and the attribution of the date routines. */
class AboutBox : public QDialog {
    Q_OBJECT
public:
    explicit AboutBox(QWidget* parent = nullptr);
    ~AboutBox() override;

    QLabel* ProgramIcon = nullptr;
    QLabel* ProductName = nullptr;
    QLabel* Version = nullptr;
    QLabel* Attribution = nullptr;
    QPushButton* btnClose = nullptr;
};
