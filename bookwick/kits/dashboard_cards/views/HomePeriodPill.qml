import QtQuick
import Velmora
import Velmora.DashboardCards

// The top sellers' period: the label and a down arrow in a pill, one button to screen readers.
Rectangle {
    id: pill
    objectName: "home-top-sellers-period"
    property string label: ""
    property var tapAction: null
    implicitWidth: row.implicitWidth + 20
    implicitHeight: row.implicitHeight + 8
    radius: 12
    color: AppColors.pillBg
    Row {
        id: row
        x: 10
        y: 4
        spacing: 4
        VText {
            anchors.verticalCenter: parent.verticalCenter
            text: pill.label
            Accessible.ignored: true
            color: AppColors.ink
            font.family: AppTypography.family
            font.pixelSize: Math.max(1, Math.round(11 * AppTypography.scale))
            font.weight: Font.Bold
        }
        SvgIconView {
            anchors.verticalCenter: parent.verticalCenter
            width: 14
            height: 14
            svg: HomeMoney.icon("chevronDown", AppColors.gstMutedText)
        }
    }
    VTapArea {
        objectName: "home-top-sellers-period-button"
        Accessible.name: HomeMoney.periodPillName(pill.label)
        onTapped: if (typeof pill.tapAction === "function") pill.tapAction()
    }
}
