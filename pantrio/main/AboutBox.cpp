/*
 * Builds the about dialog entirely in code: a painted picture, the product name and version, a
 * sunken panel with the attribution, and a Close button. The constructor creates the widgets first
 * and then nests the layouts around them. Qt's parent-child ownership frees them, so the
 * destructor has nothing to do.
 */
#include "pantrio/main/AboutBox.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

/** The program's picture: a pantry shelf with jars, drawn so that nothing is loaded. */
QPixmap pantryPicture()
{
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x6d, 0x4c, 0x41));
    p.drawRect(4, 26, 56, 4);
    p.drawRect(4, 54, 56, 4);
    const QColor jars[] = { QColor(0xe5, 0x73, 0x73), QColor(0xff, 0xb7, 0x4d),
        QColor(0x81, 0xc7, 0x84), QColor(0x64, 0xb5, 0xf6) };
    // Jars start 13 apart (x = 8, 21, 34, 47). Upper jars alternate in height but stand on the
    // shelf at y = 26: 12 + 14 for even i, 10 + 16 for odd. The lower row ends at 38 + 16 = 54,
    // the second shelf, and takes the colours in reverse order.
    for (int i = 0; i < 4; ++i) {
        p.setBrush(jars[i]);
        p.drawRoundedRect(QRectF(8 + i * 13, i % 2 ? 10 : 12, 10, i % 2 ? 16 : 14), 2, 2);
        p.setBrush(jars[3 - i]);
        p.drawRoundedRect(QRectF(8 + i * 13, 38, 10, 16), 2, 2);
    }
    return pixmap;
}

} // namespace

AboutBox::AboutBox(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(tr("About..."));

    ProgramIcon = new QLabel(this);
    ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
    ProgramIcon->setPixmap(pantryPicture());
    ProductName = new QLabel(tr("Brovane Pantrio Plug-In"), this);
    ProductName->setObjectName(QStringLiteral("ProductName"));
    QFont bold = ProductName->font();
    bold.setBold(true);
    // The size is scaled from the label's own font, so it follows the desktop's setting: 10 points
    // become 12.
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    ProductName->setFont(bold);
    Version = new QLabel(tr("Version 1.0.2.1"), this);
    Version->setObjectName(QStringLiteral("Version"));

    auto* attributionPanel = new QFrame(this);
    attributionPanel->setObjectName(QStringLiteral("pnlAttribution"));
    attributionPanel->setFrameShape(QFrame::StyledPanel);
    attributionPanel->setFrameShadow(QFrame::Sunken);
    Attribution = new QLabel(tr("Date entry and the century rule for typed dates are built on "
                                "the Qt toolkit's calendar routines (QDate, QLocale)."),
        attributionPanel);
    Attribution->setObjectName(QStringLiteral("Attribution"));
    Attribution->setWordWrap(true);
    auto* attributionLayout = new QVBoxLayout(attributionPanel);
    attributionLayout->addWidget(Attribution);

    btnClose = new QPushButton(tr("&Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    // As the default button, Close also answers the Enter key.
    btnClose->setDefault(true);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);

    auto* names = new QVBoxLayout;
    names->addWidget(ProductName);
    names->addWidget(Version);
    names->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(ProgramIcon, 0, Qt::AlignTop);
    top->addSpacing(12);
    top->addLayout(names, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnClose);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(attributionPanel);
    layout->addLayout(buttons);
    // The attribution wraps, so without a minimum the dialog could become narrow and tall.
    setMinimumWidth(340);
}

AboutBox::~AboutBox() = default;
