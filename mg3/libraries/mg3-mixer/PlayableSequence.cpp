#include "PlayableSequence.h"

PlayableSequence::~PlayableSequence() = default;

RecordableSequence::~RecordableSequence() = default;
OtherPlayableSequence::~OtherPlayableSequence() = default;
