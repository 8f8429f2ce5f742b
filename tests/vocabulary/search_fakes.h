// Stand-ins for the window's services, recording what the search asked of them.
#pragma once

#include "search.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace kelu::testing {

// What the search lists for one match.
inline std::string Block(std::string_view phrase, std::string_view meaning)
{
    // For example, Block("a", "b") is "\r\na\r\n\tb\r\n".
    return "\r\n" + std::string(phrase) + "\r\n\t" + std::string(meaning) + "\r\n";
}

struct RecordingBox : ResultBox
{
    // The text starts out non-empty, so a test can see whether the search called Empty before
    // listing.
    std::string text = "left over";
    int blocks = 0;
    void Empty() override { text.clear(); }
    void Append(std::string_view block) override
    {
        text += block;
        ++blocks;
    }
};

struct ScriptedQuestion : CountQuestion
{
    std::deque<bool> answers; // OK when the script runs out
    std::vector<std::string> prompts;
    std::vector<int> blocksWhenAsked;
    const RecordingBox *box = nullptr;
    // Answering true goes on with the search; false, as the cancel test uses it, ends it.
    bool Ask(std::string_view prompt, std::string_view title) override
    {
        EXPECT_EQ(title, "Search results");
        prompts.emplace_back(prompt);
        // Records how many blocks had been listed when the question came, or -1 if no box is
        // linked.
        blocksWhenAsked.push_back(box ? box->blocks : -1);
        if (answers.empty())
            return true;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

struct RecordingNotice : Notice
{
    std::vector<std::string> shown;
    void Show(std::string_view prompt) override { shown.emplace_back(prompt); }
};

struct SearchRun
{
    RecordingBox box;
    ScriptedQuestion question;
    RecordingNotice notice;

    explicit SearchRun(std::deque<bool> answers = {}) { question.answers = std::move(answers); }
    // Links the box before each run so blocksWhenAsked can read it, then returns itself so a call
    // can be chained.
    SearchRun &operator()(std::string_view text)
    {
        question.box = &box;
        RunSearch(text, box, question, notice);
        return *this;
    }
};

} // namespace kelu::testing
