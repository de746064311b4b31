// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "ScreenLint.h"

#include "ToolText.h"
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

// Checks each written bank line against the quiz's own screen layout for one device screen, and
// logs a warning wherever that layout falls short. Screen and zoom text are parsed into a
// ScreenToCheck, whose logical size (the device pixels over the zoom) is what the layout runs on.
// Lengths go back to device pixels only for the messages. LintScreenLines lays out the question
// screen and both feedback windows for each line, and returns by line index which questions
// scroll.
std::u32string Shown(const std::string& gb)
{
    return layout::CodePoints(DisplayText(gb));
}

// A length the layout gives in logical pixels, as the screen's own pixels: what the
// operator measures on the screen.
int OnScreen(int logical, double zoom)
{
    // Rounds to the nearest device pixel: at zoom 1.5 a logical 21 pixels is lround(31.5), which
    // is 32.
    return static_cast<int>(std::lround(logical * zoom));
}

// Pixels and both Size overloads convert through OnScreen, so every message gives device pixels,
// not the layout's logical ones.
std::string Pixels(int logical, double zoom)
{
    return Fill(Tr("%1 px"), {std::to_string(OnScreen(logical, zoom))});
}

std::string Size(int width, int height, double zoom)
{
    return Fill(Tr("%1 x %2"), {std::to_string(OnScreen(width, zoom)), std::to_string(OnScreen(height, zoom))});
}

std::string Size(const layout::FeedbackScreen& window, double zoom)
{
    return Size(window.windowWidth, window.windowHeight, zoom);
}

} // namespace

// Names the device size, not the logical one.
std::string ScreenToCheck::name() const
{
    std::string size = Fill(Tr("%1 x %2"), {std::to_string(width), std::to_string(height)});
    // At exactly 1.0 the zoom is left out; otherwise it is shown as a rounded percent, so zoom 3.0
    // reads as "(zoom 300 %)".
    if (zoom == 1.0)
        return size;
    return Fill(Tr("%1 (zoom %2 %%)"), {size, std::to_string(static_cast<int>(std::lround(zoom * 100)))});
}

ScreenToCheck ScreenOfDevice(int width, int height, std::optional<int> zoomPercent)
{
    ScreenToCheck screen;
    screen.width = width;
    screen.height = height;
    // With no percent given, the zoom is what ChooseZoomFactor picks under default settings, as
    // zoom=auto would; 150 percent gives 1.5.
    screen.zoom = zoomPercent ? *zoomPercent / 100.0 : ChooseZoomFactor(ZoomSetting{}, width, height);
    // The logical size floors the device size over the zoom: 1920x1080 at 1.5 gives 1280x720.
    screen.logical = {static_cast<int>(std::floor(width / screen.zoom)),
                      static_cast<int>(std::floor(height / screen.zoom))};
    return screen;
}

