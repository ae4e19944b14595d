#pragma once

#include <string>
#include <vector>

#include "gump/yes_no_box.h"

// A question box whose answers are members of its own class, as its callers write them: each
// answer is noted, then the box goes.
class CQuestionBox : public CYesNoGump {
public:
    CQuestionBox(const char* question, std::vector<std::string>* answers)
        : CYesNoGump(question, static_cast<GumpCallback>(&CQuestionBox::Yes),
                     static_cast<GumpCallback>(&CQuestionBox::No), nullptr),
          m_Answers(answers) {}
    void Yes() {
        m_Answers->push_back("yes");
        delete this;
    }
    void No() {
        m_Answers->push_back("no");
        delete this;
    }
    std::vector<std::string>* m_Answers;
};
