// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "widgets/Anchoring.h"

#include <QWidget>

namespace muhe::app {

namespace {

// One axis: returns the new start and length.
std::pair<int, int> placeAxis(int start, int length, bool nearEdge, bool farEdge, int growth)
{
    // Anchored to both edges, the control grows by the whole difference: a design client 800 wide
    // shown at 1024 gives a growth of 224, so a box 100 wide keeps its start and becomes 324 wide;
    // a smaller client gives a negative growth and shrinks it.
    if (nearEdge && farEdge)
        return {start, length + growth};
    // Anchored only to the far edge, the control slides by the growth and keeps its distance to
    // that edge; near-only or unanchored keeps its design place.
    if (farEdge)
        return {start + growth, length};
    return {start, length};
}

} // namespace

void AnchorLayout::add(QWidget* widget, QRect designBox, unsigned anchors)
{
    widget->setGeometry(designBox);
    m_entries.push_back({widget, designBox, anchors});
}

QRect AnchorLayout::place(QRect designBox, unsigned anchors, QSize designClient, QSize client)
{
    const auto [left, width] = placeAxis(designBox.left(), designBox.width(), anchors & AnchorLeft,
                                         anchors & AnchorRight, client.width() - designClient.width());
    const auto [top, height] = placeAxis(designBox.top(), designBox.height(), anchors & AnchorTop,
                                         anchors & AnchorBottom, client.height() - designClient.height());
    return QRect(left, top, width, height);
}

void AnchorLayout::apply(QSize clientSize) const
{
    // Each pass starts again from the remembered design box and design size, so repeated resizes
    // never add up.
    for (const Entry& entry : m_entries)
        entry.widget->setGeometry(place(entry.designBox, entry.anchors, m_design, clientSize));
}

} // namespace muhe::app
