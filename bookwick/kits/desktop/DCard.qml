import QtQuick
import Velmora
import Velmora.DesktopWidgets

// A full-width rounded card on the surface tone; the children (written inside it) stand in a left-aligned
// column with `gap` between every two shown ones. A child with `fillWidth: true` takes the card's inner
// width.
//   padding (a number, {h, v} or {left, top, right, bottom}; 20); gap (12);
//   borderColor (optional: the line tone when not given).
Rectangle {
    id: card
    objectName: "dCard"
    default property alias content: column.data
    property var padding: 20
    property real gap: 12
    property var borderColor: null
    property bool fillWidth: true
    readonly property var insets: DesktopUi.insets(padding, 20)

    implicitWidth: column.implicitWidth + insets.left + insets.right
    implicitHeight: column.implicitHeight + insets.top + insets.bottom
    radius: 16
    color: DesktopUi.surface
    border.width: 1
    border.color: borderColor !== null && borderColor !== undefined ? borderColor : DesktopUi.line

    DSpacedColumn {
        id: column
        objectName: "dCardColumn"
        x: card.insets.left
        y: card.insets.top
        width: Math.max(0, card.width - card.insets.left - card.insets.right)
        height: implicitHeight
        gap: card.gap
    }
}
