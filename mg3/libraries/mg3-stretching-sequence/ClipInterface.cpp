#include "ClipInterface.h"

ClipTimes::~ClipTimes() = default;

ClipInterface::~ClipInterface() = default;
