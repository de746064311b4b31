// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

#include <QRect>
#include <QSize>
#include <vector>

class QWidget;

namespace muhe::app {

enum Anchor : unsigned {
    AnchorLeft = 1,
    AnchorTop = 2,
    AnchorRight = 4,
    AnchorBottom = 8,
    AnchorAll = AnchorLeft | AnchorTop | AnchorRight | AnchorBottom,
};

// Keeps each control's distance to the window edges it is anchored to as the
// client area moves away from its design size. Anchored to both opposite edges,
// a control stretches; to neither, it keeps its design place.
class AnchorLayout final
{
public:
    explicit AnchorLayout(QSize designClientSize) : m_design(designClientSize) {}

    // Places the widget at its design box and remembers its anchors.
    void add(QWidget* widget, QRect designBox, unsigned anchors);
    void apply(QSize clientSize) const;

    static QRect place(QRect designBox, unsigned anchors, QSize designClient, QSize client);

private:
    struct Entry
    {
        QWidget* widget;
        QRect designBox;
        unsigned anchors;
    };
    QSize m_design;
    std::vector<Entry> m_entries;
};

} // namespace muhe::app
