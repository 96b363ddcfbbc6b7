#include "platform/speech_recogniser.h"

namespace {
SpeechRecogniser* g_speechRecogniser = nullptr;
}

// No desktop build carries a recogniser of its own; a phone build installs its platform's one at start.
SpeechRecogniser* SpeechRecogniser::shared() { return g_speechRecogniser; }

void SpeechRecogniser::setShared(SpeechRecogniser* recogniser) { g_speechRecogniser = recogniser; }
