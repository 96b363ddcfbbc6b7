import QtQuick
import Velmora
import Velmora.DashboardCards

// A 1-high line in the divider colour, inset on the left.
Item {
    objectName: "home-money-divider"
    width: parent ? parent.width : implicitWidth
    property real indent: 0
    implicitHeight: 1
    Rectangle { x: parent.indent; width: Math.max(0, parent.width - parent.indent); height: 1; color: AppColors.border }
}
