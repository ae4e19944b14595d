// The help index "helpindx.dat": a dozen topics of the synthetic installation with nested lists
// of related topics, two hidden topics (one the house tool bar's), comments and a line that only adds related
// topics. The titles, keywords and texts are the cliloc texts kHelpClilocFirst + 3 (n - 1) onward.
#include "tools/make_install/byte_writer.h"
#include "tools/make_install/install_writer.h"

std::string SyntheticHelpIndex() {
    std::string text = "# The help topics: id, title, keywords, text, then related topics.\n"
                       "# An '@' first hides a topic from the index.\n";
    const auto clilocs = [](int topic) {
        const int first = kHelpClilocFirst + 3 * (topic - 1);
        return std::to_string(first) + "\t" + std::to_string(first + 1) + "\t" + std::to_string(first + 2);
    };
    struct Row {
        int topic;
        const char* related;
        bool hidden;
    };
    constexpr Row kRows[] = {
        {1, "\t2\t3\t4", false}, {2, "\t5", false},       {3, "\t6\t7", false}, {4, "\t8", false},
        {5, "", false},          {6, "", false},          {7, "", false},       {8, "\t9", false},
        {9, "", false},          {10, "\t11\t12", false}, {11, "", false},      {12, "", false},
        {13, "", true},
    };
    for (const Row& row : kRows)
        text += std::string(row.hidden ? "@" : "") + std::to_string(row.topic) + "\t" + clilocs(row.topic) +
                row.related + "\n";
    // The house customization tool bar's own topic, reached only from its help button.
    text += "@143\t" + clilocs(143) + "\n";
    // Related topics may be added on a line of their own.
    text += "# Menus lead on to the help window's own topic too.\n"
            "4\t0\t0\t0\t9\n";
    return text;
}

bool WriteHelpIndexFile(const std::filesystem::path& dir) {
    return WriteTextFile(dir / "helpindx.dat", SyntheticHelpIndex());
}
