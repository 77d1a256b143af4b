// A mouse click on a palette element: a press at its centre and the release
// through the consumer the press bound.
#pragma once

#include <gtest/gtest.h>

#include "overlays/dockable/DockableUIElement.h"
#include "support/ContactScript.h"
#include "view/ViewOverlay.h"

namespace tamborelle::test {

inline void ClickElement(DockableUIElement& element) {
    const DoublePoint at = element.GetCenter();
    PointerEventConsumerRef consumer;
    ASSERT_TRUE(element.OnPointerPressed(
        ContactSample(9, PointerDeviceKind::Mouse, at, true, PointerEventKind::Pressed, 1000), consumer));
    PointerEventConsumerRef next = consumer;
    consumer->OnReleased(
        ContactSample(9, PointerDeviceKind::Mouse, at, false, PointerEventKind::Released, 2000), next);
}

// The same click at a point through the palette: its hit test first, then
// the press it offers its elements, then the release.
inline void ClickThroughPalette(ViewOverlay& palette, const DoublePoint& at) {
    ASSERT_TRUE(palette.HitTest(at));
    PointerEventConsumerRef consumer;
    ASSERT_TRUE(palette.OnPointerPressed(
        ContactSample(9, PointerDeviceKind::Mouse, at, true, PointerEventKind::Pressed, 1000), consumer));
    ASSERT_TRUE(consumer);
    PointerEventConsumerRef next = consumer;
    consumer->OnReleased(
        ContactSample(9, PointerDeviceKind::Mouse, at, false, PointerEventKind::Released, 2000), next);
}

}  // namespace tamborelle::test
