// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
//
// Time to fit a question and its four answer lines with the real fonts, once per
// question as the quiz does it: the sample bank's longest question and lines of
// growing length. Run with QT_QPA_PLATFORM=offscreen.
#include "platform/Fonts.h"
#include "widgets/TextFitter.h"

#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QStringList>
#include <benchmark/benchmark.h>

using muhe::app::TextFitter;

namespace {

QFont Font(const char* face)
{
    QFont font(QString::fromUtf8(face));
    font.setPixelSize(37);
    font.setBold(true);
    return font;
}

// The question box and an answer line at 1024 x 768.
const QRectF kQuestionBox(0, 0, 883, 128);
const QRectF kAnswerBox(0, 0, 763, 70);

QString Chinese(int characters)
{
    const QString pool =
        QString::fromUtf8("下列关于我国古代科学技术成就的说法中，哪一项是正确的？北宋毕昇发明了活字印刷术，"
                          "东汉蔡伦改进了造纸术，张衡制作了地动仪，祖冲之推算了圆周率。");
    QString text;
    while (text.size() < characters)
        text += pool;
    return text.left(characters);
}

// One question as the quiz puts it up: the question and four answer lines.
void FitQuestion(const QString& question, const QStringList& answers)
{
    static const QFont heiti = Font("黑体");
    static const QFont fangsong = Font("仿宋_GB2312");
    const TextFitter paragraph(TextFitter::Shape::Paragraph);
    const TextFitter line(TextFitter::Shape::Line);
    benchmark::DoNotOptimize(paragraph.fit(question, heiti, kQuestionBox));
    for (const QString& answer : answers)
        benchmark::DoNotOptimize(line.fit(answer, fangsong, kAnswerBox));
}

void BM_FitQuestionOfLength(benchmark::State& state)
{
    const QString question = Chinese(static_cast<int>(state.range(0)));
    const QStringList answers = {Chinese(10), Chinese(30), Chinese(80), Chinese(10)};
    for (auto _ : state)
        FitQuestion(question, answers);
    state.SetLabel("question + answers of 10, 30, 80, 10");
}
BENCHMARK(BM_FitQuestionOfLength)->Arg(20)->Arg(61)->Arg(150)->Arg(400)->Unit(benchmark::kMicrosecond);

// The longest question of the sample bank with its own answers.
void BM_FitLongestSampleQuestion(benchmark::State& state)
{
    QFile file(QStringLiteral(MUHE_SAMPLE_BANK));
    if (!file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("sample bank not found");
        return;
    }
    QStringList longest;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QStringList fields = line.split(QString::fromUtf8("■"));
        if (fields.size() >= 3 && (longest.isEmpty() || fields[0].size() > longest[0].size()))
            longest = fields;
    }
    const QStringList answers = longest[1].split(QStringLiteral("||"));
    for (auto _ : state)
        FitQuestion(longest[0], answers);
    state.SetLabel(QStringLiteral("%1 characters").arg(longest[0].size()).toStdString());
}
BENCHMARK(BM_FitLongestSampleQuestion)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    muhe::app::InstallFontSubstitutes();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
