import QtQuick
import Velmora
import Velmora.DashboardCards

// A thin line between a card's rows, inset on the left, with `space` above and below it.
Item {
    id: divider
    objectName: "dash-list-divider"
    property real indent: 68
    property real space: 10
    implicitWidth: 320
    implicitHeight: 2 * space + 1
    Rectangle {
        objectName: "dash-list-divider-line"
        x: divider.indent
        y: divider.space
        width: Math.max(0, divider.width - divider.indent)
        height: 1
        color: AppColors.border
    }
}
