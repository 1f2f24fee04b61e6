#include "testdialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>

namespace loom::interactive {
TestDialog::TestDialog(QWidget* parent)
    : loom::ui::WidgetDialog(parent)
{
    if (objectName().isEmpty()) {
        setObjectName("TestDialog");
    }
    resize(400, 300);
    setWindowTitle("TestDialog");

    auto* grid = new QGridLayout(this);
    grid->setObjectName("gridLayout");

    auto* label = new QLabel("Hello from QDialog!!!", this);
    label->setObjectName("label");
    label->setAlignment(Qt::AlignCenter);
    grid->addWidget(label, 0, 0);

    m_testParam = new QLabel("Test param", this);
    m_testParam->setObjectName("labelTestParam");
    m_testParam->setAlignment(Qt::AlignCenter);
    grid->addWidget(m_testParam, 1, 0);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    buttons->setObjectName("buttonBox");
    grid->addWidget(buttons, 2, 0);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void TestDialog::setTitle(const QString& title)
{
    if (m_title == title) {
        return;
    }
    m_title = title;
    m_testParam->setText(title);
    emit titleChanged(title);
}
} // namespace loom::interactive
