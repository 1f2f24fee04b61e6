#include "PlayableSequence.h"

PlayableSequence::~PlayableSequence() = default;

RecordableSequence::~RecordableSequence() = default;
