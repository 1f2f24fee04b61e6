#include "colorpickermodel.h"

#include "brio/logger/log.h"
#include "framework/global/modularity/ioc.h"

using namespace loom::uicomponents;

ColorPickerModel::ColorPickerModel(QObject* parent)
    : QObject(parent)
    , Contextable(loom::modularity::iocCtxForQmlObject(this))
{
}

void ColorPickerModel::selectColor(const QColor& currentColor, bool allowAlpha)
{
    auto service = interactive();
    if (!service) {
        LOGE() << "no interactive service";
        emit selectRejected();
        return;
    }
    service->selectColor(Color(currentColor), std::string(), allowAlpha)
        .onResolve(this, [this](const Color& color) { emit colorSelected(color.toQColor()); })
        .onReject(this, [this](int code, const std::string& msg) {
            LOGD() << "select color rejected, err code: " << code << ", msg: " << msg;
            emit selectRejected();
        });
}
