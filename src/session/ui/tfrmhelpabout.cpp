/*
 * Builds the fixed-size "关于软件" dialog. It stacks a large bold program name, the build text from
 * BuildText, a short description naming the running Qt version, and one default OK button that
 * accepts the dialog.
 */
#include "session/ui/tfrmhelpabout.h"

#include "store/helpers.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qelvar {

TFrmHelpAbout::TFrmHelpAbout(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrmHelpAbout"));
    setWindowTitle(QStringLiteral("关于软件"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto *name = new QLabel(QStringLiteral("Qelvar服装生产管理系统"), this);
    QFont big = name->font();
    // The name font is the dialog's default enlarged by six points and made bold, so the name
    // stands out above the build line.
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    name->setFont(big);
    name->setAlignment(Qt::AlignCenter);
    auto *build = new QLabel(QStringLiteral("版本号：%1").arg(BuildText()), this);
    build->setObjectName(QStringLiteral("LblBuild"));
    build->setAlignment(Qt::AlignCenter);
    auto *about = new QLabel(QStringLiteral("服装厂的登记、单据、库存、货款、计件和工资管理。\n"
                                            "基于 Qt %1。")
                                 .arg(QString::fromLatin1(qVersion())),
                             this);
    about->setAlignment(Qt::AlignCenter);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(30, 20, 30, 12);
    layout->addWidget(name);
    layout->addWidget(build);
    layout->addSpacing(10);
    layout->addWidget(about);
    layout->addSpacing(10);
    layout->addWidget(buttons);
    // Taken only after every widget is in the layout, so the dialog is frozen at exactly the size
    // its labels need and cannot be resized by the user.
    setFixedSize(sizeHint());
}

} // namespace qelvar
