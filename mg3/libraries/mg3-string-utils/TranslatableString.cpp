#include "TranslatableString.h"

#include "CodeConversions.h"

#include <QCoreApplication>

#include <cstring>

#include <wx/string.h>

TranslatableString::TranslatableString(const char* context, const char* text, const char* disambiguation, int n)
    : m_context(context)
    , m_message(QString::fromUtf8(text ? text : ""))
    , m_disambiguation(disambiguation)
    , m_n(n)
{ }

TranslatableString::TranslatableString(const char* context, const QString& text, const char* disambiguation, int n)
    : m_context(context)
    , m_message(text)
    , m_disambiguation(disambiguation)
    , m_n(n)
{ }

TranslatableString TranslatableString::Verbatim(const wxString& text)
{
    return TranslatableString(nullptr, QString::fromStdString(Utf8FromWxString(text)));
}

TranslatableString TranslatableString::Verbatim(const QString& text)
{
    return TranslatableString(nullptr, text);
}

QString TranslatableString::render(bool translate) const
{
    QString text;
    if (translate && m_context) {
        const QByteArray source = m_message.toUtf8();
        text = QCoreApplication::translate(m_context, source.constData(), m_disambiguation, m_n);
    } else {
        text = m_message;
    }
    for (const ArgPtr& arg : m_args) {
        if (arg) {
            text = translate ? arg->apply(text) : arg->applyUntranslated(text);
        }
    }
    for (const Piece& piece : m_pieces) {
        text += piece.separator;
        if (piece.text) {
            text += piece.text->render(translate);
        }
    }
    return text;
}

QString TranslatableString::translation() const
{
    return render(true);
}

QString TranslatableString::untranslated() const
{
    return render(false);
}

wxString TranslatableString::TranslatedWxString() const
{
    return WxStringFromUtf8(translation().toStdString());
}

wxString TranslatableString::UntranslatedWxString() const
{
    return WxStringFromUtf8(untranslated().toStdString());
}

TranslatableString TranslatableString::AddIntArg(int value) const
{
    return AddArg(value);
}

TranslatableString TranslatableString::AddUIntArg(unsigned int value) const
{
    return AddArg(value);
}

TranslatableString TranslatableString::AddULongArg(unsigned long value) const
{
    return AddArg(value);
}

TranslatableString TranslatableString::AddDoubleArg(double value) const
{
    return AddArg(value);
}

TranslatableString TranslatableString::AddStringArg(const QString& value) const
{
    return AddArg(value);
}

TranslatableString TranslatableString::AddWxStringArg(const wxString& value) const
{
    return AddArg(QString::fromStdString(Utf8FromWxString(value)));
}

TranslatableString TranslatableString::AddTranslatableArg(const TranslatableString& value) const
{
    return AddArg(value);
}

TranslatableString TranslatableString::JoinedWith(
    const TranslatableString& first, const TranslatableString& second, const QString& separator)
{
    TranslatableString result = first;
    result.Join(second, separator);
    return result;
}

TranslatableString& TranslatableString::Join(const TranslatableString& other, const QString& separator)
{
    m_pieces.push_back({ std::make_shared<const TranslatableString>(other), separator });
    return *this;
}

static bool sameCString(const char* a, const char* b)
{
    if (a == b) {
        return true;
    }
    if (!a || !b) {
        return false;
    }
    return std::strcmp(a, b) == 0;
}

bool TranslatableString::operator==(const TranslatableString& other) const
{
    if (!sameCString(m_context, other.m_context) || m_message != other.m_message
        || !sameCString(m_disambiguation, other.m_disambiguation) || m_n != other.m_n
        || m_args.size() != other.m_args.size() || m_pieces.size() != other.m_pieces.size()) {
        return false;
    }
    for (size_t i = 0; i < m_args.size(); ++i) {
        const ArgPtr& a = m_args[i];
        const ArgPtr& b = other.m_args[i];
        if (a != b && (!a || !b || !a->equals(*b))) {
            return false;
        }
    }
    for (size_t i = 0; i < m_pieces.size(); ++i) {
        const Piece& a = m_pieces[i];
        const Piece& b = other.m_pieces[i];
        if (a.separator != b.separator) {
            return false;
        }
        if (a.text != b.text && (!a.text || !b.text || !(*a.text == *b.text))) {
            return false;
        }
    }
    return true;
}
