#include "community/translation.h"

void PollTranslationClient() {}
