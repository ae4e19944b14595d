// "speech.mul": the speech keywords, big-endian {id, length, text} records.
#include "tools/make_install/byte_writer.h"
#include "tools/make_install/install_writer.h"

std::vector<uint8_t> EncodeSpeechKeywords(std::span<const SpeechKeywordRecord> records) {
    std::vector<uint8_t> file;
    for (const SpeechKeywordRecord& record : records) {
        const auto length = static_cast<uint16_t>(record.pattern.size());
        file.push_back(static_cast<uint8_t>(record.id >> 8));
        file.push_back(static_cast<uint8_t>(record.id));
        file.push_back(static_cast<uint8_t>(length >> 8));
        file.push_back(static_cast<uint8_t>(length));
        file.insert(file.end(), record.pattern.begin(), record.pattern.end());
    }
    return file;
}

bool WriteSpeechFile(const std::filesystem::path& dir) {
    // A few keywords of each pattern kind: whole text, prefix, suffix and word.
    const SpeechKeywordRecord records[] = {
        {0x0000, "*guards*"}, {0x0002, "bank*"}, {0x0002, "*bank*"},       {0x0003, "*balance*"},
        {0x0010, "hello"},    {0x0011, "*hail"}, {0x0016, "*vendor buy*"}, {0x003C, "*train*"},
    };
    return WriteFileBytes(dir / "speech.mul", EncodeSpeechKeywords(records));
}
