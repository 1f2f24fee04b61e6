#pragma once

#include "MarigoldException.h"

//! An invariant of the engine failed; shown as an internal error with the source position
class InconsistencyException final : public MessageBoxException
{
public:
    InconsistencyException(const char* function, const char* file, unsigned line);

    //! "Internal error at <path below src/> line <n>." and where to report it
    TranslatableString MessageText() const override;

    const char* Function() const { return mFunction; }
    const char* File() const { return mFile; }
    unsigned Line() const { return mLine; }

private:
    const char* mFunction;
    const char* mFile;
    unsigned mLine;
};

#define THROW_INCONSISTENCY_EXCEPTION throw InconsistencyException(__func__, __FILE__, __LINE__)
