#include "appshell/view/loadingscreenview.h"

#include <QCoreApplication>
#include <QLinearGradient>
#include <QPainter>

using namespace mg::appshell;

namespace {
constexpr int WIDTH = 800;
constexpr int HEIGHT = 380;
} // namespace

LoadingScreenView::LoadingScreenView(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    resize(WIDTH, HEIGHT);
}

void LoadingScreenView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    QLinearGradient gradient(0, 0, width(), height());
    gradient.setColorAt(0, QColor("#f2a900"));
    gradient.setColorAt(1, QColor("#c96a00"));
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawRoundedRect(rect(), 12, 12);

    painter.setPen(Qt::white);
    QFont title = font();
    title.setPixelSize(56);
    title.setBold(true);
    painter.setFont(title);
    const QString version = QCoreApplication::applicationVersion();
    const QString major = version.section('.', 0, 0);
    painter.drawText(rect().adjusted(48, 0, -48, -60), Qt::AlignLeft | Qt::AlignVCenter, "Marigold " + major);

    QFont small = font();
    small.setPixelSize(16);
    painter.setFont(small);
    painter.drawText(rect().adjusted(48, 0, -48, -32), Qt::AlignLeft | Qt::AlignBottom, version);
}
