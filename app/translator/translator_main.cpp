// quellmoor-translator: the translation companion the client starts on this computer.
//   quellmoor-translator [--port N] [--language CODE=ID ...]
// It listens on 127.0.0.1 only (port 28888 unless told) and translates with Apertium, found on
// PATH; without Apertium every text comes back as it was.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "app/translator/translation_server.h"
#include "platform/process.h"

int main(int argc, char** argv) {
    uint16_t port = 28888;
    std::map<uint8_t, std::string> languages;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i], value = argv[i + 1];
        if (option == "--port") {
            const long number = std::strtol(value.c_str(), nullptr, 10);
            if (number > 0 && number < 65536) port = static_cast<uint16_t>(number);
        } else if (option == "--language") {
            const size_t equals = value.find('=');
            const long id =
                equals == std::string::npos ? -1 : std::strtol(value.c_str() + equals + 1, nullptr, 10);
            if (equals == 3 && id >= 0 && id < 256) languages[static_cast<uint8_t>(id)] = value.substr(0, 3);
        }
    }
    const std::string apertium = platform::FindProgramOnPath("apertium");
    CTranslationCompanion companion(languages, [apertium](std::string_view pair, const std::u16string& text) {
        return TranslateWithApertium(apertium, pair, text);
    });
    if (!companion.Listen(port)) {
        std::fprintf(stderr, "quellmoor-translator: port %u is taken\n", static_cast<unsigned>(port));
        return 1;
    }
    for (;;)
        companion.Poll(1000);
}
