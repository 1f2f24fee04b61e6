#pragma once

#include <memory>
#include <string>
#include <vector>

namespace loom::actions {
using ActionCode = std::string;

// The typed arguments of a dispatched action, by position.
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
        setArg(m_args.size(), value);
    }

    // The argument at i, or a default value when there is none of that type there.
    template<typename T>
    T arg(size_t i = 0) const
    {
        if (i >= m_args.size()) {
            return T();
        }
        const auto* a = dynamic_cast<const Arg<T>*>(m_args[i].get());
        return a ? a->value : T();
    }

    size_t count() const { return m_args.size(); }
    bool empty() const { return m_args.empty(); }

private:
    std::vector<std::shared_ptr<IArg>> m_args;
};
} // namespace loom::actions
