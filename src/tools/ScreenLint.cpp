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

std::string Size(const layout::FeedbackScreen& window)
{
    return std::to_string(window.windowWidth) + " x " + std::to_string(window.windowHeight);
}

} // namespace

std::string ScreenToCheck::name() const
{
    std::string text = std::to_string(width) + " x " + std::to_string(height);
    if (zoom != 1.0)
        text += " (zoom " + std::to_string(static_cast<int>(std::lround(zoom * 100))) + " %)";
    return text;
}

ScreenToCheck ScreenOfDevice(int width, int height, std::optional<int> zoomPercent)
{
    ScreenToCheck screen;
    screen.width = width;
    screen.height = height;
    screen.zoom = zoomPercent ? *zoomPercent / 100.0 : ChooseZoomFactor(ZoomSetting{}, width, height);
    screen.logical = {static_cast<int>(std::floor(width / screen.zoom)),
                      static_cast<int>(std::floor(height / screen.zoom))};
    return screen;
}

ScreenToCheck ParseScreen(const std::string& text, std::optional<int> zoomPercent)
{
    static const std::regex size("([0-9]{1,5})[xX]([0-9]{1,5})");
    std::smatch match;
    if (!std::regex_match(text, match, size))
        throw std::invalid_argument("'" + text + "' is not a screen size: write it as WIDTHxHEIGHT, 1920x1080");
    const int width = std::stoi(match[1]);
    const int height = std::stoi(match[2]);
    if (width < kLogicalMinimumWidth || height < kLogicalMinimumHeight)
        throw std::invalid_argument("the quiz refuses a screen below 1024x720, such as " + text);
    const ScreenToCheck screen = ScreenOfDevice(width, height, zoomPercent);
    if (screen.logical.width < kLogicalMinimumWidth || screen.logical.height < kLogicalMinimumHeight)
        throw std::invalid_argument("the quiz refuses " + screen.name() + ": below 1024x720 under its zoom");
    return screen;
}

int ParseZoomPercent(const std::string& text)
{
    static const std::regex percent("[0-9]{3,4}");
    const int value = std::regex_match(text, percent) ? std::stoi(text) : 0;
    if (value < 100 || value > 1000)
        throw std::invalid_argument("'" + text + "' is not a zoom: give the percent in force, from 100 to 1000");
    return value;
}

// A picture drawn smaller than this on its shorter side shows too little to tell a
// road sign or a bird by.
constexpr int kSmallestPictureSide = 64;

std::vector<bool> LintScreenLines(std::vector<import::ImportedLine>& lines, const layout::WidthSource& widths,
                                  const ScreenToCheck& screen, import::MessageLog& log)
{
    const std::string on = " on a " + screen.name() + " screen";
    std::vector<bool> scrolls(lines.size(), false);
    for (std::size_t index = 0; index < lines.size(); ++index) {
        import::ImportedLine& line = lines[index];
        if (!line.written)
            continue;
        const QuestionRecord record = ParseQuestionRecord(line.bankLine);
        if (record.status != RecordStatus::Shown || record.answers.empty() || record.answers.front().empty())
            continue;
        LineReporter reporter(log, line);
        const auto report = [&reporter](const char* kind, std::string text,
                                        std::optional<std::size_t> answer = std::nullopt) {
            reporter.Report(import::Level::Warning, kind, std::move(text), answer);
        };

        const std::size_t shown = std::min(record.answers.size(), std::size_t{kShownAnswers});
        std::vector<std::u32string> answers;
        for (std::size_t i = 0; i < shown; ++i)
            answers.push_back(Shown(record.answers[i]));
        // A picture is laid out as the quiz lays it out: at most twice its stored size
        // (more blurs it), over the zoom.
        layout::PictureSize picture;
        if (line.picture && !record.picture.empty())
            picture = layout::PictureLimit(line.picture->width, line.picture->height, screen.zoom);
        const layout::QuestionScreen laidOut =
            layout::LayOutQuestionScreen(Shown(record.question), answers, widths, screen.logical, picture);
        if (!picture.empty() && std::min(laidOut.picture.width, laidOut.picture.height) < kSmallestPictureSide) {
            std::string text = "the picture ";
            text += line.picture->sourceName.empty() ? line.picture->name : line.picture->sourceName;
            text += " (" + std::to_string(line.picture->width) + " x " + std::to_string(line.picture->height);
            text += ") is shown at " + std::to_string(laidOut.picture.width) + " x ";
            text += std::to_string(laidOut.picture.height) + " logical pixels";
            text += on;
            text += ", below the " + std::to_string(kSmallestPictureSide) + " on its shorter side that can be made out";
            log.Add(line.picture->place, import::Level::Warning, "picture too small", std::move(text),
                    "use a larger picture, or shorten the question and its answers");
        }

        const layout::PlacedText& question = laidOut.question;
        if (!question.text.fits) {
            scrolls[index] = true;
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

        // The wrong window as the quiz shows it: the right line's letter and text.
        const std::optional<std::size_t> right = RightAnswerIndex(record);
        const std::u32string explanation = record.explanation.empty() ? std::u32string() : Shown(record.explanation);
        const layout::FeedbackScreen wrong = layout::LayOutFeedback(
            layout::FeedbackKind::Wrong, Shown(LetteredRightAnswer(record)), explanation, widths, screen.logical);
        if (right && wrong.answerGrown)
            report("feedback window grows",
                   "the right answer, answer " + std::to_string(*right + 1) +
                       ", makes the wrong-answer window grow to " + Size(wrong) + on +
                       (wrong.rightAnswer.text.fits ? "" : ", and it scrolls there"),
                   *right);
        if (!explanation.empty()) {
            const layout::FeedbackScreen rightWindow =
                layout::LayOutFeedback(layout::FeedbackKind::Right, {}, explanation, widths, screen.logical);
            if (rightWindow.explanationGrown || wrong.explanationGrown) {
                const layout::LaidOutText& text = wrong.explanation.text;
                report("feedback window grows",
                       "the explanation takes " + std::to_string(text.lineCount()) + " lines at " +
                           Pixels(text.pixels) + " and makes the right-answer window grow to " + Size(rightWindow) +
                           " and the wrong-answer window to " + Size(wrong) + on +
                           (text.fits && rightWindow.explanation.text.fits ? "" : ", and it scrolls there"));
            }
        }
    }
    return scrolls;
}

} // namespace muhe::tool
