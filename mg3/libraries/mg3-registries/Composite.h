#pragma once

#include <memory>
#include <utility>
#include <vector>

//! A component that owns an ordered list of child components
namespace Composite {

template<typename Component, typename ComponentPointer, typename... ComponentArgs>
class Base : public Component
{
public:
    using value_type = ComponentPointer;
    using Items = std::vector<ComponentPointer>;

    explicit Base(ComponentArgs... args)
        : Component { std::forward<ComponentArgs>(args)... }
    { }
    Base(const Base&) = delete;
    Base& operator=(const Base&) = delete;

    // Children go in the order they were added.
    ~Base() override
    {
        for (auto& item : mItems)
            item.reset();
    }

    auto begin() const { return mItems.begin(); }
    auto end() const { return mItems.end(); }
    auto begin() { return mItems.begin(); }
    auto end() { return mItems.end(); }
    size_t size() const { return mItems.size(); }
    bool empty() const { return mItems.empty(); }

    void push_back(ComponentPointer item) { mItems.push_back(std::move(item)); }
    auto insert(typename Items::const_iterator position, ComponentPointer item)
    {
        return mItems.insert(position, std::move(item));
    }

protected:
    Items mItems;
};

//! Lets a derived composite be built from its own arguments followed by its children
template<typename BaseType, typename Derived, typename... BaseArgs>
class Builder : public BaseType
{
public:
    template<typename... Children>
    explicit Builder(BaseArgs... args, Children&&... children)
        : BaseType { std::forward<BaseArgs>(args)... }
    {
        (this->push_back(std::forward<Children>(children)), ...);
    }
};

//! Adds a record of extra data to a composite
template<typename BaseType, typename Extra, typename... BaseArgs>
class Extension : public BaseType, public Extra
{
public:
    template<typename... Children>
    Extension(BaseArgs... args, Extra extra, Children&&... children)
        : BaseType { std::forward<BaseArgs>(args)..., std::forward<Children>(children)... }
        , Extra { std::move(extra) }
    { }
};

} // namespace Composite
