#pragma once

#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>

class MarigoldProject;

/*! One snapshot inside an undo state: some part of the engine's copy of its own data, which it
 knows how to put back. Undo states hold one per registered extension type; all calls run on the
 main thread. */
class UndoStateExtension
{
public:
    virtual ~UndoStateExtension();

    //! Puts the snapshot back into the project; a snapshot may be restored any number of times
    virtual void RestoreInto(MarigoldProject& project) = 0;

    //! Whether the snapshot may be restored now (for example not while tracks are recording)
    virtual bool AllowsUndoRedo(MarigoldProject& project) const;
};

//! The process-wide table of factories that capture an undo state's extensions
struct UndoStateExtensionRegistry
{
    //! May answer an empty pointer: the state then holds an empty entry of that type
    using Factory = std::function<std::shared_ptr<UndoStateExtension>(MarigoldProject&)>;
    using Factories = std::unordered_map<std::type_index, Factory>;

    //! Created on first use; its order is the hash table's, no registration order
    static Factories& GetFactories();

    //! Registers at static initialisation; a type registered already keeps its first factory
    struct Entry
    {
        Entry(std::type_index type, Factory factory);
    };
};
