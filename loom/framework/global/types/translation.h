#pragma once

#include <string>

#include <QString>

#include "framework/global/types/string.h"

namespace loom {
// User-visible text through Qt's installed translators; a text no translator knows comes back unchanged.
// A plural count of -1 means the text has no plural form; otherwise Qt fills "%n" with it.
String translate(const char* context, const char* text, const char* disambiguation = nullptr, int n = -1);
String translate(const char* context, const String& text, const char* disambiguation = nullptr, int n = -1);
// An empty disambiguation means none.
String translate(const char* context, const String& text, const String& disambiguation, int n = -1);

QString translateToQString(const char* context, const char* text, const char* disambiguation = nullptr, int n = -1);
QString translateToQString(
    const char* context, const String& text, const String& disambiguation = String(), int n = -1);

std::string translateToStdString(
    const char* context, const char* text, const char* disambiguation = nullptr, int n = -1);
std::string translateToStdString(
    const char* context, const String& text, const String& disambiguation = String(), int n = -1);
} // namespace loom
