// The speech translation client.
#pragma once

void PollTranslationClient();
