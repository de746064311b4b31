// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "ScreenLint.h"

#include "common/Text.h"
#include "quiz/Judging.h"
#include "quiz/QuestionRecord.h"
#include "settings/Zoom.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <regex>
#include <stdexcept>

namespace muhe::tool {

namespace {

namespace design = layout::design;

std::u32string Shown(const std::string& gb)
{
    return layout::CodePoints(DisplayText(gb));
}

std::string Pixels(int pixels)
{
    return std::to_string(pixels) + " px";
}

} // namespace

std::string ScreenToCheck::name() const
{
    std::string text = std::to_string(width) + " x " + std::to_string(height);
    if (zoom != 1.0)
        text += " (zoom " + std::to_string(static_cast<int>(std::lround(zoom * 100))) + " %)";
    return text;
}

ScreenToCheck ScreenOfDevice(int width, int height)
{
    ScreenToCheck screen;
    screen.width = width;
    screen.height = height;
    screen.zoom = ChooseZoomFactor(ZoomSetting{}, width, height);
    screen.logical = {static_cast<int>(std::floor(width / screen.zoom)),
                      static_cast<int>(std::floor(height / screen.zoom))};
    return screen;
}

ScreenToCheck ParseScreen(const std::string& text)
{
    static const std::regex size("([0-9]{1,5})[xX]([0-9]{1,5})");
    std::smatch match;
    if (!std::regex_match(text, match, size))
        throw std::invalid_argument("'" + text + "' is not a screen size: write it as WIDTHxHEIGHT, 1920x1080");
    const int width = std::stoi(match[1]);
    const int height = std::stoi(match[2]);
    if (width < kLogicalMinimumWidth || height < kLogicalMinimumHeight)
        throw std::invalid_argument("the quiz refuses a screen below 1024x720, such as " + text);
    return ScreenOfDevice(width, height);
}

std::vector<Finding> LintScreenLines(const std::vector<std::string>& lines, const layout::WidthSource& widths,
                                     const ScreenToCheck& screen)
{
    const std::string on = " on a " + screen.name() + " screen";
    std::vector<Finding> findings;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const QuestionRecord record = ParseQuestionRecord(lines[index]);
        if (record.status != RecordStatus::Shown || record.answers.empty() || record.answers.front().empty())
            continue;
        const std::size_t number = index + 1;
        auto report = [&](const char* kind, std::string text, std::optional<std::size_t> answer = std::nullopt) {
            findings.push_back({number, Severity::Warning, std::move(text), answer, kind});
        };

        const std::size_t shown = std::min(record.answers.size(), std::size_t{kShownAnswers});
        std::vector<std::u32string> answers;
        for (std::size_t i = 0; i < shown; ++i)
            answers.push_back(Shown(record.answers[i]));
        const layout::QuestionScreen laidOut =
            layout::LayOutQuestionScreen(Shown(record.question), answers, widths, screen.logical);

        const layout::PlacedText& question = laidOut.question;
        if (!question.text.fits) {
            const int lineHeight = static_cast<int>(question.text.height) / static_cast<int>(question.text.lineCount());
            report(kQuestionScrolls, "the question scrolls" + on + ": " + std::to_string(question.text.lineCount()) +
                                         " lines at " + Pixels(question.text.pixels) + ", " +
                                         std::to_string(question.area.height / lineHeight) + " in view");
        }
        for (std::size_t i = 0; i < shown; ++i) {
            std::string text = "answer " + std::to_string(i + 1);
            if (!laidOut.answerFits[i]) {
                text += " does not fit its line in two lines" + on + " even at " + Pixels(design::kFloorPixels);
                text += ": it takes " + std::to_string(laidOut.answers[i].text.lineCount()) + " lines";
            } else if (laidOut.answerOwnPixels[i] < design::kAnswerPixels) {
                text += " is drawn at " + Pixels(laidOut.answerOwnPixels[i]) + on;
                text += ", below the design's " + Pixels(design::kAnswerPixels) +
                        "; the four answers share the smallest size";
            } else {
                continue;
            }
            report("answer below design size", std::move(text), i);
        }

        for (std::size_t i = 0; i < shown; ++i) {
            if (record.answers[i].empty() || !IsRightAnswer(record.answers[i], record.rightAnswer))
                continue;
            const std::u32string lettered =
                layout::LetteredAnswer(i, Shown(Trim(RemoveAnswerPrefixes(record.answers[i]))));
            const layout::FeedbackScreen feedback = layout::LayOutRightAnswer(lettered, widths, screen.logical);
            if (feedback.grown)
                report("feedback window grows",
                       "the right answer, answer " + std::to_string(i + 1) +
                           ", makes the wrong-answer window grow to " + std::to_string(feedback.windowWidth) + " x " +
                           std::to_string(feedback.windowHeight) + on +
                           (feedback.rightAnswer.text.fits ? "" : ", and it scrolls there"),
                       i);
            break;
        }
    }
    return findings;
}

} // namespace muhe::tool
