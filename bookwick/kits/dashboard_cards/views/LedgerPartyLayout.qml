import QtQuick
import Velmora
import Velmora.DashboardCards

// A ledger's name block beside its amount block when there is room (420 wide and a text scale up to 1.25):
// the name takes 3 shares, a 12 gap, the amount up to 2; else the name across the width and the amount
// right-aligned on a row under it, 8 below.
//   main, side: the two blocks (components, bound to their file or not).
Item {
    id: layout
    objectName: "ledger-party-layout"
    property Component main: null
    property Component side: null
    readonly property bool sideBySide: DashKit.sideBySide(width, AppTypography.scale)
    readonly property real share: Math.max(0, width - 12) / 5
    implicitWidth: 360
    implicitHeight: sideBySide ? Math.max(mainBox.height, sideBox.height) : mainBox.height + 8 + sideBox.height

    BoundLoader {
        id: mainBox
        objectName: "ledger-party-main"
        width: layout.sideBySide ? 3 * layout.share : layout.width
        sourceComponent: layout.main
    }
    BoundLoader {
        id: sideBox
        objectName: "ledger-party-side"
        readonly property real room: layout.sideBySide ? 2 * layout.share : layout.width
        width: item ? Math.min(item.implicitWidth, room) : 0
        x: layout.sideBySide ? mainBox.width + 12 : layout.width - width
        y: layout.sideBySide ? 0 : mainBox.height + 8
        sourceComponent: layout.side
    }
}
