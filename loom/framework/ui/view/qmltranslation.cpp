#include "framework/ui/view/qmltranslation.h"

#include <QCoreApplication>

using namespace loom::ui;

QmlTranslation::QmlTranslation(QObject* parent)
    : QObject(parent)
{ }

QString QmlTranslation::translate(const QString& context, const QString& text, const QString& disambiguation, int n) const
{
    const QByteArray contextUtf8 = context.toUtf8();
    const QByteArray textUtf8 = text.toUtf8();
    const QByteArray disambiguationUtf8 = disambiguation.toUtf8();
    return QCoreApplication::translate(contextUtf8.constData(), textUtf8.constData(),
        disambiguation.isEmpty() ? nullptr : disambiguationUtf8.constData(), n);
}