ScreenToCheck ParseScreen(const std::string& text, std::optional<int> zoomPercent)
{
    // Each side has one to five digits, so stoi cannot overflow. Either case of x separates them,
    // and regex_match needs the whole text to match, so surrounding spaces are refused.
    static const std::regex size("([0-9]{1,5})[xX]([0-9]{1,5})");
    std::smatch match;
    if (!std::regex_match(text, match, size))
        throw std::invalid_argument("'" + text + "' is not a screen size: write it as WIDTHxHEIGHT, 1920x1080");
    const int width = std::stoi(match[1]);
    const int height = std::stoi(match[2]);
    // The device size is checked first, then the logical size under the zoom, since a large zoom
    // can shrink a big screen below the minimum: 1920x1080 at 200 percent gives 960x540 and is
    // refused.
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
    // Text that is not three or four digits becomes 0, which the range check refuses, so "99" and
    // "1500" both fail.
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
    const std::string on = screen.name();
    const double zoom = screen.zoom;
    std::vector<bool> scrolls(lines.size(), false);
    for (std::size_t index = 0; index < lines.size(); ++index) {
        import::ImportedLine& line = lines[index];
        // A line that was not written has no bank line to lay out.
        if (!line.written)
            continue;
        const QuestionRecord record = ParseQuestionRecord(line.bankLine);
        // Records that are not shown, or that have no first answer, are skipped here.
        if (record.status != RecordStatus::Shown || record.answers.empty() || record.answers.front().empty())
            continue;
        LineReporter reporter(log, line);
        const auto report = [&reporter](const char* kind, std::string text,
                                        std::optional<std::size_t> answer = std::nullopt) {
            reporter.Report(import::Level::Warning, kind, std::move(text), answer);
        };

        // Only the first kShownAnswers options reach the screen, so only those are laid out and
        // checked.
        const std::size_t shown = std::min(record.answers.size(), std::size_t{kShownAnswers});
        std::vector<std::u32string> answers;
        for (std::size_t i = 0; i < shown; ++i)
            answers.push_back(Shown(record.answers[i]));
        // A picture is laid out as the quiz lays it out: at most twice its stored size
        // (more blurs it), over the zoom.
        layout::PictureSize picture;
        // The picture size stays empty when the line has no read picture or the record names none;
        // the layout then gets no picture, and the too-small check below is skipped.
        if (line.picture && !record.picture.empty())
            picture = layout::PictureLimit(line.picture->width, line.picture->height, screen.zoom);
        const layout::QuestionScreen laidOut =
            layout::LayOutQuestionScreen(Shown(record.question), answers, widths, screen.logical, picture);
        // The comparison is in logical pixels; only the message converts to device pixels.
        if (!picture.empty() && std::min(laidOut.picture.width, laidOut.picture.height) < kSmallestPictureSide) {
            std::string text =
                Fill(Tr("the picture %1 (%2 x %3) is shown at %4 pixels on a %5 screen, below the %6 on its shorter "
                        "side that can be made out"),
                     {line.picture->sourceName.empty() ? line.picture->name : line.picture->sourceName,
                      std::to_string(line.picture->width), std::to_string(line.picture->height),
                      Size(laidOut.picture.width, laidOut.picture.height, zoom), on,
                      std::to_string(OnScreen(kSmallestPictureSide, zoom))});
            log.Add(line.picture->place, import::Level::Warning, "picture-too-small", std::move(text),
                    Tr("use a larger picture, or shorten the question and its options"));
        }

        const layout::PlacedText& question = laidOut.question;
        if (!question.text.fits) {
            // This flag is what the caller gets back, by the line's index.
            scrolls[index] = true;
            // The line height is the text height over its line count, and the number in view is
            // the area's height over that: 300 pixels for 10 lines gives 30, so an area 210 high
            // shows 7.
            const int lineHeight = static_cast<int>(question.text.height) / static_cast<int>(question.text.lineCount());
            report(kQuestionScrolls,
                   Fill(Tr("the question scrolls on a %1 screen: %2 lines at %3, %4 in view"),
                        {on, std::to_string(question.text.lineCount()), Pixels(question.text.pixels, zoom),
                         std::to_string(question.area.height / lineHeight)}));
        }
        for (std::size_t i = 0; i < shown; ++i) {
            std::string text;
            // An option that cannot fit is reported first. Only an option that fits but is drawn
            // below the design size gets the second message. Both use the kind "answer-small".
            if (!laidOut.answerFits[i]) {
                text = Fill(Tr("option %1 does not fit its line in two lines on a %2 screen even at %3: it takes %4 "
                               "lines"),
                            {import::AnswerLetter(i), on, Pixels(design::kFloorPixels, zoom),
                             std::to_string(laidOut.answers[i].text.lineCount())});
            } else if (laidOut.answerOwnPixels[i] < design::kAnswerPixels) {
                text = Fill(Tr("option %1 is drawn at %2 on a %3 screen, below the design's %4; the four options "
                               "share the smallest size"),
                            {import::AnswerLetter(i), Pixels(laidOut.answerOwnPixels[i], zoom), on,
                             Pixels(design::kAnswerPixels, zoom)});
            } else {
                // An option that fits at its design size needs no warning.
                continue;
            }
            report("answer-small", std::move(text), i);
        }

        // The wrong window as the quiz shows it: the right line's letter and text.
        const std::optional<std::size_t> right = RightAnswerIndex(record);
        const std::u32string explanation = record.explanation.empty() ? std::u32string() : Shown(record.explanation);
        const layout::FeedbackScreen wrong = layout::LayOutFeedback(
            layout::FeedbackKind::Wrong, Shown(LetteredRightAnswer(record)), explanation, widths, screen.logical);
        // The window-grows warning needs a known right answer, since its message and its answer
        // index name that option.
        if (right && wrong.answerGrown)
            report("window-grows",
                   Fill(wrong.rightAnswer.text.fits
                            ? Tr("the right answer, option %1, makes the wrong-answer window grow to %2 on a %3 screen")
                            : Tr("the right answer, option %1, makes the wrong-answer window grow to %2 on a %3 "
                                 "screen, and it scrolls there"),
                        {import::AnswerLetter(*right), Size(wrong, zoom), on}),
                   *right);
        // Both feedback windows are laid out with the explanation only when there is one. The
        // right-answer window gets no answer text.
        if (!explanation.empty()) {
            const layout::FeedbackScreen rightWindow =
                layout::LayOutFeedback(layout::FeedbackKind::Right, {}, explanation, widths, screen.logical);
            // Growth in either window gives one warning. The scrolling wording is used when the
            // explanation fits in neither window or in just one of them.
            if (rightWindow.explanationGrown || wrong.explanationGrown) {
                const layout::LaidOutText& text = wrong.explanation.text;
                report("window-grows",
                       Fill(text.fits && rightWindow.explanation.text.fits
                                ? Tr("the explanation takes %1 lines at %2 and makes the right-answer window grow to "
                                     "%3 and the wrong-answer window to %4 on a %5 screen")
                                : Tr("the explanation takes %1 lines at %2 and makes the right-answer window grow to "
                                     "%3 and the wrong-answer window to %4 on a %5 screen, and it scrolls there"),
                            {std::to_string(text.lineCount()), Pixels(text.pixels, zoom), Size(rightWindow, zoom),
                             Size(wrong, zoom), on}));
            }
        }
    }
    // Lines that were skipped stay false here, as do lines whose question fits.
    return scrolls;
}

} // namespace muhe::tool
