// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
//
// Time to lay a question and its four answer lines out with the real fonts' widths,
// once per question as the quiz does it (the widths measured once, as the quiz
// keeps them): the sample bank's longest question and questions of growing length.
// Run with QT_QPA_PLATFORM=offscreen.
#include "ScreenLayout.h"
#include "platform/Fonts.h"
#include "widgets/DrawingFontWidths.h"

#include <QFile>
#include <QGuiApplication>
#include <QStringList>
#include <benchmark/benchmark.h>

namespace {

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

std::u32string CodePoints(const QString& text)
{
    const QList<uint> ucs4 = text.toUcs4();
    return std::u32string(ucs4.begin(), ucs4.end());
}

// One question as the quiz puts it up on the smallest screen: the question and four answer lines.
void FitQuestion(const QString& question, const QStringList& answers)
{
    static const muhe::app::DrawingFontWidths widths;
    std::vector<std::u32string> lines;
    for (const QString& answer : answers)
        lines.push_back(CodePoints(answer));
    benchmark::DoNotOptimize(
        muhe::layout::LayOutQuestionScreen(CodePoints(question), lines, widths, muhe::layout::ScreenSize{1024, 720}));
}

void BM_FitQuestionOfLength(benchmark::State& state)
{
    const QString question = Chinese(static_cast<int>(state.range(0)));
    const QStringList answers = {Chinese(10), Chinese(30), Chinese(80), Chinese(10)};
    for (auto _ : state)
        FitQuestion(question, answers);
    state.SetLabel("question + answers of 10, 30, 80, 10");
}
BENCHMARK(BM_FitQuestionOfLength)->Arg(60)->Arg(250)->Arg(600)->Arg(1300)->Unit(benchmark::kMicrosecond);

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
