#pragma once

#include <QWidget>

namespace mg::appshell {
// What the splash screen shows while the first window loads: the application's name and version.
class LoadingScreenView : public QWidget
{
    Q_OBJECT

public:
    explicit LoadingScreenView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
} // namespace mg::appshell
