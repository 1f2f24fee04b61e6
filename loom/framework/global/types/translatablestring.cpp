#include "translatablestring.h"

#include "framework/global/types/translation.h"

using namespace loom;

TranslatableString::TranslatableString(const char* context, const String& text, const char* disambiguation, int n)
    : m_context(context)
    , m_text(text)
    , m_disambiguation(disambiguation)
    , m_n(n)
{ }

QString TranslatableString::translatedWithArgs() const
{
    if (m_text.isEmpty()) {
        return QString();
    }

    QString result;
    if (m_context && m_context[0] != '\0') {
        const std::string source = m_text.toStdString();
        result = translateToQString(m_context, source.c_str(), m_disambiguation, m_n);
    } else {
        result = m_text.toQString();
    }

    for (const std::shared_ptr<IArg>& arg : m_args) {
        result = arg->apply(result);
    }
    return result;
}

QString TranslatableString::render() const
{
    return processMnemonic(translatedWithArgs(), false);
}

QString TranslatableString::renderWithMnemonicUnderline() const
{
    return processMnemonic(translatedWithArgs(), true);
}

QString loom::processMnemonic(const QString& text, bool withUnderline)
{
    if (text.size() < 2) {
        return text;
    }

    QString result;
    result.reserve(text.size() + (withUnderline ? 7 : 0));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'&') {
            result.append(c);
            continue;
        }
        if (i + 1 == text.size()) {
            break;
        }
        const QChar next = text.at(++i);
        if (next == u'&') {
            result.append(next);
        } else if (withUnderline) {
            result.append(u"<u>").append(next).append(u"</u>");
        } else {
            result.append(next);
        }
    }
    return result;
}
