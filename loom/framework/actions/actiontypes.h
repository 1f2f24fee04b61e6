#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/global/types/uri.h"

namespace loom::actions {
using ActionCode = std::string;
using ActionCodeList = std::vector<ActionCode>;

// An action addressed as a URI with parameters, e.g. "action://diagnostic/actions/query_params2?param1=val1".
using ActionQuery = UriQuery;

// The typed arguments of a dispatched action, by position. Copies share the argument objects.
class ActionData
{
public:
    struct IArg
    {
        virtual ~IArg() = default;
    };

    template<typename T>
    struct Arg : public IArg
    {
        explicit Arg(const T& value)
            : value(value)
        { }
        T value;
    };

    template<typename... Args>
    static ActionData make_arg(const Args&... args)
    {
        ActionData data;
        (data.append(args), ...);
        return data;
    }

    // Inserts before the element at index; the ones from there on move one place back.
    template<typename T>
    void insertArg(size_t index, const T& value)
    {
        const size_t at = index < m_args.size() ? index : m_args.size();
        m_args.insert(m_args.begin() + static_cast<std::ptrdiff_t>(at), std::make_shared<Arg<T>>(value));
    }

    template<typename T>
    void setArg(size_t i, const T& value)
    {
        if (m_args.size() <= i) {
            m_args.resize(i + 1);
        }
        m_args[i] = std::make_shared<Arg<T>>(value);
    }

    template<typename T>
    void append(const T& value)
    {
        m_args.push_back(std::make_shared<Arg<T>>(value));
    }

    // The argument at i; a default value when the index is past the end, the element is empty or it holds
    // another type, so a caller's mistake never reads foreign memory.
    template<typename T>
    T argAt(size_t i) const
    {
        if (i >= m_args.size()) {
            return T();
        }
        const auto* a = dynamic_cast<const Arg<T>*>(m_args[i].get());
        return a ? a->value : T();
    }

    template<typename T>
    T arg(size_t i = 0) const
    {
        return argAt<T>(i);
    }

    size_t count() const { return m_args.size(); }
    bool empty() const { return m_args.empty(); }

private:
    std::vector<std::shared_ptr<IArg>> m_args;
};
} // namespace loom::actions
