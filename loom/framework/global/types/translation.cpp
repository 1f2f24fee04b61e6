#include "translation.h"

#include <QCoreApplication>

using namespace loom;

QString loom::translateToQString(const char* context, const char* text, const char* disambiguation, int n)
{
    return QCoreApplication::translate(context, text, disambiguation, n);
}

QString loom::translateToQString(const char* context, const String& text, const String& disambiguation, int n)
{
    const ByteArray utf8 = text.toUtf8();
    const ByteArray disambiguationUtf8 = disambiguation.toUtf8();
    return QCoreApplication::translate(
        context, utf8.constChar(), disambiguation.isEmpty() ? nullptr : disambiguationUtf8.constChar(), n);
}

String loom::translate(const char* context, const char* text, const char* disambiguation, int n)
{
    return String::fromQString(translateToQString(context, text, disambiguation, n));
}

String loom::translate(const char* context, const String& text, const char* disambiguation, int n)
{
    const ByteArray utf8 = text.toUtf8();
    return String::fromQString(translateToQString(context, utf8.constChar(), disambiguation, n));
}

String loom::translate(const char* context, const String& text, const String& disambiguation, int n)
{
    return String::fromQString(translateToQString(context, text, disambiguation, n));
}

std::string loom::translateToStdString(const char* context, const char* text, const char* disambiguation, int n)
{
    return translate(context, text, disambiguation, n).toStdString();
}

std::string loom::translateToStdString(const char* context, const String& text, const String& disambiguation, int n)
{
    return translate(context, text, disambiguation, n).toStdString();
}
