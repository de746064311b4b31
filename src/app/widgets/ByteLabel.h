// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

#include "widgets/DrawnLines.h"
#include "widgets/TextFitter.h"

#include <QLabel>

class QPainter;
#include <optional>
#include <string>
#include <utility>

namespace muhe::app {

// A label whose caption is GB2312 bytes. The bytes are kept as they were set, so
// that reading a caption back (the quiz's counters live in captions) loses nothing;
// they are turned into Unicode only to be drawn. Draws on a transparent background
// and fires clicked() when a mouse press is released over it.
class ByteLabel final : public QLabel
{
    Q_OBJECT

public:
    explicit ByteLabel(QWidget* parent = nullptr);

    const std::string& caption() const { return m_caption; }
    void setCaption(std::string bytes);

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // Makes the caption fit the label's box (see TextFitter). The fitting is worked
    // out when the caption, the font or the size changes, never while painting.
    void setFitting(TextFitter fitter);
    const FittedText& fittedText() const { return m_fitted; }

    // Draws the caption in lines laid out elsewhere, until the caption changes.
    // Text taller than the label scrolls, by the wheel and by dragging (a touch
    // drag arrives as one), from the top; a sign and a fade at the bottom edge
    // say that there is more below.
    void setLines(DrawnLines lines);
    const DrawnLines& lines() const { return m_lines; }
    bool hasLines() const { return m_hasLines; }
    // Where a line is drawn, in the label, scrolling included.
    QRect lineRect(std::size_t line) const;
    int scrollOffset() const { return m_scroll; }
    int scrollRange() const;
    void scrollTo(int offset);

Q_SIGNALS:
    void clicked(muhe::app::ByteLabel* label);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refit();
    int linesHeight() const;
    int linesTop() const;
    void paintLines(QPainter& painter) const;
    void paintMoreBelow(QPainter& painter) const;

    std::optional<TextFitter> m_fitter;
    FittedText m_fitted;
    std::string m_caption;
    int m_tag = 0;
    bool m_pressed = false;
    DrawnLines m_lines;
    bool m_hasLines = false;
    int m_scroll = 0;
    // A press that starts a drag: where, and the offset then.
    std::optional<std::pair<qreal, int>> m_drag;
    bool m_dragged = false;
};

} // namespace muhe::app
