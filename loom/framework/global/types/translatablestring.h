#pragma once

#include <memory>
#include <vector>

#include <QString>

#include "framework/global/types/string.h"

namespace loom {
// A user-visible title kept untranslated until it is shown. Its source text marks the keyboard mnemonic
// with "&" ("&&" for a literal ampersand); arguments fill "%1", "%2", ... in order.
class TranslatableString
{
public:
    struct IArg
    {
        virtual ~IArg() = default;
        virtual QString apply(const QString& text) const = 0;
    };

    template<class T>
    struct Arg : public IArg
    {
        explicit Arg(const T& value)
            : value(value)
        { }
        QString apply(const QString& text) const override { return text.arg(value); }
        T value;
    };

    TranslatableString() = default;
    // A null or empty context leaves the text untranslated.
    TranslatableString(const char* context, const String& text, const char* disambiguation = nullptr, int n = -1);

    static TranslatableString untranslatable(const String& text) { return TranslatableString(nullptr, text); }

    const char* context() const { return m_context; }
    const String& text() const { return m_text; }
    const char* disambiguation() const { return m_disambiguation; }
    int pluralCount() const { return m_n; }
    bool isEmpty() const { return m_text.isEmpty(); }

    template<class... Args>
    TranslatableString arg(const Args&... values) const
    {
        TranslatableString result = *this;
        (result.m_args.push_back(std::make_shared<Arg<Args>>(values)), ...);
        return result;
    }

    // The translated text with its arguments applied and its mnemonic markers removed.
    QString render() const;
    // The same with the mnemonic letter underlined in rich text.
    QString renderWithMnemonicUnderline() const;

private:
    QString translatedWithArgs() const;

    const char* m_context = nullptr;
    String m_text;
    const char* m_disambiguation = nullptr;
    int m_n = -1;
    std::vector<std::shared_ptr<IArg>> m_args;
};

template<>
struct TranslatableString::Arg<String> : public TranslatableString::IArg
{
    explicit Arg(const String& value)
        : value(value)
    { }
    QString apply(const QString& text) const override { return text.arg(value.toQString()); }
    String value;
};

// Removes every mnemonic marker ("&x" gives "x", "&&" gives "&", a trailing "&" goes); with underline the
// marked letter is wrapped in "<u>" and "</u>". A text shorter than two characters is returned unchanged.
QString processMnemonic(const QString& text, bool withUnderline);
} // namespace loom
