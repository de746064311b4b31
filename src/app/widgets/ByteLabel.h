// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

#include "widgets/TextFitter.h"

#include <QLabel>
#include <optional>
#include <string>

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
    // Draws the lines worked out elsewhere (the layout routine) in place of any
    // fitting; FittedText{} leaves the text to QLabel.
    void setLaidOut(FittedText laidOut);
    const FittedText& fittedText() const { return m_fitted; }

Q_SIGNALS:
    void clicked(muhe::app::ByteLabel* label);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refit();

    std::optional<TextFitter> m_fitter;
    FittedText m_fitted;
    std::string m_caption;
    int m_tag = 0;
    bool m_pressed = false;
};

} // namespace muhe::app
