import QtQuick
import Velmora
import Velmora.Drilldown

// A key's name in a small frame: a hint only, the keys are bound by the view and the dialog.
Rectangle {
    property alias text: label.text
    implicitWidth: label.implicitWidth + 12
    implicitHeight: label.implicitHeight + 4
    radius: 4
    color: "transparent"
    border.color: AppColors.drilldownBorder
    LedgerText {
        id: label
        anchors.centerIn: parent
        mono: true
        size: 10
        color: AppColors.drilldownTextTertiary
    }
}
