import QtQuick
import Velmora
import Velmora.Report
import Velmora.QbKit

// The information button beside a heading: an i in a ring, 44 square, with its tooltip.
//   tip; clicked().
Item {
    id: root
    property string tip
    signal clicked()
    width: 44
    height: 44
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: tip
    Keys.onReturnPressed: root.clicked()
    Keys.onSpacePressed: root.clicked()
    QbGlyph { anchors.centerIn: parent; kind: "info"; width: 18 * AppTypography.scale; height: width; color: OnbPalette.accent }
    HoverHandler { id: hover }
    VToolTip { text: root.tip; visible: hover.hovered; delay: 500 }
    Rectangle { anchors.fill: parent; radius: 22; color: "transparent"; border.width: root.activeFocus ? 2 : 0; border.color: OnbPalette.accent }
    TapHandler { onTapped: root.clicked() }
}
