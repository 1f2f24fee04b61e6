#pragma once

#include <QString>

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

class wxString;

//! The engine's translatable text: a message in a translation context, translated only when shown.
//! A null context marks verbatim text, which is never translated.
class TranslatableString
{
public:
    //! One argument, substituted for the lowest-numbered %N marker still present.
    class IArg
    {
    public:
        virtual ~IArg() = default;
        virtual QString apply(const QString& text) const = 0;
        //! For untranslated rendering; only arguments that are texts themselves differ.
        virtual QString applyUntranslated(const QString& text) const { return apply(text); }
        virtual bool equals(const IArg& other) const = 0;
    };

    template<typename T>
    class Arg;

    using ArgPtr = std::shared_ptr<IArg>;

    struct Piece
    {
        std::shared_ptr<const TranslatableString> text;
        QString separator;
    };

    TranslatableString() = default;
    //! `text` is UTF-8; pass a null context for verbatim text.
    TranslatableString(const char* context, const char* text, const char* disambiguation = nullptr, int n = -1);
    TranslatableString(const char* context, const QString& text, const char* disambiguation = nullptr, int n = -1);

    TranslatableString(const TranslatableString&) = default;
    TranslatableString(TranslatableString&&) noexcept = default;
    TranslatableString& operator=(const TranslatableString&) = default;
    TranslatableString& operator=(TranslatableString&&) noexcept = default;
    ~TranslatableString() = default;

    //! Verbatim text, shown as it is.
    static TranslatableString Verbatim(const wxString& text);
    static TranslatableString Verbatim(const QString& text);

    const char* context() const { return m_context; }
    const QString& message() const { return m_message; }
    const char* disambiguation() const { return m_disambiguation; }
    int pluralCount() const { return m_n; }
    const std::vector<ArgPtr>& args() const { return m_args; }
    const std::vector<Piece>& pieces() const { return m_pieces; }

    bool isVerbatim() const { return m_context == nullptr; }
    //! A text counts as empty when its message has no characters.
    bool isEmpty() const { return m_message.isEmpty(); }

    //! Translated text with the arguments applied and the joined pieces appended.
    QString translation() const;
    //! The same without any translation.
    QString untranslated() const;
    wxString TranslatedWxString() const;
    wxString UntranslatedWxString() const;

    template<typename T>
    TranslatableString AddArg(const T& value) const;

    TranslatableString AddIntArg(int value) const;
    TranslatableString AddUIntArg(unsigned int value) const;
    TranslatableString AddULongArg(unsigned long value) const;
    TranslatableString AddDoubleArg(double value) const;
    TranslatableString AddStringArg(const QString& value) const;
    TranslatableString AddWxStringArg(const wxString& value) const;
    TranslatableString AddTranslatableArg(const TranslatableString& value) const;
    //! Formatting with one text argument.
    TranslatableString WithWxStringArgs(const wxString& value) const { return AddWxStringArg(value); }

    //! A copy of `first` with `second` appended after `separator`; each part is translated on its own.
    static TranslatableString JoinedWith(
        const TranslatableString& first, const TranslatableString& second, const QString& separator = {});
    TranslatableString& Join(const TranslatableString& other, const QString& separator = {});

    bool operator==(const TranslatableString& other) const;
    bool operator!=(const TranslatableString& other) const { return !(*this == other); }

private:
    QString render(bool translate) const;

    const char* m_context = nullptr;
    QString m_message;
    const char* m_disambiguation = nullptr;
    int m_n = -1;
    std::vector<ArgPtr> m_args;
    std::vector<Piece> m_pieces;
};

template<typename T>
class TranslatableString::Arg : public TranslatableString::IArg
{
public:
    explicit Arg(T value)
        : m_value(std::move(value))
    { }

    const T& value() const { return m_value; }

    QString apply(const QString& text) const override
    {
        if constexpr (std::is_same_v<T, TranslatableString>) {
            return text.arg(m_value.translation());
        } else if constexpr (std::is_same_v<T, double>) {
            return text.arg(m_value, 0, 'g', -1);
        } else {
            // No field width, space fill: the plain decimal or text.
            return text.arg(m_value);
        }
    }

    QString applyUntranslated(const QString& text) const override
    {
        if constexpr (std::is_same_v<T, TranslatableString>) {
            return text.arg(m_value.untranslated());
        } else {
            return apply(text);
        }
    }

    bool equals(const IArg& other) const override
    {
        auto typed = dynamic_cast<const Arg*>(&other);
        return typed && typed->m_value == m_value;
    }

private:
    T m_value;
};

template<typename T>
TranslatableString TranslatableString::AddArg(const T& value) const
{
    TranslatableString result = *this;
    result.m_args.push_back(std::make_shared<Arg<T>>(value));
    return result;
}
